// One status line at a time over the lower middle of the stage. A new message
// replaces the shown one. A message stays until the learner closes it or a
// later one replaces it, so a warning or a failure is never missed; only a
// short confirmation ("saved", "cleared") may go by itself after TOAST_MS.
// A message given as a function of the language reads in the interface
// language of the moment; a fixed text goes when that language changes.
// A screen whose controls fill the stage (the question runner) and every
// open dialog give the message a dock of their own in their layout: the
// message then takes room there instead of lying over an answer option or
// under the dialog's backdrop, and its close button is among the dialog's
// controls that Tab goes through. The dock shown last wins.
import { useCallback, useEffect, useRef, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { uiText } from "../locale/uiText";
import { getPrefs, useAppLocale } from "../prefs/prefsStore";
import { useStage } from "./FixedStage";

export const TOAST_MS = 8000;

/** A fixed text, or the text in a given interface language. */
export type ToastText = string | ((language: string) => string);

export interface ToastOptions {
  /** A short confirmation that goes by itself after TOAST_MS. */
  passing?: boolean;
  /** Stays until closed or replaced: what every message but a passing one does. */
  sticky?: boolean;
  /** Names a message that its sender may take back (clearToast with the same id). */
  id?: string;
}

interface ToastEntry {
  text: ToastText;
  id?: string;
}

let entry: ToastEntry | null = null;
let passingTimer: ReturnType<typeof setTimeout> | undefined;
const listeners = new Set<() => void>();

function emit() {
  for (const l of Array.from(listeners)) l();
}

function stopPassingTimer() {
  if (passingTimer !== undefined) clearTimeout(passingTimer);
  passingTimer = undefined;
}

export function showToast(text: ToastText, options: ToastOptions = {}): void {
  stopPassingTimer();
  const shown: ToastEntry = { text, id: options.id };
  entry = shown;
  if (options.passing === true && options.sticky !== true) {
    passingTimer = setTimeout(() => {
      passingTimer = undefined;
      if (entry === shown) clearToast();
    }, TOAST_MS);
  }
  emit();
}

/** Clears the shown message; with an id, only the message shown under that id. */
export function clearToast(id?: string): void {
  if (entry === null) return;
  if (id !== undefined && entry.id !== id) return;
  stopPassingTimer();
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

/** The docks in the order they were shown: a dialog's dock goes over the runner's, and back. */
let docks: HTMLElement[] = [];
const dockListeners = new Set<() => void>();

function subscribeDock(listener: () => void) {
  dockListeners.add(listener);
  return () => dockListeners.delete(listener);
}

const currentDock = () => docks[docks.length - 1] ?? null;

/** A place in a screen's or a dialog's layout where the message shows while it is up. */
export function ToastDock({ className = "" }: { className?: string }) {
  const own = useRef<HTMLDivElement | null>(null);
  const ref = useCallback((el: HTMLDivElement | null) => {
    if (own.current) docks = docks.filter((d) => d !== own.current);
    if (el !== null) docks = [...docks, el];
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
