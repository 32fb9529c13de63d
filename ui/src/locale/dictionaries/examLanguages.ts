// Result words in the exam languages that are not interface languages (the
// official exam languages a mock exam may be taken in). Only the result
// section exists for them; a missing word shows in English.
import type { ResultTexts } from "../dictionaryTypes";

export const EXAM_LANGUAGE_RESULT_TEXTS: Readonly<Record<string, Partial<ResultTexts>>> = {
  ne: {},
  uz: {},
  si: {},
  ta: {},
  hi: {},
  bn: {},
  ur: {},
};
