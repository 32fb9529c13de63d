// The page-wide readings map: exact Japanese text to its segments, filled
// from each pack's questionReadings.json as banks load and never emptied
// while the page lives (a later file wins for the same text). Lookups fall
// back to the built-in FURIGANA_TABLE, which is large and only needed once
// Japanese question text is shown: it loads on first use (or when a bank
// has loaded), not with the page, and the texts drawn before it arrived are
// drawn again (useBuiltInReadings).
import { useSyncExternalStore } from "react";
import { segmentsText, type Segments } from "./segments";

export const INVALID_READINGS = "Invalid question readings lookup";

const readingsMap = new Map<string, Segments>();

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * Adds a parsed readings file to the map, in one of its three forms
 * (per question, lookup, plain). Throws INVALID_READINGS when the file is
 * none of them.
 */
export function loadQuestionReadings(file: unknown): void {
  const record = isObject(file) ? file : undefined;
  const lookup = record?.lookup;
  const usableLookup = isObject(lookup) && Object.values(lookup).some((v) => Array.isArray(v));
  const segmentsV1 = record?.format === "segments-v1";

  if (segmentsV1 && !usableLookup && isObject(record?.questions)) {
    const held = new Map<string, { list: unknown[]; json: string }>();
    const conflicting = new Set<string>();
    const collect = (value: unknown) => {
      if (!Array.isArray(value) || value.length === 0) return;
      const text = joinRuns(value);
      const json = JSON.stringify(value);
      const first = held.get(text);
      if (!first) held.set(text, { list: value, json });
      else if (first.json !== json) conflicting.add(text);
    };
    for (const entry of Object.values(record.questions)) {
      if (!isObject(entry)) continue;
      collect(entry.stem_ja);
      if (isObject(entry.options_ja_by_id)) Object.values(entry.options_ja_by_id).forEach(collect);
    }
    for (const [text, { list }] of held) {
      if (!conflicting.has(text)) readingsMap.set(text, list as unknown as Segments);
    }
    return;
  }

  const source = segmentsV1 ? lookup : file;
  if (!isObject(source)) throw new Error(INVALID_READINGS);
  for (const [text, value] of Object.entries(source)) {
    if (Array.isArray(value)) readingsMap.set(text, value as unknown as Segments);
  }
}

// Joins the runs and bases of a stored list; elements of another shape add
// nothing, so a damaged entry can only miss, never match another text.
function joinRuns(list: unknown[]): string {
  let text = "";
  for (const part of list) {
    if (typeof part === "string") text += part;
    else if (Array.isArray(part) && typeof part[0] === "string") text += part[0];
  }
  return text;
}

let builtIn: Readonly<Record<string, Segments>> | undefined;
let builtInLoad: Promise<void> | undefined;
const builtInListeners = new Set<() => void>();

/** Loads the built-in table once; a failed load is tried again by the next call. */
export function loadBuiltInReadings(): Promise<void> {
  builtInLoad ??= import("./furiganaTable").then(
    (module) => {
      builtIn = module.FURIGANA_TABLE;
      for (const listener of Array.from(builtInListeners)) listener();
    },
    (error: unknown) => {
      builtInLoad = undefined;
      throw error;
    },
  );
  return builtInLoad;
}

function subscribeBuiltIn(listener: () => void): () => void {
  builtInListeners.add(listener);
  void loadBuiltInReadings().catch(() => undefined);
  return () => builtInListeners.delete(listener);
}

const builtInLoaded = () => builtIn !== undefined;

/** Whether the built-in table is there; the caller redraws when it arrives (and starts its load). */
export function useBuiltInReadings(): boolean {
  return useSyncExternalStore(subscribeBuiltIn, builtInLoaded, builtInLoaded);
}

/** Segments for exactly this text: the loaded readings first, then the built-in table once loaded. */
export function lookupReadings(text: string): Segments | undefined {
  return readingsMap.get(text) ?? builtIn?.[text];
}

/** Number of texts in the readings map (for tests and diagnostics). */
export function readingsMapSize(): number {
  return readingsMap.size;
}

/** Empties the map. Only tests call this: the page never forgets readings. */
export function resetReadingsForTests(): void {
  readingsMap.clear();
}

export { segmentsText };
