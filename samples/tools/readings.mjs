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

/** The words a reading question asks for: 「X」 right before の読み方 or の読み. */
export function testedWords(text) {
  return [...text.matchAll(/「([^「」]+)」の読み/g)].map((m) => m[1]);
}

/**
 * Segments of a question text. The word a reading question tests stays
 * without its reading: furigana over it would show the answer.
 */
export function questionSegments(text) {
  const words = testedWords(text);
  if (words.length === 0) return segment(text);
  const out = [];
  const push = (part) => {
    if (typeof part === "string" && typeof out[out.length - 1] === "string") out[out.length - 1] += part;
    else if (part !== "") out.push(part);
  };
  const pattern = new RegExp(words.map((w) => w.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")).join("|"), "g");
  let at = 0;
  for (const m of text.matchAll(pattern)) {
    segment(text.slice(at, m.index)).forEach(push);
    push(m[0]);
    at = m.index + m[0].length;
  }
  segment(text.slice(at)).forEach(push);
  return out;
}
