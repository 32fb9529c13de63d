// The progress record as local storage holds it. The record lives under
// PROGRESS_KEY, split so that a change writes what changed and not the
// whole history: every attempt is a part of its own, the answer records
// sit in parts of EVIDENCE_PART_SIZE each, an index part lists them, and
// the key itself holds the small fields, the newest answer records and the
// index's name.
// A part's name carries a digest of its text, and a part is never changed
// once written: a write stores its new parts first and the key last, then
// drops the parts the key no longer names, so a write cut off at any point
// leaves the key naming parts that are all there. A write that replaces
// the record (an overwriting restore) and has no room beside it drops the
// old parts first instead (storeFreeingFirst says what a cut then leaves).
// A record stored whole under the key (as earlier versions wrote it) loads
// as it is and is split by the writes after it.
import type { Paper } from "../bank/types";
import { compactPaper, restoreQuestionTexts } from "./compact";
import { emptyProgress, type AttemptRecord, type EvidenceRecord, type PracticeSpeed, type ProgressStore, type RunMode } from "./types";

export const PROGRESS_KEY = "zorvik_pilot_progress_v1";
/** Every part of the record is stored under a key that starts with this. */
export const PROGRESS_PART_PREFIX = `${PROGRESS_KEY}.`;
/** Answer records per evidence part; the newest ones, fewer than this, stay in the key itself. */
export const EVIDENCE_PART_SIZE = 64;

/**
 * The local-storage quota of the page's origin, shared by every key. The
 * web view counts a string stored in 8-bit form one byte a character and
 * any other string two bytes a character.
 */
export const STORAGE_QUOTA_BYTES = 5 * 1024 * 1024;
/** The share of the quota in use from which the learner is asked to make room. */
export const STORAGE_WARN_SHARE = 0.8;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
const isMode = (v: unknown): v is RunMode => v === "practice" || v === "exam";
const isFiniteNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

function validEvidence(item: unknown): item is EvidenceRecord {
  return (
    isObject(item) &&
    typeof item.questionId === "string" &&
    (isFiniteNumber(item.value) || typeof item.value === "string") &&
    typeof item.correct === "boolean" &&
    isMode(item.mode) &&
    isFiniteNumber(item.runId) &&
    isFiniteNumber(item.sequence)
  );
}

function validQuestion(item: unknown): boolean {
  return (
    isObject(item) &&
    typeof item.id === "string" &&
    (item.type === "choice" || item.type === "numeric_input") &&
    (item.type !== "choice" || Array.isArray(item.options))
  );
}

function validPaper(item: unknown): item is Paper {
  return (
    isObject(item) &&
    typeof item.id === "string" &&
    Array.isArray(item.sections) &&
    item.sections.every((s) => isObject(s) && Array.isArray(s.questions) && s.questions.every(validQuestion))
  );
}

function validAttempt(item: unknown): item is AttemptRecord {
  return (
    isObject(item) &&
    isFiniteNumber(item.id) &&
    validPaper(item.paper) &&
    isMode(item.mode) &&
    isObject(item.answers) &&
    Array.isArray(item.flags) &&
    isFiniteNumber(item.at) &&
    isFiniteNumber(item.usedSec)
  );
}

function withQuestionTexts(attempt: AttemptRecord): AttemptRecord {
  const sections = attempt.paper.sections;
  if (sections.every((s) => s.questions.every((q) => typeof q.text === "string" && typeof q.tr === "string"))) return attempt;
  return {
    ...attempt,
    paper: { ...attempt.paper, sections: sections.map((s) => ({ ...s, questions: s.questions.map(restoreQuestionTexts) })) },
  };
}

function entriesWhere<T>(value: unknown, keep: (v: unknown) => v is T): Record<string, T> {
  if (!isObject(value)) return {};
  const out: Record<string, T> = {};
  for (const [k, v] of Object.entries(value)) if (keep(v)) out[k] = v;
  return out;
}

const isSpeed = (v: unknown): v is PracticeSpeed => isObject(v) && isFiniteNumber(v.totalMs) && isFiniteNumber(v.count);
const isText = (v: unknown): v is string => typeof v === "string";

