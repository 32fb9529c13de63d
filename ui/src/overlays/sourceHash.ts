// The source hash of a question: the first 8 lowercase hex digits of the
// SHA-256 of a canonical JSON text of its Japanese stem, options and stored
// answer. An overlay entry carries the hash of the source it translated, so a
// changed question never shows an old translation. The web view's SHA-256 is
// used where it exists; the native command computes the same digits where not.
import { hashQuestionSourceNative } from "../bridge/backendBridge";
import type { Question, SourceQuestion } from "../bank/types";
import { isRecord, type OverlayEntry } from "./overlayFile";

/** What the hash covers: the Japanese stem, (option id, Japanese text) pairs and the stored answer. */
export interface HashSource {
  stemJa: string;
  options: [string, string][];
  answer: string;
}

function str(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The hash source of a stored question. A missing `answer` counts as empty. */
export function rawHashSource(source: SourceQuestion): HashSource {
  const stem = isRecord(source.stem) ? source.stem : {};
  const options = Array.isArray(source.options) ? (source.options as unknown[]) : [];
  const answer = source.answer as unknown;
  return {
    stemJa: str(stem.ja),
    options: options.filter(isRecord).map((o): [string, string] => [str(o.id) || str(o.label), str(o.ja)]),
    answer: typeof answer === "string" ? answer : typeof answer === "number" ? String(answer) : "",
  };
}

/** The hash source rebuilt from a normalised question; it matches rawHashSource of its stored form. */
export function questionHashSource(question: Question): HashSource {
  const options: [string, string][] =
    question.type === "choice"
      ? (question.options ?? []).map((ja, i): [string, string] => [question.optionIds?.[i] ?? "", ja])
      : (question.sourceOptions ?? []).map((o): [string, string] => [o.id, o.ja]);
  return { stemJa: question.text, options, answer: question.sourceAnswer ?? "" };
}

/**
 * The canonical text: compact JSON with the keys in this order. JSON.stringify
 * writes strings exactly as required (quote and backslash escaped, the five
 * short control escapes, other controls as lowercase \u00xx, everything else,
 * the solidus and non-ASCII included, as itself).
 */
export function canonicalSourceText(source: HashSource): string {
  return JSON.stringify({ stemJa: source.stemJa, options: source.options.map(([id, ja]) => [id, ja]), answer: source.answer });
}

export type SourceHasher = (canonical: string) => Promise<string>;

function subtleDigest(): SubtleCrypto | undefined {
  const c = (globalThis as { crypto?: Crypto }).crypto;
  return c && c.subtle && typeof c.subtle.digest === "function" ? c.subtle : undefined;
}

/** The page's hasher: the web view's SHA-256, else the native command. */
export const hashCanonicalText: SourceHasher = async (canonical) => {
  const subtle = subtleDigest();
  if (!subtle) return hashQuestionSourceNative(canonical);
  const digest = new Uint8Array(await subtle.digest("SHA-256", new TextEncoder().encode(canonical)));
  return Array.from(digest.subarray(0, 4), (b) => b.toString(16).padStart(2, "0")).join("");
};

export function questionSourceHash(source: HashSource, hasher: SourceHasher = hashCanonicalText): Promise<string> {
  return hasher(canonicalSourceText(source));
}

const HASH_FORMAT = /^[0-9a-f]{8}$/;

/** The entry when its `sourceHash` is 8 lowercase hex digits equal to the source's hash, else nothing. */
export async function verifyOverlayEntry(
  source: HashSource,
  entry: OverlayEntry | undefined,
  hasher: SourceHasher = hashCanonicalText,
): Promise<OverlayEntry | undefined> {
  if (!entry || !HASH_FORMAT.test(entry.sourceHash)) return undefined;
  return (await questionSourceHash(source, hasher)) === entry.sourceHash ? entry : undefined;
}
