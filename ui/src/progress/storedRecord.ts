// The progress record as local storage holds it. The record lives under
// PROGRESS_KEY, split so that a change writes what changed and not the
// whole history: every attempt is a part of its own, the answer records
// sit in parts of EVIDENCE_PART_SIZE each, an index part lists them, and
// the key itself holds the small fields, the newest answer records and the
// index's name.
// A part's name carries a digest of its text, and a part is never changed
// once written: a write stores its new parts first and the key last, then
// drops the parts the key no longer names, so a write cut off at any point
// leaves the key naming parts that are all there. A write short of room
// for its changed parts (clearing, deleting, near a full store) keeps the
// records it takes out in the parts that hold them, which the index marks
// as left out, and needs room for the index alone; its parts are stored
// again without them by a later write with room. A write that replaces
// the record (an overwriting restore) and has no room beside it folds the
// old record into the key first and replaces it there in one write
// (storeFolding).
// A record stored whole under the key (as earlier versions wrote it) loads
// as it is and is split by the writes after it.
// Should the index a key names never reach the disk, the key leads back to a
// whole record: a write that only adds names the index before it (`prev`)
// and keeps in the key what that index lacks; any other write keeps the key's
// text before it (`was`) and the parts that text names until the next write.
// A write refused for room that also removes records stores the removal alone
// first, so that a clear frees room at once. The top of the quota is kept for
// mock exams (STORAGE_RESERVE_BYTES).
import type { Paper } from "../bank/types";
import { compactPaper, restoreQuestionTexts } from "./compact";
import { EvidenceEncoder, decodeAttempt, decodeCompactEvidence, encodeAttempt, encodeEvidence } from "./partCodec";
import { emptyProgress, type AttemptRecord, type EvidenceRecord, type PracticeSpeed, type ProgressStore, type RunMode } from "./types";

export const PROGRESS_KEY = "zorvik_pilot_progress_v1";
/** Every part of the record is stored under a key that starts with this. */
export const PROGRESS_PART_PREFIX = `${PROGRESS_KEY}.`;
/**
 * Answer records per evidence part: at least the first, about the second on
 * average, at most the third (see partEnd). The newest ones, those after the
 * last cut, stay in the key itself.
 */
export const EVIDENCE_PART_MIN = 64;
export const EVIDENCE_PART_AVERAGE = 256;
export const EVIDENCE_PART_MAX = 1024;

/**
 * The local-storage quota of the page's origin, shared by every key. The
 * web view counts a string stored in 8-bit form one byte a character and
 * any other string two bytes a character.
 */
export const STORAGE_QUOTA_BYTES = 5 * 1024 * 1024;
/** The share of the quota in use from which the learner is asked to make room. */
export const STORAGE_WARN_SHARE = 0.8;
/**
 * Room at the top of the quota that only a mock exam uses: its paused copy,
 * which follows every answer, and its handed-in result with the copy kept
 * until the result is written (a 300-question exam takes some 60 KB of it at
 * most). A write that would leave less free is refused unless it hands in a
 * result (WriteOptions.useReserve) or makes the storage smaller, so that a
 * learner who studies on past the warning still has room for the next exam.
 */
export const STORAGE_RESERVE_BYTES = 128 * 1024;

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
 * the case without an index. `prev` names the index the write before named,
 * kept as the way back should the named one never reach the disk: while the
 * index only adds a few parts to it, `evidence` holds every answer record after
 * the parts `prev` lists (the first `skip` of them are in the named index's
 * parts too) and `fresh` names the attempt parts `prev` does not list, so
 * that read with `prev` the record loses nothing.
 */
type StoredHead = Omit<ProgressStore, "attempts" | "evidence"> & {
  parts?: string;
  prev?: string;
  skip?: number;
  fresh?: string[];
  /** Plain records (earlier versions) or their compact form. */
  evidence: unknown;
  attempts?: unknown[];
  /** Set when every part is written again, so that the key's text differs from what the storage may hold in memory only. */
  w?: number;
  /**
   * The key's text before a write whose index does more than add to the one
   * before, without its own `was`: read when the named index is missing.
   */
  was?: string;
};

/** The index part: the names of the other parts, in the record's order, and the count of indexes written before. */
interface StoredIndex {
  attemptParts: string[];
  evidenceParts: string[];
  n?: number;
  /**
   * For each evidence part, beside it, the records of it that the record
   * holds when not all of them (keepText), else "": a write short of room
   * takes records out of stored parts this way instead of writing them anew.
   */
  keep?: string[];
}

interface EvidencePart {
  key: string;
  /** The records of the part that the record holds. */
  items: readonly EvidenceRecord[];
  /** Every record the part stores. */
  all: readonly EvidenceRecord[];
  /** Which of them the record holds, when not all (keepText). */
  keep?: string;
  /** Stored in the compact form (a part in the earlier plain form is written again when there is room). */
  compact: boolean;
}

/** Positions of a part's records as ranges in base 36, "from-to" (inclusive), "," between. */
function keepText(positions: readonly number[]): string {
  const ranges: string[] = [];
  for (let i = 0; i < positions.length; ) {
    let j = i;
    while (j + 1 < positions.length && positions[j + 1] === positions[j]! + 1) j++;
    ranges.push(`${positions[i]!.toString(36)}-${positions[j]!.toString(36)}`);
    i = j + 1;
  }
  return ranges.join(",");
}

