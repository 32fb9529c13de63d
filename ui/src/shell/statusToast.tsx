// One status line at a time over the lower middle of the stage. A new message
// replaces the shown one. A message goes by itself after TOAST_MS, so a
// "saved" note does not follow the learner across dialogs; a sticky one
// (a save that failed, with what to do) stays until closed or replaced.
import { useEffect, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { uiText } from "../locale/uiText";
import { useAppLocale } from "../prefs/prefsStore";
import { useStage } from "./FixedStage";

export const TOAST_MS = 8000;

interface ToastEntry {
  text: string;
  sticky: boolean;
}

let message: string | null = null;
let entry: ToastEntry | null = null;
const listeners = new Set<() => void>();

function emit() {
  for (const l of Array.from(listeners)) l();
}

export function showToast(text: string, options: { sticky?: boolean } = {}): void {
  message = text;
  entry = { text, sticky: options.sticky === true };
  emit();
}

export function clearToast(): void {
  if (message === null) return;
  message = null;
  entry = null;
  emit();
}

function currentEntry(): ToastEntry | null {
  return entry;
}

export function currentToast(): string | null {
  return message;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function StatusToast() {
  const shown = useSyncExternalStore(subscribe, currentEntry, currentEntry);
  const language = useAppLocale();
  const { overlayRoot } = useStage();
  useEffect(() => {
    if (!shown || shown.sticky) return;
    const timer = setTimeout(() => {
      if (entry === shown) clearToast();
    }, TOAST_MS);
    return () => clearTimeout(timer);
  }, [shown]);
  if (shown === null) return null;
  const text = shown.text;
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
