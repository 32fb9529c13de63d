// Hooks that give screens the interface language and its dictionaries, and
// keep the document in step with the language.
import { useLayoutEffect, useMemo } from "react";
import { setAppLocale, useAppLocale } from "../prefs/prefsStore";
import { applyUiLanguage } from "./applyUiLanguage";
import type { AppTexts, HomeTexts, MenuTexts, UiText } from "./dictionaryTypes";
import { useLanguageTablesRevision } from "./languageTables";
import { appText, homeText, menuText, uiText } from "./uiText";
import type { UiLanguage } from "./uiLanguages";

export { setAppLocale, useAppLocale };

export function useUiText(language?: string): UiText {
  const current = useAppLocale();
  const lang = language ?? current;
  const revision = useLanguageTablesRevision();
  return useMemo(() => uiText(lang), [lang, revision]);
}

export function useHomeText(language?: string): HomeTexts {
  const current = useAppLocale();
  return homeText(language ?? current);
}

export function useAppText(language?: string): AppTexts {
  const current = useAppLocale();
  return appText(language ?? current);
}

export function useMenuText(language?: string): MenuTexts {
  const current = useAppLocale();
  return menuText(language ?? current);
}

/** Applies the language to the document now and on every change; the
 *  screen draws again when the language's texts arrive. */
export function useDocumentLanguage(language: UiLanguage): void {
  useLanguageTablesRevision();
  useLayoutEffect(() => applyUiLanguage(language), [language]);
}
