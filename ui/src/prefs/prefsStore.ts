// The running page's one copy of UserPrefs behind narrow hooks. Read once from
// storage at start, written whole after every change; a failed write keeps the
// change in effect for the running page.
import { useSyncExternalStore } from "react";
import { languageSwitch, loadLanguageTables, useLanguageTablesRevision } from "../locale/languageTables";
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
  void loadLanguageTables(current.appLocale);
  for (const l of Array.from(listeners)) l();
  return current;
}

// Screens read their texts while they draw: the hooks of the settings make
// them draw again when a language's texts arrive.
export function usePrefs(): UserPrefs {
  useLanguageTablesRevision();
  return useSyncExternalStore(subscribePrefs, getPrefs, getPrefs);
}

export function useAppLocale(): UiLanguage {
  useLanguageTablesRevision();
  return useSyncExternalStore(subscribePrefs, () => getPrefs().appLocale, () => getPrefs().appLocale);
}

const switchAppLocale = languageSwitch();

/** Switches the interface language once its texts are in (at once when they
 *  are); of several switches in a row the last one wins. */
export function setAppLocale(language: UiLanguage): void {
  switchAppLocale(language, () => updatePrefs({ appLocale: language }));
}
