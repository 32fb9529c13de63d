// One status line at a time over the lower middle of the stage. A new message
// replaces the shown one. A message goes by itself after TOAST_MS, so a
// "saved" note does not follow the learner across dialogs; a sticky one
// (a save that failed, with what to do) stays until closed or replaced.
// A message given as a function of the language reads in the interface
// language of the moment; a fixed text goes when that language changes.
// A screen whose controls fill the stage (the question runner) gives the
// message a dock of its own in its layout: the message then takes room
// there instead of lying over an answer option.
import { useCallback, useEffect, useRef, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { uiText } from "../locale/uiText";
import { getPrefs, useAppLocale } from "../prefs/prefsStore";
import { useStage } from "./FixedStage";

export const TOAST_MS = 8000;

/** A fixed text, or the text in a given interface language. */
export type ToastText = string | ((language: string) => string);

interface ToastEntry {
  text: ToastText;
  sticky: boolean;
  /** Names a message that its sender may take back (clearToast with the same id). */
  id?: string;
}

let entry: ToastEntry | null = null;
const listeners = new Set<() => void>();

function emit() {
  for (const l of Array.from(listeners)) l();
}

export function showToast(text: ToastText, options: { sticky?: boolean; id?: string } = {}): void {
  entry = { text, sticky: options.sticky === true, id: options.id };
  emit();
}

/** Clears the shown message; with an id, only the message shown under that id. */
export function clearToast(id?: string): void {
  if (entry === null) return;
  if (id !== undefined && entry.id !== id) return;
  entry = null;
  emit();
}

function currentEntry(): ToastEntry | null {
  return entry;
}

function toastText(text: ToastText, language: string): string {
  return typeof text === "function" ? text(language) : text;
}

/** The text shown now, in the interface language. */
export function currentToast(): string | null {
  return entry === null ? null : toastText(entry.text, getPrefs().appLocale);
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

let dock: HTMLElement | null = null;
const dockListeners = new Set<() => void>();

function subscribeDock(listener: () => void) {
  dockListeners.add(listener);
  return () => dockListeners.delete(listener);
}

const currentDock = () => dock;

/** A place in a screen's layout where the message shows while the screen is up. */
export function ToastDock({ className = "" }: { className?: string }) {
  const own = useRef<HTMLDivElement | null>(null);
  const ref = useCallback((el: HTMLDivElement | null) => {
    if (el !== null) dock = el;
    else if (dock === own.current) dock = null;
    own.current = el;
    for (const l of Array.from(dockListeners)) l();
  }, []);
  return <div ref={ref} className={`zv-toast-dock ${className}`} />;
}

export function StatusToast() {
  const shown = useSyncExternalStore(subscribe, currentEntry, currentEntry);
  const language = useAppLocale();
  const { overlayRoot } = useStage();
  const docked = useSyncExternalStore(subscribeDock, currentDock, currentDock);
  const shownIn = useRef(language);
  useEffect(() => {
    if (shownIn.current === language) return;
    shownIn.current = language;
    if (entry && typeof entry.text === "string") clearToast();
  }, [language]);
  useEffect(() => {
    if (!shown || shown.sticky) return;
    const timer = setTimeout(() => {
      if (entry === shown) clearToast();
    }, TOAST_MS);
    return () => clearTimeout(timer);
  }, [shown]);
  if (shown === null) return null;
  const text = toastText(shown.text, language);
  const close = uiText(language).close;
  return createPortal(
    <div className={docked ? "zv-toast zv-toast-docked" : "zv-toast"} role="status">
      <span>{text}</span>
      <button type="button" className="zv-mark" onClick={() => clearToast()} aria-label={close} title={close}>
        ✕
      </button>
    </div>,
    docked ?? overlayRoot ?? document.body,
  );
}
