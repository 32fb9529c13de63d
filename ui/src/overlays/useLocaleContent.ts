// The page's locale contents and the hooks screens use: the content of a
// category and locale under the current bank revision, and a question as
// shown in a locale once its overlay entry has been checked.
import { useEffect, useMemo, useState } from "react";
import { bankLoader } from "../bank/loader";
import { useBankRevision } from "../bank/revision";
import type { Paper, Question } from "../bank/types";
import { ensureLocalePack, fetchLocaleFile } from "../bridge/backendBridge";
import { bankOfCategory } from "../catalog";
import { readCompanionBooks } from "../documents/useExamDocuments";
import { isUiLanguage } from "../locale/uiLanguages";
import { checkQuestionOverlay, hasTranslation, localizeQuestion } from "./localize";
import { createLocaleContentStore, type LocaleContent, type LocaleContentStore } from "./localeContent";
import { hashCanonicalText, type SourceHasher } from "./sourceHash";

export const localeContents = createLocaleContentStore({
  examIdOf: (categoryId) => bankOfCategory(categoryId)?.groupId,
  ensureLocalePack,
  fetchLocaleFile,
  // The document list reads the same companion file: one read serves both.
  readCompanionBooks,
  rawBank: (categoryId) => bankLoader.rawBank(categoryId),
  hasher: hashCanonicalText,
  warn: (...args) => console.warn(...args),
});

// A reinstalled or updated bank drops its translations with its other caches.
bankLoader.onDropBankCaches((categoryId) => localeContents.dropCategory(categoryId));

export const loadLocaleContent = (categoryId: string, locale: string) => localeContents.loadLocaleContent(categoryId, locale);
export const cachedLocaleContent = (categoryId: string, locale: string) => localeContents.cachedLocaleContent(categoryId, locale);

/**
 * Whether a paper can be taken in a language: at once from the pack's own
 * translations, else after loading the category's overlay in that language.
 */
export async function paperAvailableIn(
  paper: Paper,
  locale: string,
  store: LocaleContentStore = localeContents,
  hasher: SourceHasher = hashCanonicalText,
): Promise<boolean> {
  if (await hasTranslation(paper, locale)) return true;
  const content = await store.loadLocaleContent(paper.categoryId, locale);
  return content ? hasTranslation(paper, locale, content.overlay, hasher) : false;
}

/**
 * The locale content of a category for a screen: loaded once per category,
 * locale and bank revision; until it arrives, what is stored for the
 * category and locale. No category (or not an interface language): nothing.
 */
export function useLocaleContent(categoryId: string | undefined, locale: string): LocaleContent | undefined {
  const revision = useBankRevision();
  const key = categoryId && isUiLanguage(locale) ? `${categoryId}:${locale}:${revision}` : "";
  const [loaded, setLoaded] = useState<{ key: string; content: LocaleContent | undefined } | undefined>(undefined);
  useEffect(() => {
    if (!key || !categoryId) return;
    let live = true;
    void localeContents.loadLocaleContent(categoryId, locale).then((content) => {
      if (live) setLoaded({ key, content });
    });
    return () => {
      live = false;
    };
  }, [key, categoryId, locale]);
  if (!key || !categoryId) return undefined;
  if (loaded?.key === key) return loaded.content;
  return localeContents.cachedLocaleContent(categoryId, locale);
}

/**
 * A question as shown in a locale: at once with the pack's own translations,
 * then, when the content is of that locale and holds an entry for the
 * question, with the entry if its source hash matches, or as stale if not.
 */
export function useLocalizedQuestion<Q extends Question | undefined>(question: Q, locale: string, content: LocaleContent | undefined): Q {
  const overlay = content?.locale === locale ? content.overlay : undefined;
  const [checked, setChecked] = useState<{ question: Question; overlay: LocaleContent["overlay"]; shown: Question } | undefined>(undefined);
  useEffect(() => {
    if (!question || !overlay || !overlay.questions.has(question.id)) return;
    let live = true;
    void checkQuestionOverlay(question, overlay).then((check) => {
      if (live) setChecked({ question, overlay, shown: localizeQuestion(question, locale, check.entry, check.stale) });
    });
    return () => {
      live = false;
    };
  }, [question, overlay, locale]);
  const plain = useMemo(() => (question ? localizeQuestion(question, locale, undefined, false) : undefined), [question, locale]);
  if (!question) return question;
  if (checked && checked.question === question && checked.overlay === overlay && overlay) return checked.shown as Q;
  return plain as Q;
}
