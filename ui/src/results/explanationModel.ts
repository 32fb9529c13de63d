// The explanation of a question as the review screens show it: the texts of
// a language with their fall-backs, the note for each option and for the
// answer given, the vocabulary and grammar lists, and the textbook references.
import type { ExplanationTexts, Question, TextbookRef } from "../bank/types";
import { canonicalDecimalText, isAnswered, optionLetter, parseDecimal } from "../checking/answerCheck";
import { appText, formatText } from "../locale/uiText";
import { isUiLanguage } from "../locale/uiLanguages";

type Explained = Pick<Question, "explanations">;

/** The question's explanation in a language, else the Japanese one, else the English one. */
export function explanationFor(question: Explained, language: string): ExplanationTexts | undefined {
  const all = (question.explanations ?? {}) as Record<string, ExplanationTexts | undefined>;
  return all[language] ?? all.ja ?? all.en;
}

function note(explanation: ExplanationTexts | undefined, key: string | undefined): string | undefined {
  if (!explanation || key === undefined) return undefined;
  const text = explanation.incorrect?.[key];
  return typeof text === "string" && text.trim() !== "" ? text : undefined;
}

/** An option's note: by its id, then (when `byLetter`) by its letter, then by its position. */
export function optionNote(
  explanation: ExplanationTexts | undefined,
  question: Pick<Question, "optionIds">,
  position: number,
  byLetter = false,
): string | undefined {
  return (
    note(explanation, question.optionIds?.[position]) ??
    (byLetter ? note(explanation, optionLetter(position)) : undefined) ??
    note(explanation, String(position))
  );
}

/**
 * The note for the answer given: a choice's option id, then the answer as
 * text, then for a plain decimal number its canonical form (0830 → 830).
 */
export function givenAnswerNote(
  explanation: ExplanationTexts | undefined,
  question: Pick<Question, "type" | "optionIds">,
  answer: unknown,
): string | undefined {
  if (!isAnswered(answer)) return undefined;
  if (question.type === "choice" && typeof answer === "number") {
    const byId = note(explanation, question.optionIds?.[answer]);
    if (byId) return byId;
  }
  const asText = note(explanation, String(answer));
  if (asText) return asText;
  if (question.type !== "choice" && parseDecimal(answer) !== undefined) return note(explanation, canonicalDecimalText(answer));
  return undefined;
}

/** Page labels of a reference joined by " / "; empty when it has none. */
export function referencePages(ref: Pick<TextbookRef, "pdfPage" | "printedPage">, language: string): string {
  const app = appText(isUiLanguage(language) ? language : "zh");
  const parts: string[] = [];
  if (typeof ref.pdfPage === "number") parts.push(formatText(app.pdfPageLabel, { n: ref.pdfPage }));
  if (typeof ref.printedPage === "number") parts.push(formatText(app.printedPageLabel, { n: ref.printedPage }));
  return parts.join(" / ");
}

/** References distinct by title, PDF page, printed page and section title. */
export function distinctReferences(refs: readonly TextbookRef[] | undefined): TextbookRef[] {
  const seen = new Set<string>();
  const out: TextbookRef[] = [];
  for (const ref of refs ?? []) {
    const key = JSON.stringify([ref.title, ref.pdfPage ?? null, ref.printedPage ?? null, ref.sectionTitle ?? ""]);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(ref);
  }
  return out;
}

/** The explanation panel's textbook line: up to three distinct "title（pages）" texts. */
export function referenceSummary(refs: readonly TextbookRef[] | undefined, language: string): string[] {
  const texts: string[] = [];
  for (const ref of refs ?? []) {
    const pages = referencePages(ref, language);
    const text = pages ? `${ref.title}（${pages}）` : ref.title;
    if (text && !texts.includes(text)) texts.push(text);
  }
  return texts.slice(0, 3);
}

/** The answer given as the review shows it: a letter, the typed text, or undefined when unanswered. */
export function givenAnswerText(question: Pick<Question, "type">, answer: unknown): string | undefined {
  if (!isAnswered(answer)) return undefined;
  if (question.type === "choice" && typeof answer === "number") return optionLetter(answer);
  return String(answer).trim();
}