/** The positions keepText wrote, rising and within a part of `size` records; undefined when damaged. */
function keptPositions(text: string, size: number): number[] | undefined {
  const out: number[] = [];
  for (const range of text.split(",")) {
    const m = /^([0-9a-z]+)-([0-9a-z]+)$/.exec(range);
    if (!m) return undefined;
    const from = parseInt(m[1]!, 36);
    const to = parseInt(m[2]!, 36);
    if (!(from <= to && to < size) || (out.length > 0 && from <= out.at(-1)!)) return undefined;
    for (let i = from; i <= to; i++) out.push(i);
  }
  return out;
}

/** What this page knows a storage holds: which parts the key names, their sizes, and which records they hold. */
interface StoredLayout {
  /** Bytes of the key and of every part it names (and of the index kept before), by key. */
  bytes: Map<string, number>;
  /** The part that held each attempt object written or read (kept from write to write; a part counts only while `bytes` names it). */
  attemptPart: WeakMap<AttemptRecord, string>;
  /** Attempt parts in the earlier plain form. */
  plainAttempts: Set<string>;
  /** The evidence parts the key names, in order, with the answer records each holds. */
  evidence: EvidencePart[];
  /** The index part, the names it lists and its count, when the key names one. */
  index?: { key: string; names: readonly string[]; n: number; keep: string };
  /** The index the write before named, kept beside the current one, and the parts it lists. */
  prev?: string;
  prevParts?: { attemptParts: readonly string[]; evidenceParts: readonly string[]; kept: boolean };
  /** The key itself still holds attempts, or a full part's worth of answer records. */
  inline: boolean;
  /** Parts the key does not name (left by a write that was cut off) are known to be gone. */
  swept: boolean;
  /**
   * A part the key named was missing when the record was read: parts the
   * key does not name are left alone, whatever they hold, until a record
   * reads whole.
   */
  incomplete: boolean;
  /** What is stored may not have reached the disk: the next write stores every part again. */
  forgotten: boolean;
  /** The next write marks the key's text so that it differs from the one stored. */
  markKey?: boolean;
  /**
   * The answer list this layout was written from, as long as it was then,
   * and where its parts ended. An answer list only ever grows at its end
   * while the same list (store.ts appends in place), so a write of the same
   * list finds the parts where they were without comparing every record.
   */
  planned?: { list: readonly EvidenceRecord[]; length: number; partsEnd: number };
  /**
   * Parts kept only for the text the key keeps of the write before (`was`):
   * the next write drops them.
   */
  retired?: Set<string>;
  /** The key's answer records, encoded: a list that grew encodes only what was added. */
  tail?: { list: readonly EvidenceRecord[]; from: number; encoder: EvidenceEncoder };
}

const layouts = new WeakMap<Storage, StoredLayout>();
/** The record each storage holds, as this page last read or wrote it. */
const storedRecords = new WeakMap<Storage, ProgressStore>();

function newLayout(attemptPart = new WeakMap<AttemptRecord, string>()): StoredLayout {
  return { bytes: new Map(), attemptPart, plainAttempts: new Set(), evidence: [], inline: false, swept: false, incomplete: false, forgotten: false };
}

/** An index's keep list as one text, to tell whether two indexes keep the same records. */
const keepSignature = (value: unknown): string => (Array.isArray(value) && value.some((k) => typeof k === "string" && k !== "") ? JSON.stringify(value) : "");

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

const INDEX_PREFIX = `${PROGRESS_PART_PREFIX}i.`;

/** Answer records in either stored form; undefined when damaged. */
function readEvidence(value: unknown): { items: EvidenceRecord[]; compact: boolean } | undefined {
  if (Array.isArray(value)) return { items: value.filter(validEvidence), compact: false };
  const items = decodeCompactEvidence(value);
  return items && { items, compact: true };
}

/** An attempt in either stored form, when it has what the screens read. */
function readAttempt(value: unknown): AttemptRecord | undefined {
  const item = decodeAttempt(value);
  return validAttempt(item) ? withQuestionTexts(item) : undefined;
}

/**
 * The index to read: the one the key names, or, when that one is gone or
 * damaged (a write whose index never reached the disk), the one the write
 * before named. The parts it lists that are still there are read.
 */
function findIndex(storage: Storage, head: Record<string, unknown>): { key: string; text: string; index: Record<string, unknown> } | undefined {
  for (const key of [head.parts, head.prev]) {
    if (typeof key !== "string" || !key.startsWith(INDEX_PREFIX)) continue;
    const text = storage.getItem(key);
    const index = parseJson(text);
    if (text !== null && isObject(index)) return { key, text, index };
  }
  return undefined;
}

