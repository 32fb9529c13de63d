// Furigana for the sample texts: a hand-written word list (dict.mjs) and a
// longest-match segmenter. Segments follow the "segments-v1" form: a text
// run is a plain string, a word with a reading is [base, reading].
import { READINGS } from "./dict.mjs";

const KANJI = /[\u3400-\u9fff\u3005\u30f6]/;
const MAX_WORD = Math.max(...Object.keys(READINGS).map((w) => w.length));

export function segment(text) {
  const out = [];
  let run = "";
  let i = 0;
  while (i < text.length) {
    let hit = null;
    if (KANJI.test(text[i])) {
      for (let len = Math.min(MAX_WORD, text.length - i); len > 0; len--) {
        const word = text.slice(i, i + len);
        if (READINGS[word]) {
          hit = word;
          break;
        }
      }
    }
    if (hit) {
      const value = READINGS[hit];
      const parts = Array.isArray(value) ? value : [[hit, value]];
      for (const part of parts) {
        if (typeof part === "string") {
          run += part;
        } else {
          if (run) out.push(run);
          run = "";
          out.push(part);
        }
      }
      i += hit.length;
    } else {
      run += text[i];
      i += 1;
    }
  }
  if (run) out.push(run);
  return out;
}

/** Kanji of a text that the word list does not cover, for completing it. */
export function uncovered(text) {
  const missing = [];
  for (const part of segment(text)) {
    if (typeof part === "string") {
      const m = part.match(/[\u3400-\u9fff\u3005\u30f6]+/g);
      if (m) missing.push(...m);
    }
  }
  return missing;
}

export function hasReadings(segments) {
  return segments.some((s) => Array.isArray(s));
}
