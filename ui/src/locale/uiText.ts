// The interface dictionaries and their fallback rules. Every text of a
// language falls back to English key by key; uiText layers the result words,
// the exam texts and the label, control and notice tables of the interface
// languages. Practice and review read the exam texts in the interface
// language, so every interface language carries them.
import en from "./dictionaries/en";
import { EXAM_LANGUAGE_RESULT_TEXTS } from "./dictionaries/examLanguages";
import type { AppTexts, CompleteDictionary, HomeTexts, LanguageDictionary, MenuTexts, ResultTexts, UiText } from "./dictionaryTypes";
import { cachedTexts, languageTables } from "./languageTables";

/** A language's own dictionary, once its texts are in. */
export function languageDictionary(language: string): LanguageDictionary | undefined {
  return languageTables(language)?.dictionary;
}

export const ENGLISH: CompleteDictionary = en;

function section<S extends keyof CompleteDictionary>(language: string, name: S): CompleteDictionary[S] {
  const own = languageDictionary(language)?.[name];
  return own ? ({ ...ENGLISH[name], ...own } as CompleteDictionary[S]) : ENGLISH[name];
}

const cache = new Map<string, unknown>();

// A language whose texts are not in yet reads English for now.
function cached<T>(key: string, language: string, build: () => T): T {
  return cachedTexts(cache, key, language, build);
}

/** Result words: the 11 interface languages and the exam-only languages. */
export function resultText(language: string): ResultTexts {
  return cached(`result:${language}`, language, () => {
    const extra = EXAM_LANGUAGE_RESULT_TEXTS[language];
    return extra ? { ...ENGLISH.result, ...extra } : section(language, "result");
  });
}

export function homeText(language: string): HomeTexts {
  return cached(`home:${language}`, language, () => section(language, "home"));
}

export function appText(language: string): AppTexts {
  return cached(`app:${language}`, language, () => section(language, "app"));
}

export function menuText(language: string): MenuTexts {
  return cached(`menu:${language}`, language, () => section(language, "menu"));
}

/** The merged dictionary of a language (default ja). */
export function uiText(language: string = "ja"): UiText {
  return cached(`ui:${language}`, language, () => {
    const exam = section(language, "exam");
    const controls = section(language, "controls");
    return {
      ...resultText(language),
      ...exam,
      ...section(language, "labels"),
      ...controls,
      ...section(language, "notices"),
      backQuestion: controls.goBack,
    };
  });
}

export interface InlineTexts {
  zh: string;
  "zh-TW": string;
  ja: string;
  en: string;
}

/** Short texts written next to their use: zh, zh-TW and ja as given, else en. */
export function pickUiText(language: string, texts: InlineTexts): string {
  if (language === "zh" || language === "zh-TW" || language === "ja") return texts[language];
  return texts.en;
}

/** Fills {name} placeholders; unknown names stay as they are. */
export function formatText(template: string, values: Readonly<Record<string, string | number>>): string {
  return template.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));
}