/**
 * Reads a record stored whole. Each field keeps its value only when it has
 * the right shape; inside the lists and maps, items that lack what the
 * screens read are dropped (a backup or an older version may hold damaged
 * ones) and every valid item is kept as it is.
 */
export function parseProgress(text: string | null): ProgressStore {
  if (text === null) return emptyProgress();
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return emptyProgress();
  }
  return normalizeProgress(raw);
}

export function normalizeProgress(raw: unknown): ProgressStore {
  if (!isObject(raw)) return emptyProgress();
  const abandoned: string[] = [];
  if (Array.isArray(raw.abandonedMockIds)) {
    for (const id of raw.abandonedMockIds) {
      if (typeof id === "string" && id.trim() !== "" && !abandoned.includes(id)) abandoned.push(id);
    }
  }
  return {
    evidence: Array.isArray(raw.evidence) ? raw.evidence.filter(validEvidence) : [],
    attempts: Array.isArray(raw.attempts) ? raw.attempts.filter(validAttempt).map(withQuestionTexts) : [],
    favorites: Array.isArray(raw.favorites) ? raw.favorites.filter(isText) : [],
    reviewed: Array.isArray(raw.reviewed) ? raw.reviewed.filter(isText) : [],
    resetAt: entriesWhere(raw.resetAt, isFiniteNumber),
    lastPracticePos: entriesWhere(raw.lastPracticePos, isText),
    practiceSpeedByExam: entriesWhere(raw.practiceSpeedByExam, isSpeed),
    abandonedMockIds: abandoned,
    sequence: isFiniteNumber(raw.sequence) ? raw.sequence : 0,
  };
}

export function pageStorage(): Storage | undefined {
  try {
    return typeof window !== "undefined" ? window.localStorage : undefined;
  } catch {
    return undefined;
  }
}

// Papers of attempts do not change once recorded: compact each one once.
const compacted = new WeakMap<Paper, Paper>();
function storedPaper(paper: Paper): Paper {
  let out = compacted.get(paper);
  if (!out) {
    out = compactPaper(paper);
    compacted.set(paper, out);
  }
  return out;
}

const storedAttempt = (a: AttemptRecord): AttemptRecord => ({ ...a, paper: storedPaper(a.paper) });

/**
 * A copy of an ASCII-only text that the web view holds in 8-bit form. A
 * string built from parts of a wider one (a replacement over a text with
 * Chinese in it, a text parsed from a wide source) can keep the wide form,
 * and with it two bytes a character against the quota, although every
 * character is ASCII; decoding the text's bytes gives a new, narrow string.
 */
function narrowAscii(ascii: string): string {
  if (typeof TextEncoder === "undefined" || typeof TextDecoder === "undefined") return ascii;
  return new TextDecoder().decode(new TextEncoder().encode(ascii));
}

/**
 * JSON as it is stored: every character outside ASCII is written as a JSON
 * escape, so the stored text counts one byte a character however many
 * titles are in Chinese.
 */
