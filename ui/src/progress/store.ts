// The progress store: one JSON record in local storage, loaded once when the
// page starts and rewritten whole after every change. Every operation gives
// a new record and leaves the one it was given untouched.
import { isAnswered, isCorrectAnswer } from "../checking/answerCheck";
import { paperQuestions } from "../bank/papers";
import type { Paper, Question } from "../bank/types";
import { compactPaper, restoreQuestionTexts } from "./compact";
import {
  emptyProgress,
  type AttemptRecord,
  type EvidenceRecord,
  type PracticeSpeed,
  type ProgressStore,
  type RunInfo,
  type RunMode,
} from "./types";

export const PROGRESS_KEY = "zorvik_pilot_progress_v1";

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
 * Reads a stored record. Each field keeps its value only when it has the
 * right shape; inside the lists and maps, items that lack what the screens
 * read are dropped (a backup or an older version may hold damaged ones)
 * and every valid item is kept as it is.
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

function pageStorage(): Storage | undefined {
  try {
    return typeof window !== "undefined" ? window.localStorage : undefined;
  } catch {
    return undefined;
  }
}

export function loadProgress(storage: Storage | undefined = pageStorage()): ProgressStore {
  try {
    return parseProgress(storage?.getItem(PROGRESS_KEY) ?? null);
  } catch {
    return emptyProgress();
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

/**
 * The local-storage quota of the page's origin, shared by every key. The
 * web view counts a string stored in 8-bit form one byte a character and
 * any other string two bytes a character.
 */
export const STORAGE_QUOTA_BYTES = 5 * 1024 * 1024;
/** The share of the quota in use from which the learner is asked to make room. */
export const STORAGE_WARN_SHARE = 0.8;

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
 * The record as it is written: attempts carry compact papers, and every
 * character outside ASCII is written as a JSON escape, so the stored text
 * counts one byte a character however many titles are in Chinese.
 */
export function serializeProgress(record: ProgressStore): string {
  const json = JSON.stringify({ ...record, attempts: record.attempts.map((a) => ({ ...a, paper: storedPaper(a.paper) })) });
  return narrowAscii(json.replace(/[^\x00-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`));
}

/** Bytes a text takes against the quota, judged by its characters. */
export function storedBytes(text: string): number {
  return /[^\u0000-\u00ff]/.test(text) ? text.length * 2 : text.length;
}

/**
 * Bytes every key of the storage takes against the quota. The text of
 * `known.key`, when given, is taken as `known.text` rather than read back
 * (the record just written can be megabytes).
 */
export function storageBytesUsed(storage: Storage, known?: { key: string; text: string }): number {
  let used = 0;
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key === null) continue;
    const text = key === known?.key ? known.text : (storage.getItem(key) ?? "");
    used += storedBytes(key) + storedBytes(text);
  }
  return used;
}

/**
 * A write of the record: stored (with the share of the quota now in use and
 * the characters written), refused for want of room, or no storage to write to.
 */
export type ProgressWrite = { ok: true; share: number; chars: number } | { ok: false; reason: "quota" | "unavailable" };

function isQuotaError(err: unknown): boolean {
  return err instanceof DOMException && (err.name === "QuotaExceededError" || err.code === 22);
}

/** Writes the whole record and says how it went. */
export function writeProgress(record: ProgressStore, storage: Storage | undefined = pageStorage()): ProgressWrite {
  if (!storage) return { ok: false, reason: "unavailable" };
  const text = serializeProgress(record);
  try {
    storage.setItem(PROGRESS_KEY, text);
  } catch (err) {
    return { ok: false, reason: isQuotaError(err) ? "quota" : "unavailable" };
  }
  let share = 0;
  try {
    share = storageBytesUsed(storage, { key: PROGRESS_KEY, text }) / STORAGE_QUOTA_BYTES;
  } catch {
    // The record is written; how full the storage is stays unknown.
  }
  return { ok: true, share, chars: text.length };
}

/** Writes the whole record; false when the storage refused it (full or unavailable). */
export function saveProgress(record: ProgressStore, storage: Storage | undefined = pageStorage()): boolean {
  return writeProgress(record, storage).ok;
}

// ---------------------------------------------------------------------------
// Derived states

export function latestEvidence(record: ProgressStore, questionId: string): EvidenceRecord | undefined {
  for (let i = record.evidence.length - 1; i >= 0; i--) {
    const e = record.evidence[i]!;
    if (e.questionId === questionId) return e;
  }
  return undefined;
}

export function isPractised(record: ProgressStore, questionId: string): boolean {
  const mark = record.resetAt[questionId] ?? 0;
  return record.evidence.some((e) => e.questionId === questionId && e.mode === "practice" && e.sequence > mark);
}

export function isEverMissed(record: ProgressStore, questionId: string): boolean {
  return record.evidence.some((e) => e.questionId === questionId && !e.correct);
}

export function isPending(record: ProgressStore, questionId: string): boolean {
  return isEverMissed(record, questionId) && latestEvidence(record, questionId)?.correct !== true;
}

export function isCorrected(record: ProgressStore, questionId: string): boolean {
  return isEverMissed(record, questionId) && latestEvidence(record, questionId)?.correct === true;
}

// ---------------------------------------------------------------------------
// Operations

export function appendEvidence(
  record: ProgressStore,
  run: RunInfo,
  answers: Readonly<Record<string, unknown>>,
  questionIds: readonly string[],
  index?: (id: string) => Question | undefined,
): ProgressStore {
  if (questionIds.length === 0) return record;
  const inPaper = new Map(paperQuestions(run.paper).map((q) => [q.id, q]));
  let sequence = record.sequence;
  const added: EvidenceRecord[] = [];
  for (const id of questionIds) {
    const question = inPaper.get(id) ?? index?.(id);
    const value = answers[id];
    if (!question || !isAnswered(value)) continue;
    sequence += 1;
    added.push({
      questionId: id,
      value: value as number | string,
      correct: isCorrectAnswer(question, value),
      mode: run.mode,
      runId: run.id,
      sequence,
    });
  }
  if (added.length === 0) return record;
  return { ...record, evidence: [...record.evidence, ...added], sequence };
}

export interface FinishedRun {
  record: ProgressStore;
  attempt: AttemptRecord;
}

/** Records a finished run: the attempt (first in the list) and its evidence. */
export function recordFinishedRun(
  record: ProgressStore,
  run: RunInfo,
  answers: Readonly<Record<string, number | string>>,
  usedSec: number,
  timedOut: boolean,
  now: number = Date.now(),
): FinishedRun {
  const attempt: AttemptRecord = {
    id: run.id,
    paper: run.paper,
    mode: run.mode,
    lang: run.lang,
    answers: { ...answers },
    flags: [...(run.progress?.flags ?? [])],
    at: now,
    usedSec,
    timedOut,
    repeated: record.attempts.some((a) => a.mode === "exam" && a.paper.id === run.paper.id && a.id !== run.id),
  };
  if (run.parentId !== undefined) attempt.parentId = run.parentId;

  const questions = paperQuestions(run.paper);
  let ids: string[];
  if (run.mode === "exam") {
    ids = questions.filter((q) => isAnswered(answers[q.id])).map((q) => q.id);
  } else {
    const checked = new Set(run.progress?.checked ?? []);
    const held = run.progress?.answers ?? {};
    ids = questions.filter((q) => !checked.has(q.id) || answers[q.id] !== held[q.id]).map((q) => q.id);
  }
  let next = record.attempts.some((a) => a.id === run.id) ? record : appendEvidence(record, run, answers, ids);
  if (run.mode === "exam") next = { ...next, abandonedMockIds: next.abandonedMockIds.filter((id) => id !== run.paper.id) };
  next = { ...next, attempts: [attempt, ...next.attempts.filter((a) => a.id !== run.id)] };
  return { record: next, attempt };
}

export function markAbandoned(record: ProgressStore, paperId: string): ProgressStore {
  if (!paperId.trim() || record.abandonedMockIds.includes(paperId)) return record;
  return { ...record, abandonedMockIds: [...record.abandonedMockIds, paperId] };
}

export function toggleFavorite(record: ProgressStore, questionId: string): ProgressStore {
  const favorites = record.favorites.includes(questionId)
    ? record.favorites.filter((id) => id !== questionId)
    : [...record.favorites, questionId];
  return { ...record, favorites };
}

export function markReviewed(record: ProgressStore, questionId: string): ProgressStore {
  if (record.reviewed.includes(questionId)) return record;
  return { ...record, reviewed: [...record.reviewed, questionId] };
}

export function setPracticePosition(record: ProgressStore, categoryId: string, questionId: string): ProgressStore {
  if (record.lastPracticePos[categoryId] === questionId) return record;
  return { ...record, lastPracticePos: { ...record.lastPracticePos, [categoryId]: questionId } };
}

export function setPracticeSpeed(record: ProgressStore, categoryId: string, speed: PracticeSpeed): ProgressStore {
  return { ...record, practiceSpeedByExam: { ...record.practiceSpeedByExam, [categoryId]: { totalMs: speed.totalMs, count: speed.count } } };
}

/** Hides the practice answers of these questions behind a reset mark; evidence stays. */
export function resetPractice(record: ProgressStore, questionIds: readonly string[]): ProgressStore {
  const resetAt = { ...record.resetAt };
  for (const id of questionIds) resetAt[id] = record.sequence;
  return { ...record, resetAt };
}

/** Removes practice evidence of these questions and their answers in practice attempts. */
export function deletePracticeRecords(record: ProgressStore, questionIds: readonly string[]): ProgressStore {
  const ids = new Set(questionIds);
  const evidence = record.evidence.filter((e) => !(e.mode === "practice" && ids.has(e.questionId)));
  const attempts: AttemptRecord[] = [];
  for (const a of record.attempts) {
    if (a.mode !== "practice" || !Object.keys(a.answers).some((id) => ids.has(id))) {
      attempts.push(a);
      continue;
    }
    const answers = Object.fromEntries(Object.entries(a.answers).filter(([id]) => !ids.has(id)));
    if (Object.keys(answers).length) attempts.push({ ...a, answers });
  }
  return { ...record, evidence, attempts };
}

/**
 * Returns a mock paper to its untaken state: its exam attempts, their redo
 * attempts and its exam evidence. Only exam evidence is removed, so a
 * practice run that once shared a number with one of the paper's attempts
 * keeps its answers.
 */
export function clearMockPaper(record: ProgressStore, paper: Pick<Paper, "id" | "sections">): ProgressStore {
  const examAttemptIds = new Set(record.attempts.filter((a) => a.mode === "exam" && a.paper.id === paper.id).map((a) => a.id));
  const questionIds = new Set(paperQuestions(paper as Paper).map((q) => q.id));
  return {
    ...record,
    attempts: record.attempts.filter((a) => !examAttemptIds.has(a.id) && !(a.parentId !== undefined && examAttemptIds.has(a.parentId))),
    evidence: record.evidence.filter((e) => !(e.mode === "exam" && (examAttemptIds.has(e.runId) || questionIds.has(e.questionId)))),
    reviewed: record.reviewed.filter((id) => !questionIds.has(id)),
    abandonedMockIds: record.abandonedMockIds.filter((id) => id !== paper.id),
  };
}

/**
 * Every run id the record uses: attempt ids, the run ids of answer records
 * (a practice run that was left makes no attempt but owns its answers) and
 * the parents of redo attempts.
 */
export function usedRunIds(record: ProgressStore): Set<number> {
  const ids = new Set<number>();
  for (const a of record.attempts) {
    ids.add(a.id);
    if (a.parentId !== undefined && Number.isFinite(a.parentId)) ids.add(a.parentId);
  }
  for (const e of record.evidence) ids.add(e.runId);
  return ids;
}

/** The largest run id the record and a stored active exam know of: new runs are numbered above it. */
export function largestRunId(record: ProgressStore, activeExamId?: number): number {
  let max = 0;
  for (const id of usedRunIds(record)) if (Number.isFinite(id) && id > max) max = id;
  if (activeExamId !== undefined && Number.isFinite(activeExamId) && activeExamId > max) max = activeExamId;
  return max;
}

/** Hands out run ids: one counter for the page's life, never below what it was raised to. */
export class RunIdCounter {
  private last: number;
  constructor(start = 0) {
    this.last = start;
  }
  /** Raises the counter to at least this id (a restored exam, imported attempts). */
  raise(id: number): void {
    if (Number.isFinite(id) && id > this.last) this.last = id;
  }
  next(): number {
    this.last += 1;
    return this.last;
  }
  current(): number {
    return this.last;
  }
}
