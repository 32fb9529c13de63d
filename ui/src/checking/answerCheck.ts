// Answer checking: whether a value counts as answered, has a valid form and
// is correct for one question. Pure functions over the question model; a
// value of an unexpected kind is simply unanswered or of invalid form.
import { appText } from "../locale/uiText";
import type { Question } from "../bank/types";

export interface AnswerCheck {
  answered: boolean;
  validFormat: boolean;
  correct: boolean;
  normalized?: string | number;
}

export type AnswerState = "unanswered" | "unchecked" | "correct" | "incorrect";

export interface AnswerStateCounts {
  unanswered: number;
  unchecked: number;
  correct: number;
  incorrect: number;
  answered: number;
}

/** The fields of a question that checking reads. */
export type CheckableQuestion = Pick<Question, "type" | "options" | "answer" | "answerFormat" | "acceptedAnswers">;

/** The value as text, in NFKC form (full-width digits and colon become ASCII), trimmed. */
export function normalizeAnswerText(value: unknown): string {
  return String(value).normalize("NFKC").trim();
}

export function isAnswered(value: unknown): boolean {
  if (typeof value === "number") return Number.isFinite(value);
  if (typeof value === "string") return normalizeAnswerText(value) !== "";
  return false;
}

/** "H:MM", "HH:MM", "HMM" or "HHMM" read as a clock time "HH:MM", else undefined. */
export function parseClockTime(value: unknown): string | undefined {
  const text = normalizeAnswerText(value);
  let hour: string;
  let minute: string;
  const colon = /^(\d{1,2}):(\d{2})$/.exec(text);
  const bare = /^(\d{1,2})(\d{2})$/.exec(text);
  if (colon) [, hour = "", minute = ""] = colon;
  else if (bare) [, hour = "", minute = ""] = bare;
  else return undefined;
  const h = Number(hour);
  const m = Number(minute);
  if (h > 23 || m > 59) return undefined;
  return `${String(h).padStart(2, "0")}:${String(m).padStart(2, "0")}`;
}

export function checkAnswer(question: CheckableQuestion, value: unknown): AnswerCheck {
  if (!isAnswered(value)) return { answered: false, validFormat: true, correct: false };
  if (question.type === "choice") {
    const count = question.options?.length ?? 0;
    const valid = typeof value === "number" && Number.isInteger(value) && value >= 0 && value < count;
    if (!valid) return { answered: true, validFormat: false, correct: false };
    return { answered: true, validFormat: true, correct: value === question.answer, normalized: value };
  }
  const text = normalizeAnswerText(value);
  const accepted = Array.isArray(question.acceptedAnswers) ? question.acceptedAnswers : [];
  const isTime = question.answerFormat === "time_hhmm";
  const valid = isTime ? parseClockTime(text) !== undefined : /^\d{1,4}$/.test(text);
  if (!valid) return { answered: true, validFormat: false, correct: false };
  let compared = text;
  // The time form is only checked; a colon form is compared as four digits
  // only when the question's accepted answers are written that way.
  if (isTime && text.includes(":") && accepted.some((a) => /^\d{4}$/.test(a))) {
    compared = text.replace(":", "").padStart(4, "0");
  }
  return { answered: true, validFormat: true, correct: accepted.includes(compared), normalized: compared };
}

export function isCorrectAnswer(question: CheckableQuestion, value: unknown): boolean {
  return checkAnswer(question, value).correct;
}

export function answerState(question: CheckableQuestion, value: unknown, checked: boolean): AnswerState {
  if (!isAnswered(value)) return "unanswered";
  if (!checked) return "unchecked";
  return isCorrectAnswer(question, value) ? "correct" : "incorrect";
}

export function countAnswerStates(
  questions: readonly (CheckableQuestion & { id: string })[],
  answers: Readonly<Record<string, unknown>>,
  checkedIds: ReadonlySet<string>,
): AnswerStateCounts {
  const counts: AnswerStateCounts = { unanswered: 0, unchecked: 0, correct: 0, incorrect: 0, answered: 0 };
  for (const q of questions) {
    const state = answerState(q, answers[q.id], checkedIds.has(q.id));
    counts[state] += 1;
    if (state !== "unanswered") counts.answered += 1;
  }
  return counts;
}

/** The help line under a typed-answer field; empty for choice questions. */
export function answerInputHelp(question: Pick<Question, "type" | "answerFormat">, language: string): string {
  if (question.type !== "numeric_input") return "";
  const texts = appText(language);
  return question.answerFormat === "time_hhmm" ? texts.answerHelpTime : texts.answerHelpDigits;
}

/** A, B, C ... for option positions 0, 1, 2 ...; past Z, two letters (AA, AB ...). */
export function optionLetter(position: number): string {
  let n = Math.max(0, Math.floor(position));
  let letters = "";
  do {
    letters = String.fromCharCode(65 + (n % 26)) + letters;
    n = Math.floor(n / 26) - 1;
  } while (n >= 0);
  return letters;
}

/** The correct answer as shown to the learner: "B. text" for a choice, the stored answer for a typed one. */
export function correctAnswerText(question: Pick<Question, "type" | "options" | "answer">, _language?: string): string {
  if (question.type === "choice") {
    const position = typeof question.answer === "number" ? question.answer : -1;
    const text = question.options?.[position] ?? "";
    return `${optionLetter(position)}. ${text}`;
  }
  return String(question.answer ?? "");
}

/** The normalised text read as a plain decimal number, or undefined. */
export function parseDecimal(value: unknown): number | undefined {
  const text = normalizeAnswerText(value);
  if (!/^[+-]?(\d+(\.\d+)?|\.\d+)$/.test(text)) return undefined;
  const n = Number(text);
  return Number.isFinite(n) ? n : undefined;
}

/** A decimal text without a plus sign, leading zeros or trailing fraction zeros ("-0.50" → "-0.5"). */
export function canonicalDecimalText(value: unknown): string {
  const text = normalizeAnswerText(value);
  const negative = text.startsWith("-");
  const unsigned = /^[+-]/.test(text) ? text.slice(1) : text;
  const [intPart = "", fracPart = ""] = unsigned.split(".");
  const integer = intPart.replace(/^0+/, "") || "0";
  const fraction = fracPart.replace(/0+$/, "");
  const isZero = integer === "0" && fraction === "";
  return `${negative && !isZero ? "-" : ""}${integer}${fraction ? `.${fraction}` : ""}`;
}
