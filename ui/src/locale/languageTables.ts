// Which interface languages' texts are in the page. English (every
// language's fallback) and Chinese (the default language and the feedback
// form's fallback) are part of the page's script; each other language is a
// file of its own, loaded when it is first used, so that the script the web
// view parses at start stays small. Loads are kept for the page's life; a
// failed one is forgotten so that the next use tries again.
import { useSyncExternalStore } from "react";
import type { TermsDocument } from "../onboarding/termsDocuments";
import enTerms from "../onboarding/terms/en";
import zhTerms from "../onboarding/terms/zh";
import enDictionary from "./dictionaries/en";
import zhDictionary from "./dictionaries/zh";
import type { LanguageDictionary } from "./dictionaryTypes";
import enScreens from "./screens/en";
import type { ScreenTexts } from "./screens/screenTexts";
import zhScreens from "./screens/zh";
import { isUiLanguage, type UiLanguage } from "./uiLanguages";

export interface LanguageTables {
  dictionary: LanguageDictionary;
  screens: ScreenTexts;
  /** The terms of service and privacy policy the onboarding shows. */
  terms: TermsDocument;
}

type LoadedLater = Exclude<UiLanguage, "en" | "zh">;

const LOADERS: Readonly<Record<LoadedLater, () => Promise<LanguageTables>>> = {
  "zh-TW": () => import("./languages/zh-TW"),
  ja: () => import("./languages/ja"),
  id: () => import("./languages/id"),
  vi: () => import("./languages/vi"),
  th: () => import("./languages/th"),
  lo: () => import("./languages/lo"),
  my: () => import("./languages/my"),
  km: () => import("./languages/km"),
  mn: () => import("./languages/mn"),
};

const BUILT_IN: Readonly<Partial<Record<UiLanguage, LanguageTables>>> = {
  en: { dictionary: enDictionary, screens: enScreens, terms: enTerms },
  zh: { dictionary: zhDictionary, screens: zhScreens, terms: zhTerms },
};

const tables = new Map<UiLanguage, LanguageTables>(Object.entries(BUILT_IN) as [UiLanguage, LanguageTables][]);
const loading = new Map<UiLanguage, Promise<void>>();
const listeners = new Set<() => void>();
let revision = 0;

/** The tables of a language that is in, else undefined; an interface
 *  language not in yet is asked for (readers fall back meanwhile, and the
 *  hooks draw again once it arrives). */
export function languageTables(language: string): LanguageTables | undefined {
  if (!isUiLanguage(language)) return undefined;
  const found = tables.get(language);
  if (!found) void loadLanguageTables(language);
  return found;
}

/** Whether a language's texts can be read now (codes that are no interface language read the fallback). */
export function hasLanguageTables(language: string): boolean {
  return !isUiLanguage(language) || tables.has(language);
}

/** Settles once the language's texts are in, or could not be loaded (its texts then fall back). */
export function loadLanguageTables(language: string): Promise<void> {
  if (!isUiLanguage(language) || tables.has(language)) return Promise.resolve();
  const running = loading.get(language);
  if (running) return running;
  const load = LOADERS[language as LoadedLater]().then(
    (loaded) => {
      tables.set(language, loaded);
      loading.delete(language);
      revision += 1;
      for (const l of Array.from(listeners)) l();
    },
    () => {
      loading.delete(language);
    },
  );
  loading.set(language, load);
  return load;
}

/** Reads texts of a language through a cache: a language not in yet gives
 *  what `build` makes of the fallback (reading it through `languageTables`
 *  asks for the language), which is not kept. */
export function cachedTexts<T>(cache: Map<string, unknown>, key: string, language: string, build: () => T): T {
  if (cache.has(key)) return cache.get(key) as T;
  const value = build();
  if (hasLanguageTables(language)) cache.set(key, value);
  return value;
}

/** A switch of language for one place that switches: `apply` runs once the
 *  language's texts are in (at once when they are), so that no screen draws
 *  half in the fallback; of several switches in a row only the last applies. */
export function languageSwitch(): (language: string, apply: () => void) => void {
  let latest = 0;
  return (language, apply) => {
    const asked = ++latest;
    if (hasLanguageTables(language)) return apply();
    void loadLanguageTables(language).then(() => {
      if (asked === latest) apply();
    });
  };
}

/** Loads every interface language (tests read any language at once). */
export function loadAllLanguageTables(): Promise<void> {
  return Promise.all(Object.keys(LOADERS).map((l) => loadLanguageTables(l))).then(() => undefined);
}

/** Called whenever a language's texts arrive. */
export function subscribeLanguageTables(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Changes whenever a language's texts arrive. */
export function languageTablesRevision(): number {
  return revision;
}

/** For screens that read texts while they draw: they draw again when a
 *  language's texts arrive. */
export function useLanguageTablesRevision(): number {
  return useSyncExternalStore(subscribeLanguageTables, languageTablesRevision, languageTablesRevision);
}

/** Forgets the languages loaded later (tests of the loading itself). */
export function forgetLoadedLanguagesForTests(): void {
  for (const language of Array.from(tables.keys())) if (!BUILT_IN[language]) tables.delete(language);
  loading.clear();
  revision += 1;
}
