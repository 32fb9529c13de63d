// A question as shown in one language: the accepted overlay entry first, then
// the pack's own translations with their fall-backs (Chinese for zh unless
// the entry is stale, English, then Japanese). The result keeps the Japanese
// source and the answer untouched and says which language each text is in.
import type { ExplanationTexts, GrammarEntry, Paper, Question, VocabularyEntry } from "../bank/types";
import type { LocaleOverlay, OverlayEntry } from "./overlayFile";
import { localeText } from "./overlayFile";
import { questionHashSource, verifyOverlayEntry, type SourceHasher } from "./sourceHash";

function nonEmpty(value: string | undefined): string | undefined {
  return value !== undefined && value.trim() !== "" ? value : undefined;
}

/** A meaning read for the locale, else English. */
function meaningIn(value: unknown, locale: string): string {
  return localeText(value, locale) ?? localeText(value, "en") ?? "";
}

function overlayVocabulary(items: Record<string, unknown>[], own: readonly VocabularyEntry[], locale: string): VocabularyEntry[] {
  const out: VocabularyEntry[] = [];
  items.forEach((item, n) => {
    const word = nonEmpty(item.word as string) ?? nonEmpty(item.surface as string) ?? nonEmpty(own[n]?.word);
    if (typeof word !== "string") return;
    const reading = typeof item.reading === "string" && item.reading !== "" ? item.reading : (own[n]?.reading ?? "");
    const context = Array.isArray(item.context_meanings) ? item.context_meanings.map((m) => localeText(m, locale) ?? "").filter(Boolean) : [];
    const single = localeText(item.context_meaning, locale);
    if (single !== undefined) context.push(single);
    const other = Array.isArray(item.other_meanings) ? item.other_meanings.map((m) => localeText(m, locale) ?? "").filter(Boolean) : [];
    out.push({ word, reading, contextMeanings: context, otherMeanings: other });
  });
  return out;
}

function overlayGrammar(items: Record<string, unknown>[], own: readonly GrammarEntry[], locale: string): GrammarEntry[] {
  const out: GrammarEntry[] = [];
  items.forEach((item, n) => {
    const pattern = nonEmpty(item.pattern as string) ?? nonEmpty(item.point as string) ?? nonEmpty(own[n]?.pattern);
    if (typeof pattern !== "string") return;
    out.push({ pattern, meaning: meaningIn(item.meaning, locale), note: meaningIn(item.note, locale) });
  });
  return out;
}

/**
 * The question as shown in `locale` with an accepted overlay entry (or none).
 * `stale` says the overlay had an entry for it that was refused; for zh that
 * also drops the pack's Chinese texts, which belong to the same old source.
 */
export function localizeQuestion(question: Question, locale: string, entry: OverlayEntry | undefined, stale: boolean): Question {
  const chinese = locale === "zh" && !stale;
  const japanese = locale === "ja";
  const english = question.english;
  const out: Question = { ...question };

  // Stem.
  if (entry?.stem !== undefined) {
    out.tr = entry.stem;
    out.translationLanguage = locale;
  } else if (chinese && nonEmpty(question.tr)) {
    out.translationLanguage = "zh";
  } else if (!japanese && nonEmpty(english?.stem)) {
    out.tr = english!.stem!;
    out.translationLanguage = "en";
  } else {
    out.tr = question.text;
    out.translationLanguage = "ja";
  }

  // Explanation of the locale, built on the pack's nearest one.
  const own = question.explanations ?? {};
  const base: ExplanationTexts | undefined = chinese ? (own.zh ?? own.ja ?? own.en) : japanese ? (own.ja ?? own.en) : (own.en ?? own.ja);
  if (base || entry?.explanation) {
    const explanation: ExplanationTexts = {
      reason: entry?.explanation?.overall ?? base?.reason ?? "",
      incorrect: { ...(base?.incorrect ?? {}), ...(entry?.explanation?.byOptionId ?? {}) },
    };
    out.explanations = { ...own, [locale]: explanation };
  }

  // Vocabulary and grammar: the entry's lists, else the pack's (Chinese) ones only where Chinese is shown.
  const vocabulary = entry?.vocabulary ? overlayVocabulary(entry.vocabulary, question.vocabulary ?? [], locale) : [];
  out.vocabulary = vocabulary.length ? vocabulary : chinese ? question.vocabulary : undefined;
  if (!out.vocabulary) delete out.vocabulary;
  const grammar = entry?.grammar ? overlayGrammar(entry.grammar, question.grammar ?? [], locale) : [];
  out.grammar = grammar.length ? grammar : chinese ? question.grammar : undefined;
  if (!out.grammar) delete out.grammar;

  // Topic path.
  const path = entry?.path?.length ? entry.path : chinese ? question.topicPath : question.japaneseTopicPath;
  if (path) out.topicPath = path;
  else delete out.topicPath;

  // Transcript.
  if (entry?.transcript !== undefined) {
    out.transcriptTr = entry.transcript;
    out.transcriptLanguage = locale;
  } else if (!japanese && nonEmpty(english?.transcript)) {
    out.transcriptTr = english!.transcript!;
    out.transcriptLanguage = "en";
  } else if (question.transcript !== undefined) {
    out.transcriptTr = question.transcript;
    out.transcriptLanguage = "ja";
  }

  // Options of a choice question.
  if (question.type === "choice" && question.options) {
    const languages: string[] = [];
    out.optionsTr = question.options.map((ja, i) => {
      const id = question.optionIds?.[i];
      const fromEntry = id !== undefined ? entry?.options?.[id] : undefined;
      if (fromEntry !== undefined) {
        languages.push(locale);
        return fromEntry;
      }
      const zh = question.optionsTr?.[i];
      if (chinese && nonEmpty(zh)) {
        languages.push("zh");
        return zh!;
      }
      const en = english?.options?.[i];
      if (!japanese && nonEmpty(en)) {
        languages.push("en");
        return en!;
      }
      languages.push("ja");
      return ja;
    });
    out.optionTranslationLanguages = languages;
  }
  return out;
}

