// One status line at a time over the lower middle of the stage. A new message
// replaces the shown one; it stays until closed or cleared (no timer).
import { useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { uiText } from "../locale/uiText";
import { useAppLocale } from "../prefs/prefsStore";
import { useStage } from "./FixedStage";

let message: string | null = null;
const listeners = new Set<() => void>();

function emit() {
  for (const l of Array.from(listeners)) l();
}

export function showToast(text: string): void {
  message = text;
  emit();
}

export function clearToast(): void {
  if (message === null) return;
  message = null;
  emit();
}

export function currentToast(): string | null {
  return message;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function StatusToast() {
  const text = useSyncExternalStore(subscribe, currentToast, currentToast);
  const language = useAppLocale();
  const { overlayRoot } = useStage();
  if (text === null) return null;
  const close = uiText(language).close;
  return createPortal(
    <div className="zv-toast" role="status">
      <span>{text}</span>
      <button type="button" onClick={clearToast} aria-label={close} title={close}>
        ✕
      </button>
    </div>,
    overlayRoot ?? document.body,
  );
}
