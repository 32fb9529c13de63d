// The "segments-v1" reading form: a list of plain runs (strings) and
// [base, reading] pairs whose texts, joined in order, give the whole text.
export type Segment = string | readonly [string, string];
export type Segments = readonly Segment[];

/** The text a segment list spells out: runs and bases joined in order. */
export function segmentsText(segments: Segments): string {
  let text = "";
  for (const part of segments) text += typeof part === "string" ? part : part[0];
  return text;
}

/** True for a list whose every element is a text or a pair of texts. */
export function isSegments(value: unknown): value is Segments {
  if (!Array.isArray(value)) return false;
  return value.every(
    (part) =>
      typeof part === "string" ||
      (Array.isArray(part) && part.length === 2 && typeof part[0] === "string" && typeof part[1] === "string"),
  );
}
