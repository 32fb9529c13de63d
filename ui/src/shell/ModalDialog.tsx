// A modal layer over the whole stage with a titled panel. Focus moves into
// the dialog when it opens, stays inside it (Tab wraps around), and returns to
// the element that had it when the dialog closes. What the dialog's own
// controls draw outside it (the lists of its drop-downs, portalled to the
// page body) belongs to the dialog: focus may go there. Escape does what a
// click on the backdrop does. A status message shown while the dialog is
// open sits at the foot of its panel, among the controls Tab goes through.
import { useEffect, useId, useRef, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { uiText } from "../locale/uiText";
import { useAppLocale } from "../prefs/prefsStore";
import { useStage } from "./FixedStage";
import { ToastDock } from "./statusToast";
import type { Tone } from "./theme";

export interface ModalDialogProps {
  title: ReactNode;
  children?: ReactNode;
  /** Panel width limit in stage pixels; default 470. */
  width?: number;
  language?: string;
  dir?: "ltr" | "rtl";
  tone?: Tone;
  closeLabel?: string;
  /** Replaces the close button on the right of the title bar. */
  titleRight?: ReactNode;
  /** A click on the backdrop itself (and the close button) runs it. */
  onBackdrop?: () => void;
  className?: string;
}

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex="0"]';

function focusables(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(FOCUSABLE));
}

export function ModalDialog({ title, children, width = 470, language, dir, tone, closeLabel, titleRight, onBackdrop, className = "" }: ModalDialogProps) {
  const appLocale = useAppLocale();
  const lang = language ?? appLocale;
  const { overlayRoot } = useStage();
  const panelRef = useRef<HTMLDivElement>(null);
  // The element that last took focus inside the dialog's React tree, portals
  // included. React hears focus at the portal's container, which the event
  // reaches before the document, so the trap below can tell it apart.
  const ownFocusRef = useRef<EventTarget | null>(null);
  const titleId = useId();

  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const panel = panelRef.current;
    if (panel) {
      const first = focusables(panel).find((el) => !el.classList.contains("zv-dialog-close"));
      (first ?? focusables(panel)[0] ?? panel).focus();
    }
    const pullBack = (event: FocusEvent) => {
      const target = event.target as Node | null;
      if (target && target === ownFocusRef.current) return;
      if (panelRef.current && target && !panelRef.current.contains(target)) {
        (focusables(panelRef.current)[0] ?? panelRef.current).focus();
      }
    };
    document.addEventListener("focusin", pullBack);
    return () => {
      document.removeEventListener("focusin", pullBack);
      if (previous && previous.isConnected) previous.focus();
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    // Escape closes a dialog the way its backdrop does (the enlarged picture,
    // confirmations); a dialog without a backdrop action stays.
    if (event.key === "Escape" && onBackdrop) {
      event.preventDefault();
      event.stopPropagation();
      onBackdrop();
      return;
    }
    if (event.key !== "Tab" || !panelRef.current) return;
    const list = focusables(panelRef.current);
    event.preventDefault();
    if (list.length === 0) {
      panelRef.current.focus();
      return;
    }
    const index = list.indexOf(document.activeElement as HTMLElement);
    const next = event.shiftKey ? (index <= 0 ? list.length - 1 : index - 1) : index === -1 || index === list.length - 1 ? 0 : index + 1;
    list[next]!.focus();
  };

  const close = closeLabel ?? uiText(lang).close;
  const dialog = (
    <div
      className={`zv-modal-backdrop ${className}`}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onBackdrop?.();
      }}
    >
      <div
        ref={panelRef}
        className={`zv-modal-panel ${tone ? `zv-tone-${tone}` : ""}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        lang={lang === "zh" ? "zh-CN" : lang}
        dir={dir}
        tabIndex={-1}
        style={{ maxWidth: width }}
        onKeyDown={onKeyDown}
        onFocus={(event) => {
          ownFocusRef.current = event.target;
        }}
      >
        <div className="zv-modal-title">
          <h2 id={titleId}>{title}</h2>
          {titleRight ??
            (onBackdrop ? (
              <button type="button" className="zv-dialog-close zv-mark" onClick={onBackdrop} aria-label={close} title={close}>
                ✕
              </button>
            ) : null)}
        </div>
        <div className="zv-modal-body">{children}</div>
        <ToastDock />
      </div>
    </div>
  );
  return createPortal(dialog, overlayRoot ?? document.body);
}
