// The candidate's id as the mock exam's check-in screens show it: checked
// against the id forms a test vendor or a booking uses, stored trimmed and
// upper-cased. The name and id placeholders live with the user settings.
import { homeText } from "../locale/uiText";

const CANDIDATE_ID_FORMS: readonly RegExp[] = [
  /^[A-Z]{2}\d{7}$/, // the vendor's id, as JP1234567
  /^\d{16}$/, // a booking confirmation number
  /^\d{4}-\d{4}-\d{4}-\d{4}$/,
  /^[A-Z]{2,4}\d{4}-\d{4}-\d{4}$/, // as JPN2025-0412-7781
];

export const CANDIDATE_NAME_MAX = 40;
export const CANDIDATE_ID_MAX = 32;

export type CandidateIdCheck = { ok: true; value: string } | { ok: false; error: string };

export function normalizeCandidateId(text: string): string {
  return text.trim().toUpperCase();
}

export function validateCandidateId(text: string, uiLang: string): CandidateIdCheck {
  const value = normalizeCandidateId(text);
  const t = homeText(uiLang);
  if (!value) return { ok: false, error: t.candidateIdEmptyErr };
  if (!CANDIDATE_ID_FORMS.some((form) => form.test(value))) return { ok: false, error: t.candidateIdFormatErr };
  return { ok: true, value };
}

/** "JP" and seven random digits (1000000 to 9999999). */
export function randomCandidateId(random: () => number = Math.random): string {
  const n = 1_000_000 + Math.floor(random() * 9_000_000);
  return `JP${Math.min(9_999_999, Math.max(1_000_000, n))}`;
}

/** The name to save: the trimmed input, or the default again when the input
 *  is empty and the present name was the default; empty means "refuse". */
export function candidateNameToSave(input: string, presentName: string, defaultName: string): string {
  const name = input.trim();
  if (name) return name;
  return presentName === defaultName ? defaultName : "";
}