/** Reads the record and learns the layout it is stored in. */
function readStored(storage: Storage): { record: ProgressStore; layout: StoredLayout } {
  const layout = newLayout();
  const text = storage.getItem(PROGRESS_KEY);
  const keyRecord = parseJson(text);
  if (text === null || !isObject(keyRecord)) return { record: emptyProgress(), layout };
  let raw: Record<string, unknown> = keyRecord;
  layout.bytes.set(PROGRESS_KEY, storedBytes(text));
  let found = findIndex(storage, raw);
  if (raw.parts !== undefined && found?.key !== raw.parts && typeof raw.was === "string") {
    // The named index is missing and the key kept the text it replaced: the record before is read.
    const before = parseJson(raw.was);
    if (isObject(before)) {
      layout.incomplete = true;
      raw = before;
      found = findIndex(storage, raw);
    }
  }
  if (raw.parts !== undefined && found?.key !== raw.parts) layout.incomplete = true;
  const listed = found?.index ?? {};
  if (found) {
    layout.bytes.set(found.key, storedBytes(found.text));
    const n = isFiniteNumber(found.index.n) ? found.index.n : 0;
    layout.index = { key: found.key, names: [...partNames(found.index.attemptParts), ...partNames(found.index.evidenceParts)], n, keep: keepSignature(found.index.keep) };
  }
  const prevText = typeof raw.prev === "string" && raw.prev !== found?.key ? storage.getItem(raw.prev) : null;
  const prevIndex = parseJson(prevText);
  if (prevText !== null && isObject(prevIndex)) {
    layout.prev = raw.prev as string;
    layout.bytes.set(layout.prev, storedBytes(prevText));
    layout.prevParts = { attemptParts: partNames(prevIndex.attemptParts), evidenceParts: partNames(prevIndex.evidenceParts), kept: keepSignature(prevIndex.keep) !== "" };
  }
  const readWithPrev = found !== undefined && found.key === raw.prev && raw.parts !== raw.prev;
  const attempts: AttemptRecord[] = [];
  const freshAttempts = readWithPrev ? partNames(raw.fresh).filter((key) => storage.getItem(key) !== null) : [];
  for (const key of [...freshAttempts, ...partNames(listed.attemptParts)]) {
    const part = storage.getItem(key);
    const attempt = readAttempt(parseJson(part));
    // A part that is gone or damaged loses that attempt only.
    if (part === null || !attempt) {
      layout.incomplete = true;
      continue;
    }
    attempts.push(attempt);
    layout.attemptPart.set(attempt, key);
    if (!part.includes('"qp":')) layout.plainAttempts.add(key);
    layout.bytes.set(key, storedBytes(part));
  }
  const evidence: EvidenceRecord[] = [];
  const evidenceNames: unknown[] = Array.isArray(listed.evidenceParts) ? listed.evidenceParts : [];
  const keeps: unknown[] = Array.isArray(listed.keep) ? listed.keep : [];
  evidenceNames.forEach((key, i) => {
    if (typeof key !== "string" || !key.startsWith(PROGRESS_PART_PREFIX)) return;
    const part = storage.getItem(key);
    const read = readEvidence(parseJson(part));
    const keep = typeof keeps[i] === "string" && keeps[i] !== "" ? (keeps[i] as string) : undefined;
    const positions = read && keep !== undefined ? keptPositions(keep, read.items.length) : undefined;
    if (part === null || !read || (keep !== undefined && !positions)) {
      layout.incomplete = true;
      return;
    }
    const items = positions ? positions.map((j) => read.items[j]!) : read.items;
    for (const e of items) evidence.push(e);
    layout.evidence.push({ key, items, all: read.items, keep, compact: read.compact });
    layout.bytes.set(key, storedBytes(part));
  });
  const rest = normalizeProgress({ ...raw, evidence: [], attempts: [] });
  const skip = !readWithPrev && isFiniteNumber(raw.skip) && raw.skip > 0 ? raw.skip : 0;
  const inlineEvidence = (readEvidence(raw.evidence)?.items ?? []).slice(skip);
  const inlineAttempts: AttemptRecord[] = [];
  if (Array.isArray(raw.attempts)) {
    for (const item of raw.attempts) {
      const attempt = readAttempt(item);
      if (attempt) inlineAttempts.push(attempt);
    }
  }
  layout.inline = inlineAttempts.length > 0 || inlineEvidence.length >= EVIDENCE_PART_MAX;
  return { record: { ...rest, evidence: [...evidence, ...inlineEvidence], attempts: [...attempts, ...inlineAttempts] }, layout };
}

// The record loadProgress read last, with the layout it read it in.
let lastRead: { layout: StoredLayout; record: ProgressStore } | undefined;