/** The outcome of checking a question against an overlay. */
export interface OverlayCheck {
  entry: OverlayEntry | undefined;
  /** The overlay had an entry for the question and it was refused. */
  stale: boolean;
}

/** Checks the overlay's entry for a question against the question's Japanese source. */
export async function checkQuestionOverlay(question: Question, overlay: LocaleOverlay, hasher?: SourceHasher): Promise<OverlayCheck> {
  const raw = overlay.questions.get(question.id);
  if (!raw) return { entry: undefined, stale: false };
  let entry: OverlayEntry | undefined;
  try {
    entry = await verifyOverlayEntry(questionHashSource(question), raw, hasher);
  } catch {
    entry = undefined;
  }
  return { entry, stale: entry === undefined };
}

function builtInStem(question: Question, locale: string): string | undefined {
  if (locale === "zh") return nonEmpty(question.tr);
  if (locale === "en") return nonEmpty(question.english?.stem);
  return undefined;
}

function builtInOption(question: Question, locale: string, i: number): string | undefined {
  if (locale === "zh") return nonEmpty(question.optionsTr?.[i]);
  if (locale === "en") return nonEmpty(question.english?.options?.[i]);
  return undefined;
}

/** The questions that can be shown translated: outside listening sections and without audio. */
function translatableQuestions(paper: Paper): Question[] {
  return paper.sections.filter((s) => !s.listening).flatMap((s) => s.questions.filter((q) => !q.audio));
}

function isTranslated(question: Question, locale: string, check: OverlayCheck | undefined): boolean {
  const entry = check?.entry;
  const builtIn = !(locale === "zh" && check?.stale);
  const stemDone = question.text.trim() === "" || entry?.stem !== undefined || (builtIn && builtInStem(question, locale) !== undefined);
  if (!stemDone) return false;
  if (question.type !== "choice") return true;
  return (question.options ?? []).every((ja, i) => {
    if (ja.trim() === "") return true;
    const id = question.optionIds?.[i];
    if (id !== undefined && entry?.options?.[id] !== undefined) return true;
    return builtIn && builtInOption(question, locale, i) !== undefined;
  });
}

/**
 * Whether a paper can be taken in a language: always in ja; otherwise every
 * question outside listening sections and without audio (at least one) needs
 * a translated stem and a translation of each non-empty option, from the
 * accepted overlay entries or the pack's Chinese and English texts.
 */
export async function hasTranslation(paper: Paper, locale: string, overlay?: LocaleOverlay, hasher?: SourceHasher): Promise<boolean> {
  if (locale === "ja") return true;
  const questions = translatableQuestions(paper);
  if (questions.length === 0) return false;
  for (const question of questions) {
    const check = overlay ? await checkQuestionOverlay(question, overlay, hasher) : undefined;
    if (!isTranslated(question, locale, check)) return false;
  }
  return true;
}
