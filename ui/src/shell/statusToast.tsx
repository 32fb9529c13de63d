// One status line at a time over the lower middle of the stage. A new message
// replaces the shown one. A message goes by itself after TOAST_MS, so a
// "saved" note does not follow the learner across dialogs; a sticky one
// (a save that failed, with what to do) stays until closed or replaced.
// A message given as a function of the language reads in the interface
// language of the moment; a fixed text goes when that language changes.
import { useEffect, useRef, useSyncExternalStore } from "react";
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

export function StatusToast() {
  const shown = useSyncExternalStore(subscribe, currentEntry, currentEntry);
  const language = useAppLocale();
  const { overlayRoot } = useStage();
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
    <div className="zv-toast" role="status">
      <span>{text}</span>
      <button type="button" onClick={() => clearToast()} aria-label={close} title={close}>
        ✕
      </button>
    </div>,
    overlayRoot ?? document.body,
  );
}