export function loadProgress(storage: Storage | undefined = pageStorage()): ProgressStore {
  if (!storage) return emptyProgress();
  try {
    const { record, layout } = readStored(storage);
    layouts.set(storage, layout);
    storedRecords.set(storage, record);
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

/**
 * Takes what this page knows is stored as unsure: the storage may hold in
 * memory what never reached the disk (the web view's storage takes a write
 * and fails later, quietly, on a full disk). The next write stores every
 * part the key names again, under new names, so that each reaches the disk.
 */
export function forgetStoredLayout(storage: Storage | undefined = pageStorage()): void {
  const layout = storage && layouts.get(storage);
  if (layout) layout.forgotten = true;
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
export type ProgressWrite =
  | { ok: true; share: number; chars: number }
  | { ok: false; reason: "quota" | "unavailable" }
  /** Refused for room, but what the change removes was stored alone first: the storage now holds `removed`. */
  | { ok: false; reason: "quota"; removed: ProgressStore }
  /** Not written: it adds parts and the writer asked to hold such a write (WriteOptions.holdNewParts). */
  | { ok: false; reason: "held" };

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

/** A stored part's records are those of the list from `start` on. */
function startsAt(items: readonly EvidenceRecord[], list: readonly EvidenceRecord[], start: number): boolean {
  if (start + items.length > list.length) return false;
  for (let i = 0; i < items.length; i++) if (items[i] !== list[start + i]) return false;
  return true;
}

/**
 * Where answer records are cut into parts: after a record whose own fields
 * hash to a mark (one in EVIDENCE_PART_AVERAGE), once a part has at least
 * EVIDENCE_PART_MIN records, and after EVIDENCE_PART_MAX records at most. A
 * cut depends on the records around it only, not on their place in the
 * list, so removing or adding records changes the parts that hold them and
 * leaves the others as they are stored.
 */
const cutMarks = new WeakMap<EvidenceRecord, boolean>();
function endsPart(e: EvidenceRecord): boolean {
  let mark = cutMarks.get(e);
  if (mark === undefined) {
    mark = parseInt(digest(`${e.questionId}\u0000${e.runId}\u0000${e.sequence}`), 36) % EVIDENCE_PART_AVERAGE === 0;
    cutMarks.set(e, mark);
  }
  return mark;
}

/** The end of the part that starts at `start`, when the records after it complete one. */
function partEnd(list: readonly EvidenceRecord[], start: number): number | undefined {
  const last = Math.min(list.length, start + EVIDENCE_PART_MAX);
  for (let i = start + EVIDENCE_PART_MIN - 1; i < last; i++) if (endsPart(list[i]!)) return i + 1;
  return last === start + EVIDENCE_PART_MAX ? last : undefined;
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
  /** The parts of attempts written anew, learnt by the layout once the write is made. */
  assign: [AttemptRecord, string][];
  head: string;
  next: StoredLayout;
}

const attemptText = (attempt: AttemptRecord) => storedJson(encodeAttempt(storedAttempt(attempt)));

/**
 * Works out one write: the parts not stored yet, at most `budget` characters
 * of them (whatever does not fit stays in the key), and the key naming them.
 * `keepPrevious`: the index the key names now stays, as the way back.
 */
function planWrite(record: ProgressStore, storage: Storage, old: StoredLayout, budget: number, keepPrevious = true, keepInParts = false): WritePlan {
  const next = newLayout(old.attemptPart);
  const parts: { key: string; text: string }[] = [];
  const assign: [AttemptRecord, string][] = [];
  const planned = new Map<string, string>();
  const fresh = old.forgotten;
  let room = budget;
  const storedText = (key: string) => planned.get(key) ?? storage.getItem(key);
  // A new part under an unused name; a name already stored with the same text is that part (unless every part is written anew).
  const put = (name: string, text: string): string => {
    let key = name;
    for (let stored = storedText(key); fresh || stored !== text; stored = storedText(key)) {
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
  const reusable = (key: string | undefined): key is string => key !== undefined && old.bytes.has(key) && !fresh;
  const attemptParts: string[] = [];
  for (const attempt of record.attempts) {
    let key = old.attemptPart.get(attempt);
    const stored = reusable(key);
    if (stored && (!old.plainAttempts.has(key!) || room <= 0)) {
      next.bytes.set(key!, old.bytes.get(key!)!);
      if (old.plainAttempts.has(key!)) next.plainAttempts.add(key!);
    } else if (room > 0) {
      const text = attemptText(attempt);
      key = put(`${PROGRESS_PART_PREFIX}a.${attempt.id}.${digest(text)}`, text);
      assign.push([attempt, key]);
    } else {
      break;
    }
    attemptParts.push(key!);
  }
  const list = record.evidence;
  let inlineFrom = 0;
  // The same list, grown at its end since the last write: its parts are all still stored as they were.
  const lastPlan = old.planned;
  const grown = !fresh && lastPlan !== undefined && lastPlan.list === list && lastPlan.length <= list.length && old.evidence.every((p) => p.compact && p.keep === undefined);
  if (grown) {
    for (const part of old.evidence) {
      next.bytes.set(part.key, old.bytes.get(part.key) ?? 0);
      next.evidence.push(part);
    }
    inlineFrom = lastPlan.partsEnd;
  }
  // Stored evidence parts by their first record: a part still stored is found where its records start.
  const byFirst = new Map<EvidenceRecord, EvidencePart>();
  if (!fresh && !grown) for (const part of old.evidence) if (part.items.length > 0) byFirst.set(part.items[0]!, part);
  // Where each record of the stored parts is, for a write that keeps records in the parts that hold them.
  let where: Map<EvidenceRecord, { part: EvidencePart; at: number }> | undefined;
  while (inlineFrom < list.length) {
    const before = byFirst.get(list[inlineFrom]!);
    const matches = before !== undefined && startsAt(before.items, list, inlineFrom);
    if (matches && ((before.compact && before.keep === undefined) || room <= 0 || keepInParts)) {
      next.bytes.set(before.key, old.bytes.get(before.key) ?? 0);
      next.evidence.push(before);
      inlineFrom += before.items.length;
      continue;
    }
    if (keepInParts && !fresh) {
      if (!where) {
        where = new Map();
        for (const part of old.evidence) part.all.forEach((e, at) => where!.set(e, { part, at }));
      }
      const hit = where.get(list[inlineFrom]!);
      if (hit) {
        // The part from this record on, without the records the list no longer holds there.
        const { part } = hit;
        const kept: number[] = [];
        let i = inlineFrom;
        for (let j = hit.at; j < part.all.length && i < list.length; j++) {
          if (part.all[j] === list[i]) {
            kept.push(j);
            i++;
          }
        }
        const keep = kept.length === part.all.length ? undefined : keepText(kept);
        next.bytes.set(part.key, old.bytes.get(part.key) ?? 0);
        next.evidence.push({ key: part.key, items: list.slice(inlineFrom, i), all: part.all, keep, compact: part.compact });
        inlineFrom = i;
        continue;
      }
    }
    const end = partEnd(list, inlineFrom);
    if (end === undefined || room <= 0) break;
    const items = list.slice(inlineFrom, end);
    const text = storedJson(encodeEvidence(items));
    next.evidence.push({ key: put(`${PROGRESS_PART_PREFIX}e.${digest(text)}`, text), items, all: items, compact: !text.startsWith("[") });
    inlineFrom = end;
  }
  const evidenceParts = next.evidence.map((p) => p.key);
  const names = [...attemptParts, ...evidenceParts];
  const keepList = next.evidence.map((p) => p.keep ?? "");
  const keep = keepSignature(keepList);
  if (old.index && !fresh && sameItems(old.index.names, names) && old.index.keep === keep) {
    next.index = old.index;
    next.bytes.set(old.index.key, old.bytes.get(old.index.key) ?? 0);
    next.prev = old.prev;
  } else if (names.length > 0) {
    const n = (old.index?.n ?? 0) + 1;
    const index: StoredIndex = { attemptParts, evidenceParts, n };
    if (keep !== "") index.keep = keepList;
    const text = storedJson(index);
    next.index = { key: put(`${INDEX_PREFIX}${digest(text)}`, text), names, n, keep };
    if (keepPrevious && old.index && old.index.key !== next.index.key) next.prev = old.index.key;
  }
  if (next.prev !== undefined) next.bytes.set(next.prev, old.bytes.get(next.prev) ?? 0);
  if (next.prev !== undefined && next.prev === old.prev) next.prevParts = old.prevParts;
  else if (next.prev !== undefined && old.index) {
    const evidenceKeys = new Set(old.evidence.map((p) => p.key));
    next.prevParts = { attemptParts: old.index.names.filter((k) => !evidenceKeys.has(k)), evidenceParts: old.evidence.map((p) => p.key), kept: old.index.keep !== "" };
  }
  // While the named index only adds to the one before, the key keeps what the added parts hold.
  let tailFrom = inlineFrom;
  let added: string[] | undefined;
  const before = next.prevParts;
  // Records kept in part of a part are counted differently by the two indexes: the key then keeps the newest only.
  const kept = keep !== "" || before?.kept === true;
  const attemptNames = new Set(attemptParts);
  if (before && !kept && before.attemptParts.every((key) => attemptNames.has(key)) && before.evidenceParts.every((key, i) => next.evidence[i]?.key === key)) {
    let from = 0;
    for (let i = 0; i < before.evidenceParts.length; i++) from += next.evidence[i]!.items.length;
    // A write that added many records at once (an upgrade, a large merge) keeps the key small instead.
    if (list.length - from <= 2 * EVIDENCE_PART_MAX) {
      tailFrom = from;
      const known = new Set(before.attemptParts);
      added = attemptParts.filter((key) => !known.has(key));
    }
  }
  // A new index that does more than add to the one before (a clear, a delete, a reset, a merge):
  // read with the index before, the key would give a record that never was. The key keeps the
  // text it replaces instead, and every part that text names stays until the next write, so that
  // should the new index never reach the disk the record before is read whole.
  let was: string | undefined;
  if (next.prev !== undefined && next.prev !== old.prev && added === undefined) {
    next.bytes.delete(next.prev);
    next.prev = undefined;
    next.prevParts = undefined;
    const oldHead = parseJson(storage.getItem(PROGRESS_KEY));
    if (isObject(oldHead)) {
      delete oldHead.was;
      was = storedJson(oldHead);
      next.retired = new Set();
      for (const [key, bytes] of old.bytes) {
        if (key === PROGRESS_KEY || next.bytes.has(key) || old.retired?.has(key)) continue;
        next.bytes.set(key, bytes);
        next.retired.add(key);
      }
    }
  }
  next.planned = { list, length: list.length, partsEnd: inlineFrom };
  next.tail = tailEncoder(list, tailFrom, old.tail);
  const head: StoredHead = {
    evidence: next.tail ? next.tail.encoder.result() : encodeEvidence(list.slice(tailFrom)),
    favorites: record.favorites,
    reviewed: record.reviewed,
    resetAt: record.resetAt,
    lastPracticePos: record.lastPracticePos,
    practiceSpeedByExam: record.practiceSpeedByExam,
    abandonedMockIds: record.abandonedMockIds,
    sequence: record.sequence,
  };
  if (inlineFrom > tailFrom) head.skip = inlineFrom - tailFrom;
  if (added?.length) head.fresh = added;
  if (next.index) head.parts = next.index.key;
  if (next.prev !== undefined) head.prev = next.prev;
  if (was !== undefined) head.was = was;
  if (attemptParts.length < record.attempts.length) head.attempts = record.attempts.slice(attemptParts.length).map((a) => encodeAttempt(storedAttempt(a)));
  if (fresh || old.markKey) head.w = (next.index?.n ?? 0) + Math.floor(Math.random() * 1e9);
  const text = storedJson(head);
  next.bytes.set(PROGRESS_KEY, text.length);
  next.inline = head.attempts !== undefined || list.length - inlineFrom >= EVIDENCE_PART_MAX;
  return { parts, assign, head: text, next };
}

/**
 * The key's answer records (those of `list` from `from` on) encoded, going on
 * from the encoder of the write before when the list only grew since;
 * undefined when the compact form cannot carry them.
 */
function tailEncoder(list: readonly EvidenceRecord[], from: number, before: StoredLayout["tail"]): StoredLayout["tail"] {
  const known = before !== undefined && before.list === list && before.from === from && from + before.encoder.count <= list.length;
  const encoder = known ? before.encoder.copy() : new EvidenceEncoder();
  for (let i = from + encoder.count; i < list.length; i++) if (!encoder.add(list[i]!)) return undefined;
  return { list, from, encoder };
}

/** Stores the planned parts, listing each in `added` once stored, then the key. */
function storePlanned(plan: WritePlan, storage: Storage, added: string[]): void {
  for (const { key, text } of plan.parts) {
    storage.setItem(key, text);
    added.push(key);
  }
  storage.setItem(PROGRESS_KEY, plan.head);
}

/** The layout after a planned write that was made. */
function made(plan: WritePlan): StoredLayout {
  for (const [attempt, key] of plan.assign) plan.next.attemptPart.set(attempt, key);
  return plan.next;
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
  plan.next.incomplete = old.incomplete;
  return made(plan);
}

/** The stored parts of a record in the order a fold takes them back into the key (from the last). */
function partsInOrder(record: ProgressStore, layout: StoredLayout): string[] {
  const attempts: string[] = [];
  for (const attempt of record.attempts) {
    const key = layout.attemptPart.get(attempt);
    if (key === undefined || !layout.bytes.has(key)) break;
    attempts.push(key);
  }
  return [...attempts, ...layout.evidence.map((p) => p.key)];
}

/**
 * A layout that knows only the first `count` of `order`'s parts as stored: a
 * write planned on it (with no budget for new parts) keeps those parts and
 * holds the rest of the record in the key.
 */
function keepingFirst(layout: StoredLayout, order: readonly string[], count: number, index: StoredLayout["index"]): StoredLayout {
  const out = newLayout(layout.attemptPart);
  const attemptCount = order.length - layout.evidence.length;
  for (const key of order.slice(0, count)) {
    out.bytes.set(key, layout.bytes.get(key) ?? 0);
    if (layout.plainAttempts.has(key)) out.plainAttempts.add(key);
  }
  out.evidence = layout.evidence.slice(0, Math.max(0, count - attemptCount));
  out.index = index;
  return out;
}

/**
 * Stores a write that replaces the record (an overwriting restore) when the
 * new record does not fit beside the stored one. The stored record is first
 * folded into the key, a few parts a write: each write stores an index that
 * lists fewer parts and a key that holds what the parts left out held, then
 * drops those parts, so that each needs room for the parts it folds only and
 * leaves the stored record whole. Once the key holds the whole record, one
 * write of the key replaces it with the new record, whose parts are stored
 * beside it first as far as the room allows (the writes after it split the
 * rest, as they split a record stored whole by earlier versions). Cut off at
 * any point, the storage holds the old record or the new one.
 * Undefined when the new record does not fit the storage even alone, with
 * nothing changed. Refused by the storage on the way (its count differs from
 * ours), it throws what the storage threw: the stored record is the old one,
 * folded in part.
 */
function storeFolding(record: ProgressStore, storage: Storage): StoredLayout | undefined {
  const read = readStored(storage);
  const source = read.layout;
  let layout = source;
  if (!layout.incomplete) removeKeys(storage, strayParts(storage, layout));
  let others = 0;
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key !== null && !isProgressKey(key)) others += storedBytes(key) + storedBytes(storage.getItem(key) ?? "");
  }
  // The new record in the key alone is the most the last write needs.
  const alone = planWrite(record, storage, newLayout(), 0, false);
  if (others + storedBytes(PROGRESS_KEY) + storedBytes(alone.head) > STORAGE_QUOTA_BYTES) return undefined;
  const order = partsInOrder(read.record, source);
  // Room an index and a key of a few more fields may take beyond the parts they fold.
  const slack = 4096;
  for (let kept = order.length; kept > 0; ) {
    let free = STORAGE_QUOTA_BYTES - bytesInUse(storage, layout.bytes) - slack;
    let fold = 0;
    while (fold < kept) {
      const key = order[kept - fold - 1]!;
      const bytes = key.length + (source.bytes.get(key) ?? 0);
      if (fold > 0 && bytes > free) break;
      free -= bytes;
      fold++;
    }
    for (;;) {
      try {
        layout = storeBeside(planWrite(read.record, storage, keepingFirst(source, order, kept - fold, layout.index), 0, false), storage, layout);
        break;
      } catch (err) {
        if (!isQuotaError(err) || fold === 1) throw err;
        fold = Math.ceil(fold / 2);
      }
    }
    kept -= fold;
  }
  // The key holds the whole old record: the new one's parts beside it, then the key.
  const room = STORAGE_QUOTA_BYTES - bytesInUse(storage, layout.bytes) - slack;
  let failure: unknown;
  for (const budget of [Math.floor(room / 2), Math.floor(room / 8), 0]) {
    if (budget < 0) continue;
    try {
      return storeBeside(planWrite(record, storage, layout, budget, false), storage, layout);
    } catch (err) {
      if (!isQuotaError(err)) throw err;
      failure = err;
    }
  }
  throw failure;
}

/** How a write is made. */
export interface WriteOptions {
  /**
   * The record replaces the stored one (an overwriting restore, whose source
   * file is still on disk). When it does not fit beside the stored record,
   * the stored record is folded into the key before it is replaced there.
   */
  replace?: boolean;
  /**
   * Nothing is written when the write would store a new part (a hand-in, a
   * filled part of answer records, a write after the layout was forgotten):
   * the writer first makes sure the disk has room for it.
   */
  holdNewParts?: boolean;
  /** The write hands in a mock exam's result: it may use the room kept for exams. */
  useReserve?: boolean;
}

/**
 * Writes the record and says how it went. When the parts do not fit beside
 * what is stored, the record is split in steps (the key itself is replaced
 * in one write, which needs room for the difference only); a record that is
 * being split goes on by one step a write. A write that replaces the record
 * and does not fit beside it in any of these ways folds the stored record
 * into the key first and replaces it there (storeFolding).
 */
export function writeProgress(record: ProgressStore, storage: Storage | undefined = pageStorage(), options: WriteOptions = {}): ProgressWrite {
  if (!storage) return { ok: false, reason: "unavailable" };
  const write = writeRecord(record, storage, options);
  if (write.ok) {
    storedRecords.set(storage, record);
    return write;
  }
  if (write.reason !== "quota" || options.replace) return write;
  // Refused for room: what the change removes is written alone first, freeing room at once (a
  // clear beside a result that waits for room), and the whole change is tried again after it.
  const base = storedRecords.get(storage);
  const removal = base && removalOf(base, record);
  if (!removal) return write;
  const layout = layouts.get(storage);
  let next: StoredLayout | undefined;
  try {
    next = layout && storeRemoval(removal, storage, layout);
  } catch {
    layouts.delete(storage);
    storedRecords.delete(storage);
  }
  if (!next) return write;
  layouts.set(storage, next);
  storedRecords.set(storage, removal);
  if (removal === record) return written(storage, next.bytes);
  const again = writeRecord(record, storage, options);
  if (again.ok) {
    storedRecords.set(storage, record);
    return again;
  }
  return again.reason === "quota" ? { ok: false, reason: "quota", removed: removal } : again;
}

/** Identity of an answer record across copies of the record (a merge or a backup makes new objects). */
const evidenceId = (e: EvidenceRecord) => `${e.questionId}\u0000${e.runId}\u0000${e.sequence}\u0000${String(e.value)}`;

/** Identity of an attempt across copies: its id alone may be given again to another attempt (a restore). */
const attemptId = (a: AttemptRecord) => `${a.id}\u0000${a.at}\u0000${a.paper.id}\u0000${a.mode}`;

/**
 * The stored record with only what `next` removes taken out (attempts by id,
 * answer records by their fields) and `next`'s small fields but for the
 * counter, which stays with the answer records it counted: undefined when
 * `next` removes nothing; `next` itself when it only removes.
 */
function removalOf(base: ProgressStore, next: ProgressStore): ProgressStore | undefined {
  const attemptIds = new Set(next.attempts.map(attemptId));
  const attempts = base.attempts.filter((a) => attemptIds.has(attemptId(a)));
  const evidenceIds = new Set(next.evidence.map(evidenceId));
  const evidence = base.evidence.filter((e) => evidenceIds.has(evidenceId(e)));
  if (attempts.length === base.attempts.length && evidence.length === base.evidence.length) return undefined;
  if (attempts.length === next.attempts.length && evidence.length === next.evidence.length) return next;
  return { ...next, attempts, evidence, sequence: base.sequence };
}

/**
 * Stores a write that only removes, in the order that frees room first when
 * it does not fit: the stored records it takes out stay in the parts that
 * hold them (marked as left out), so it adds only an index and the key; when
 * even that does not fit, the index kept from the write before goes first
 * (the key names the current one, so a cut leaves the record before), then
 * the parts the removal drops (a cut then leaves the record before without
 * those attempts, which the learner asked to remove). Undefined when it does
 * not fit even so, with what was dropped put back.
 */
function storeRemoval(record: ProgressStore, storage: Storage, old: StoredLayout): StoredLayout | undefined {
  const plan = planWrite(record, storage, old, 0, false, true);
  if (plan.parts.some(({ key }) => !key.startsWith(INDEX_PREFIX))) return undefined;
  const dropped = new Map<string, string>();
  const drop = (keys: Iterable<string>) => {
    for (const key of keys) {
      const text = storage.getItem(key);
      if (text === null || plan.next.bytes.has(key)) continue;
      storage.removeItem(key);
      dropped.set(key, text);
    }
  };
  const steps: (() => void)[] = [
    () => undefined,
    () => drop(old.prev !== undefined ? [old.prev] : []),
    () => drop([...old.bytes.keys()].filter((key) => key !== PROGRESS_KEY && key !== old.index?.key)),
  ];
  for (const step of steps) {
    step();
    try {
      return storeBeside(plan, storage, old);
    } catch (err) {
      if (!isQuotaError(err)) break;
    }
  }
  for (const [key, text] of dropped) {
    try {
      storage.setItem(key, text);
    } catch {
      // Lost with the room it needs; the next write reads the storage afresh.
    }
  }
  return undefined;
}

/** Bytes in use before a planned write and once it is made. */
function usageOf(plan: WritePlan, storage: Storage, old: StoredLayout): { before: number; after: number } {
  const before = bytesInUse(storage, old.bytes);
  let after = before;
  for (const { key, text } of plan.parts) after += key.length + text.length;
  const oldHead = old.bytes.get(PROGRESS_KEY);
  after += plan.head.length - (oldHead === undefined ? -PROGRESS_KEY.length : oldHead);
  for (const [key, bytes] of old.bytes) if (!plan.next.bytes.has(key)) after -= key.length + bytes;
  return { before, after };
}

/** Refuses a write that would eat into the room kept for exams, as the storage refuses one over its quota. */
function checkReserve(plan: WritePlan, storage: Storage, old: StoredLayout, options: WriteOptions): void {
  if (options.useReserve) return;
  const { before, after } = usageOf(plan, storage, old);
  if (after > STORAGE_QUOTA_BYTES - STORAGE_RESERVE_BYTES && after >= before) throw new DOMException("the room kept for exams", "QuotaExceededError");
}

function writeRecord(record: ProgressStore, storage: Storage, options: WriteOptions): ProgressWrite {
  let failure: unknown;
  try {
    const known = layouts.get(storage);
    let layout: StoredLayout;
    // The key this page stored reads as missing: the web view's storage failed (a full disk) and
    // shows itself empty although the disk holds every row. Nothing is written or swept on that
    // view; the record stays in memory and the next start reads the disk again.
    if (storageShowsEmpty(storage)) return { ok: false, reason: "unavailable" };
    if (known) {
      layout = known;
    } else {
      const read = readStored(storage);
      layout = read.layout;
      storedRecords.set(storage, read.record);
    }
    layouts.set(storage, layout);
    // Parts the key does not name may be all that is left of a record read in part: they stay.
    if (!layout.swept && !layout.incomplete) removeKeys(storage, strayParts(storage, layout));
    // The changed parts stored beside the old ones, at each budget in turn;
    // undefined when none fits.
    const beside = (tried: number[], keepInParts: boolean): ProgressWrite | undefined => {
      for (const budget of tried) {
        try {
          const plan = planWrite(record, storage, layout, budget, true, keepInParts);
          if (options.holdNewParts && plan.parts.length > 0) return { ok: false, reason: "held" };
          checkReserve(plan, storage, layout, options);
          const next = storeBeside(plan, storage, layout);
          layouts.set(storage, next);
          return written(storage, next.bytes);
        } catch (err) {
          failure = err;
          if (!isQuotaError(err)) break;
        }
      }
      return undefined;
    };
    const budgets = [Infinity, SPLIT_STEP_CHARS, 0];
    const stored = beside(layout.inline ? budgets.slice(1) : budgets, false);
    if (stored) return stored;
    if (!layout.forgotten && isQuotaError(failure)) {
      // Short of room for the changed parts beside the old ones: records taken out stay in the parts
      // that hold them, marked as left out, so the write needs room for the index and the key alone;
      // the parts no longer named go once the key names the new index. The next write with room
      // stores those parts again without what was left out.
      const leftOut = beside([Infinity, 0], true);
      if (leftOut) return leftOut;
    }
    if (layout.forgotten && isQuotaError(failure)) {
      // No room for a second copy: every part is stored again in its place,
      // each removed and set (a storage takes a text equal to the one it
      // holds as no change at all), and the key with a mark that differs.
      for (const key of layout.bytes.keys()) {
        if (key === PROGRESS_KEY) continue;
        const text = storage.getItem(key);
        if (text === null) continue;
        storage.removeItem(key);
        storage.setItem(key, text);
      }
      layout.forgotten = false;
      layout.markKey = true;
      try {
        const next = storeBeside(planWrite(record, storage, layout, 0), storage, layout);
        layouts.set(storage, next);
        return written(storage, next.bytes);
      } catch (err) {
        failure = err;
      }
    }
    if (options.replace && isQuotaError(failure)) {
      let next: StoredLayout | undefined;
      try {
        next = storeFolding(record, storage);
      } catch (err) {
        // The stored record is the old one, held in the key in part: read it again on the next write.
        layouts.delete(storage);
        storedRecords.delete(storage);
        failure = err;
      }
      if (next) {
        layouts.set(storage, next);
        return written(storage, next.bytes);
      }
    }
  } catch (err) {
    failure = err;
  }
  return { ok: false, reason: isQuotaError(failure) ? "quota" : "unavailable" };
}

/** The keys of a storage that are not the record's, as last listed. */
const otherKeys = new WeakMap<Storage, string[]>();

/**
 * Bytes the storage takes, the record's keys as the layout knows them. The
 * other keys (a handful: settings, a paused exam) are read every time, but
 * listed again only when the count of keys says the set changed, so that a
 * write does not walk the record's hundreds of parts.
 */
function bytesInUse(storage: Storage, bytes: ReadonlyMap<string, number>): number {
  let others = otherKeys.get(storage);
  if (!others || storage.length !== bytes.size + others.length) {
    others = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key !== null && !bytes.has(key)) others.push(key);
    }
    otherKeys.set(storage, others);
  }
  let used = 0;
  for (const [key, n] of bytes) used += key.length + n;
  for (const key of others) used += storedBytes(key) + storedBytes(storage.getItem(key) ?? "");
  return used;
}

function written(storage: Storage, bytes: Map<string, number>): ProgressWrite {
  let chars = 0;
  for (const n of bytes.values()) chars += n;
  let share = 0;
  try {
    share = bytesInUse(storage, bytes) / STORAGE_QUOTA_BYTES;
  } catch {
    // The record is written; how full the storage is stays unknown.
  }
  return { ok: true, share, chars };
}

/** Writes the record; false when the storage refused it (full or unavailable). */
export function saveProgress(record: ProgressStore, storage: Storage | undefined = pageStorage()): boolean {
  return writeProgress(record, storage).ok;
}

/**
 * The storage shows itself empty although this page read or stored the
 * record in it: the web view's storage failed (a full disk) and, room come
 * back, reads as empty while the disk still holds every row. Nothing may act
 * on that view (a write, a backup) until the next start reads the disk again.
 */
export function storageShowsEmpty(storage: Storage | undefined = pageStorage()): boolean {
  if (!storage) return false;
  try {
    return layouts.get(storage)?.bytes.has(PROGRESS_KEY) === true && storage.getItem(PROGRESS_KEY) === null;
  } catch {
    return true;
  }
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
