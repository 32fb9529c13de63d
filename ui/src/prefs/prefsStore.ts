// The running page's one copy of UserPrefs behind narrow hooks. Read once from
// storage at start, written whole after every change; a failed write keeps the
// change in effect for the running page.
import { useSyncExternalStore } from "react";
import type { UiLanguage } from "../locale/uiLanguages";
import { readUserPrefs, writeUserPrefs, type UserPrefs } from "./userPrefs";

type Listener = () => void;

let current: UserPrefs | undefined;
const listeners = new Set<Listener>();

export function getPrefs(): UserPrefs {
  if (!current) current = readUserPrefs();
  return current;
}

/** Replaces the settings with a patch or the result of an updater. */
export function updatePrefs(change: Partial<UserPrefs> | ((prefs: UserPrefs) => UserPrefs)): UserPrefs {
  const before = getPrefs();
  const next = typeof change === "function" ? change(before) : { ...before, ...change };
  if (next === before) return before;
  current = next;
  writeUserPrefs(next);
  for (const l of Array.from(listeners)) l();
  return next;
}

export function subscribePrefs(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Re-reads storage (after a backup restore, or in tests). */
export function reloadPrefs(): UserPrefs {
  current = readUserPrefs();
  for (const l of Array.from(listeners)) l();
  return current;
}

export function usePrefs(): UserPrefs {
  return useSyncExternalStore(subscribePrefs, getPrefs, getPrefs);
}

export function useAppLocale(): UiLanguage {
  return useSyncExternalStore(subscribePrefs, () => getPrefs().appLocale, () => getPrefs().appLocale);
}

export function setAppLocale(language: UiLanguage): void {
  updatePrefs({ appLocale: language });
}