function storedJson(value: unknown): string {
  const json = JSON.stringify(value);
  return narrowAscii(json.replace(/[^\x00-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`));
}

/** The whole record in one text, attempts with compact papers: the form earlier versions stored. */
export function serializeProgress(record: ProgressStore): string {
  return storedJson({ ...record, attempts: record.attempts.map(storedAttempt) });
}

/** Bytes a text takes against the quota, judged by its characters. */
export function storedBytes(text: string): number {
  return /[^\u0000-\u00ff]/.test(text) ? text.length * 2 : text.length;
}

const isProgressKey = (key: string) => key === PROGRESS_KEY || key.startsWith(PROGRESS_PART_PREFIX);

/**
 * Bytes every key of the storage takes against the quota. `known`, when
 * given, holds the bytes of keys taken as they are rather than read back
 * (the record's parts add up to megabytes).
 */
export function storageBytesUsed(storage: Storage, known?: ReadonlyMap<string, number>): number {
  let used = 0;
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key === null) continue;
    const bytes = known?.get(key);
    used += bytes === undefined ? storedBytes(key) + storedBytes(storage.getItem(key) ?? "") : key.length + bytes;
  }
  return used;
}

// ---------------------------------------------------------------------------
// The split layout

/**
 * The key's text: the small fields, the name of the index part and what is
 * not (yet) in parts. The record's attempts are those of the index's
 * `attemptParts` followed by `attempts`, its answer records those of the
 * index's `evidenceParts` followed by `evidence`. A record stored whole is
 * the case without an index.
 */
type StoredHead = Omit<ProgressStore, "attempts"> & { parts?: string; attempts?: AttemptRecord[] };

/** The index part: the names of the other parts, in the record's order. It changes only when they do. */
interface StoredIndex {
  attemptParts: string[];
  evidenceParts: string[];
}

/** What this page knows a storage holds: which parts the key names, their sizes, and which records they hold. */
interface StoredLayout {
  /** Bytes of the key and of every part it names, by key. */
  bytes: Map<string, number>;
  /** The part that held each attempt object written or read (kept from write to write; a part counts only while `bytes` names it). */
  attemptPart: WeakMap<AttemptRecord, string>;
  /** The evidence parts the key names, in order, with the answer records each holds. */
  evidence: { key: string; items: readonly EvidenceRecord[] }[];
  /** The index part and the names it lists, when the key names one. */
  index?: { key: string; names: readonly string[] };
  /** The key itself still holds attempts, or a full part's worth of answer records. */
  inline: boolean;
  /** Parts the key does not name (left by a write that was cut off) are known to be gone. */
  swept: boolean;
}

const layouts = new WeakMap<Storage, StoredLayout>();

function newLayout(attemptPart = new WeakMap<AttemptRecord, string>()): StoredLayout {
  return { bytes: new Map(), attemptPart, evidence: [], inline: false, swept: false };
}

const partNames = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((k): k is string => typeof k === "string" && k.startsWith(PROGRESS_PART_PREFIX)) : [];

function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** Reads the record and learns the layout it is stored in. */
function readStored(storage: Storage): { record: ProgressStore; layout: StoredLayout } {
  const layout = newLayout();
  const text = storage.getItem(PROGRESS_KEY);
  const raw = parseJson(text);
  if (text === null || !isObject(raw)) return { record: emptyProgress(), layout };
  layout.bytes.set(PROGRESS_KEY, storedBytes(text));
  const indexKey = partNames([raw.parts])[0];
  const indexText = indexKey === undefined ? null : storage.getItem(indexKey);
  const index = parseJson(indexText);
  const listed = isObject(index) ? index : {};
  if (indexKey !== undefined && indexText !== null && isObject(index)) {
    layout.bytes.set(indexKey, storedBytes(indexText));
    layout.index = { key: indexKey, names: [...partNames(index.attemptParts), ...partNames(index.evidenceParts)] };
  }
  const attempts: AttemptRecord[] = [];
  for (const key of partNames(listed.attemptParts)) {
    const part = storage.getItem(key);
    const item = parseJson(part);
    // A part that is gone or damaged loses that attempt only.
    if (part === null || !validAttempt(item)) continue;
    const attempt = withQuestionTexts(item);
    attempts.push(attempt);
    layout.attemptPart.set(attempt, key);
    layout.bytes.set(key, storedBytes(part));
  }
  const evidence: EvidenceRecord[] = [];
  for (const key of partNames(listed.evidenceParts)) {
    const part = storage.getItem(key);
    const items = parseJson(part);
    if (part === null || !Array.isArray(items)) continue;
    const kept = items.filter(validEvidence);
    evidence.push(...kept);
    layout.evidence.push({ key, items: kept });
    layout.bytes.set(key, storedBytes(part));
  }
  const rest = normalizeProgress(raw);
  layout.inline = rest.attempts.length > 0 || rest.evidence.length >= EVIDENCE_PART_SIZE;
  return { record: { ...rest, evidence: [...evidence, ...rest.evidence], attempts: [...attempts, ...rest.attempts] }, layout };
}

// The record loadProgress read last, with the layout it read it in.
let lastRead: { layout: StoredLayout; record: ProgressStore } | undefined;

export function loadProgress(storage: Storage | undefined = pageStorage()): ProgressStore {
  if (!storage) return emptyProgress();
  try {
    const { record, layout } = readStored(storage);
    layouts.set(storage, layout);
    lastRead = { layout, record };
    return record;
  } catch {
    return emptyProgress();
  }
}

/**
 * The record as loadProgress gives it, without reading it again while this
 * page read it last and has written nothing since (start-up reads it in two
 * places). The same record serves both readers, and a write's parts are
 * still known by the attempts the page holds.
 */
export function loadProgressOnce(storage: Storage | undefined = pageStorage()): ProgressStore {
  const known = storage ? layouts.get(storage) : undefined;
  if (known && lastRead?.layout === known) return lastRead.record;
  return loadProgress(storage);
}

/** A short digest of a part's text, for its name: the same text gets the same name. */
function digest(text: string): string {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  return (h >>> 0).toString(36);
}

/**
 * A write of the record: stored (with the share of the quota now in use and
 * the characters the record takes), refused for want of room, or no storage
 * to write to.
 */
export type ProgressWrite = { ok: true; share: number; chars: number } | { ok: false; reason: "quota" | "unavailable" };

function isQuotaError(err: unknown): boolean {
  return err instanceof DOMException && (err.name === "QuotaExceededError" || err.code === 22);
}

/** Removes keys, as far as the storage lets it. */
function removeKeys(storage: Storage, keys: Iterable<string>): void {
  for (const key of keys) {
    try {
      storage.removeItem(key);
    } catch {
      // Left behind; the first write after the next load removes it.
    }
  }
}

/** Parts under the prefix that the key does not name: left by a write that was cut off. */
function strayParts(storage: Storage, layout: StoredLayout): string[] {
  const stray: string[] = [];
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key !== null && key.startsWith(PROGRESS_PART_PREFIX) && !layout.bytes.has(key)) stray.push(key);
  }
  return stray;
}

function sameItems(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** A stored part of answer records still holds the records of the list from `start` on. */
function storedAt(items: readonly EvidenceRecord[], list: readonly EvidenceRecord[], start: number): boolean {
  if (items.length !== EVIDENCE_PART_SIZE || start + items.length > list.length) return false;
  for (let i = 0; i < items.length; i++) if (items[i] !== list[start + i]) return false;
  return true;
}

/**
 * New part text a write may add while a record stored whole (or too large
 * to split beside itself within the quota) is split: the rest stays in the
 * key, and every write moves this much more into parts. Splitting needs
 * room for the new parts before the key shrinks by as much.
 */
export const SPLIT_STEP_CHARS = 512 * 1024;

/** A write worked out before anything is stored: the parts to add, the key's new text, and the layout after it. */
interface WritePlan {
  parts: { key: string; text: string }[];
  head: string;
  next: StoredLayout;
}

/**
 * Works out one write: the parts not stored yet, at most `budget` characters
 * of them (whatever does not fit stays in the key), and the key naming them.
 */
function planWrite(record: ProgressStore, storage: Storage, old: StoredLayout, budget: number): WritePlan {
  const next = newLayout(old.attemptPart);
  const parts: { key: string; text: string }[] = [];
  const planned = new Map<string, string>();
  let room = budget;
  const storedText = (key: string) => planned.get(key) ?? storage.getItem(key);
  // A new part under an unused name; a name already stored with the same text is that part.
  const put = (name: string, text: string): string => {
    let key = name;
    for (let stored = storedText(key); stored !== text; stored = storedText(key)) {
      if (stored === null) {
        parts.push({ key, text });
        planned.set(key, text);
        room -= text.length;
        break;
      }
      key += "~";
    }
    next.bytes.set(key, text.length);
    return key;
  };
  const attemptParts: string[] = [];
  for (const attempt of record.attempts) {
    let key = old.attemptPart.get(attempt);
    if (key !== undefined && old.bytes.has(key)) {
      next.bytes.set(key, old.bytes.get(key)!);
    } else if (room > 0) {
      const text = storedJson(storedAttempt(attempt));
      key = put(`${PROGRESS_PART_PREFIX}a.${attempt.id}.${digest(text)}`, text);
      next.attemptPart.set(attempt, key);
    } else {
      break;
    }
    attemptParts.push(key);
  }
  const full = record.evidence.length - (record.evidence.length % EVIDENCE_PART_SIZE);
  let inlineFrom = 0;
  for (let index = 0; inlineFrom < full; index++) {
    const before = old.evidence[index];
    if (before && storedAt(before.items, record.evidence, inlineFrom)) {
      next.bytes.set(before.key, old.bytes.get(before.key) ?? 0);
      next.evidence.push(before);
    } else if (room > 0) {
      const items = record.evidence.slice(inlineFrom, inlineFrom + EVIDENCE_PART_SIZE);
      const text = storedJson(items);
      next.evidence.push({ key: put(`${PROGRESS_PART_PREFIX}e.${index}.${digest(text)}`, text), items });
    } else {
      break;
    }
    inlineFrom += EVIDENCE_PART_SIZE;
  }
  const evidenceParts = next.evidence.map((p) => p.key);
  const names = [...attemptParts, ...evidenceParts];
  if (old.index && sameItems(old.index.names, names)) {
    next.index = old.index;
    next.bytes.set(old.index.key, old.bytes.get(old.index.key) ?? 0);
  } else if (names.length > 0) {
    const index: StoredIndex = { attemptParts, evidenceParts };
    const text = storedJson(index);
    next.index = { key: put(`${PROGRESS_PART_PREFIX}i.${digest(text)}`, text), names };
  }
  const head: StoredHead = {
    evidence: record.evidence.slice(inlineFrom),
    favorites: record.favorites,
    reviewed: record.reviewed,
    resetAt: record.resetAt,
    lastPracticePos: record.lastPracticePos,
    practiceSpeedByExam: record.practiceSpeedByExam,
    abandonedMockIds: record.abandonedMockIds,
    sequence: record.sequence,
  };
  if (next.index) head.parts = next.index.key;
  if (attemptParts.length < record.attempts.length) head.attempts = record.attempts.slice(attemptParts.length).map(storedAttempt);
  const text = storedJson(head);
  next.bytes.set(PROGRESS_KEY, text.length);
  next.inline = head.attempts !== undefined || head.evidence.length >= EVIDENCE_PART_SIZE;
  return { parts, head: text, next };
}

/** Stores the planned parts, listing each in `added` once stored, then the key. */
function storePlanned(plan: WritePlan, storage: Storage, added: string[]): void {
  for (const { key, text } of plan.parts) {
    storage.setItem(key, text);
    added.push(key);
  }
  storage.setItem(PROGRESS_KEY, plan.head);
}

/**
 * Stores a planned write in the usual order: the new parts beside the old
 * ones, then the key, then the parts the key no longer names are dropped.
 * Throws what the storage threw, after removing the parts it added.
 */
function storeBeside(plan: WritePlan, storage: Storage, old: StoredLayout): StoredLayout {
  const added: string[] = [];
  try {
    storePlanned(plan, storage, added);
  } catch (err) {
    // The key still names the parts it named: the new ones go again.
    removeKeys(storage, added);
    throw err;
  }
  removeKeys(storage, [...old.bytes.keys()].filter((k) => !plan.next.bytes.has(k)));
  plan.next.swept = true;
  return plan.next;
}

/**
 * Stores a planned write that replaces the record in the order that frees
 * room first: the stored parts the new record does not name are dropped
 * (the index first), then the new parts are stored, then the key. Such a
 * write needs room for the larger of the two records only, not for both.
 * Whether it fits is worked out before anything is dropped: undefined when
 * it does not, with nothing changed.
 * Cut off part way (the page killed), it leaves the key naming an index that
 * is gone: the record loads as the old record's small fields (favorites,
 * reviewed questions, positions) and its newest answer records, without its
 * attempts and older answer records; the first write after that load drops
 * what is left of the old parts and the new. The new record is whole only
 * once the key is written.
 * Refused by the storage all the same (its count differs from ours), it
 * puts back what it dropped and throws what the storage threw.
 */
function storeFreeingFirst(plan: WritePlan, storage: Storage, old: StoredLayout): StoredLayout | undefined {
  const dropped = new Map<string, string>();
  let kept = 0;
  let oldHead = 0;
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key === null) continue;
    const text = storage.getItem(key) ?? "";
    if (key.startsWith(PROGRESS_PART_PREFIX) && !plan.next.bytes.has(key)) dropped.set(key, text);
    else if (key === PROGRESS_KEY) oldHead = storedBytes(key) + storedBytes(text);
    else kept += storedBytes(key) + storedBytes(text);
  }
  // Nothing to free: the usual order has tried this write already.
  if (dropped.size === 0) return undefined;
  for (const { key, text } of plan.parts) kept += storedBytes(key) + storedBytes(text);
  // The new parts sit beside the old key until the key is replaced.
  if (kept + Math.max(oldHead, storedBytes(PROGRESS_KEY) + storedBytes(plan.head)) > STORAGE_QUOTA_BYTES) return undefined;
  const order = [...dropped.keys()].sort((a, b) => Number(b === old.index?.key) - Number(a === old.index?.key));
  const gone: string[] = [];
  const added: string[] = [];
  try {
    for (const key of order) {
      storage.removeItem(key);
      gone.push(key);
    }
    storePlanned(plan, storage, added);
  } catch (err) {
    // The key still names the old index: the old parts go back, the index last.
    removeKeys(storage, added);
    for (const key of gone.reverse()) {
      try {
        storage.setItem(key, dropped.get(key)!);
      } catch {
        // Lost with the room it needs; the next write reads the storage afresh.
      }
    }
    throw err;
  }
  plan.next.swept = true;
  return plan.next;
}

/** How a write is made. */
export interface WriteOptions {
  /**
   * The record replaces the stored one (an overwriting restore, whose source
   * file is still on disk). When it does not fit beside the stored record,
   * the stored parts it does not name are dropped before it is written.
   */
  replace?: boolean;
}

/**
 * Writes the record and says how it went. When the parts do not fit beside
 * what is stored, the record is split in steps (the key itself is replaced
 * in one write, which needs room for the difference only); a record that is
 * being split goes on by one step a write. A write that replaces the record
 * and does not fit beside it in any of these ways frees room first.
 */
export function writeProgress(record: ProgressStore, storage: Storage | undefined = pageStorage(), options: WriteOptions = {}): ProgressWrite {
  if (!storage) return { ok: false, reason: "unavailable" };
  let failure: unknown;
  try {
    let layout = layouts.get(storage);
    if (!layout) {
      layout = readStored(storage).layout;
      layouts.set(storage, layout);
    }
    if (!layout.swept) removeKeys(storage, strayParts(storage, layout));
    const budgets = [Infinity, SPLIT_STEP_CHARS, 0];
    for (const budget of layout.inline ? budgets.slice(1) : budgets) {
      try {
        const next = storeBeside(planWrite(record, storage, layout, budget), storage, layout);
        layouts.set(storage, next);
        return written(storage, next.bytes);
      } catch (err) {
        failure = err;
        if (!isQuotaError(err)) break;
      }
    }
    if (options.replace && isQuotaError(failure)) {
      for (const budget of budgets) {
        let next: StoredLayout | undefined;
        try {
          next = storeFreeingFirst(planWrite(record, storage, layout, budget), storage, layout);
        } catch (err) {
          // What is stored may differ from what this page knows of it: read it again on the next write.
          layouts.delete(storage);
          failure = err;
          break;
        }
        if (next) {
          layouts.set(storage, next);
          return written(storage, next.bytes);
        }
      }
    }
  } catch (err) {
    failure = err;
  }
  return { ok: false, reason: isQuotaError(failure) ? "quota" : "unavailable" };
}

function written(storage: Storage, bytes: Map<string, number>): ProgressWrite {
  let chars = 0;
  for (const n of bytes.values()) chars += n;
  let share = 0;
  try {
    share = storageBytesUsed(storage, bytes) / STORAGE_QUOTA_BYTES;
  } catch {
    // The record is written; how full the storage is stays unknown.
  }
  return { ok: true, share, chars };
}

/** Writes the record; false when the storage refused it (full or unavailable). */
export function saveProgress(record: ProgressStore, storage: Storage | undefined = pageStorage()): boolean {
  return writeProgress(record, storage).ok;
}

/** Characters the stored record takes (the key and its parts). */
export function storedProgressChars(storage: Storage | undefined = pageStorage()): number {
  if (!storage) return 0;
  try {
    const known = layouts.get(storage);
    if (known) {
      let chars = 0;
      for (const n of known.bytes.values()) chars += n;
      return chars;
    }
    let chars = 0;
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key !== null && isProgressKey(key)) chars += storage.getItem(key)?.length ?? 0;
    }
    return chars;
  } catch {
    return 0;
  }
}
