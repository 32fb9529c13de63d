// The progress record, loaded once when the page starts and written after
// every change (storedRecord.ts keeps its stored form). Every operation
// gives a new record and leaves the one it was given as it read before.
// A history holds a hundred thousand answer records, too many to copy on
// every practice check: the newest record of a chain of operations holds
// its answer list alone and appends to it in place, and the record it was
// made from keeps its own list, copied only if it is read again.
import { isAnswered, isCorrectAnswer } from "../checking/answerCheck";
import { paperQuestions } from "../bank/papers";
import type { Paper, Question } from "../bank/types";
import type { AttemptRecord, EvidenceRecord, PracticeSpeed, ProgressStore, RunInfo } from "./types";

export {
  PROGRESS_KEY,
  STORAGE_QUOTA_BYTES,
  STORAGE_RESERVE_BYTES,
  STORAGE_WARN_SHARE,
  loadProgress,
  loadProgressOnce,
  normalizeProgress,
  parseProgress,
  saveProgress,
  serializeProgress,
  storageBytesUsed,
  storageShowsEmpty,
  storedBytes,
  writeProgress,
  type ProgressWrite,
} from "./storedRecord";

// ---------------------------------------------------------------------------
// Answer lists that grow in place

/** The one record that may append to an answer list in place. */
const listHolder = new WeakMap<readonly EvidenceRecord[], ProgressStore>();

/**
 * Makes `to` (a record sharing `from`'s answer list) the list's holder; from
 * then on `from` reads a copy of the list as it is now, made when it is
 * read. False when `from` cannot be changed (the list then stays put).
 */
function handOver(from: ProgressStore, to: ProgressStore): boolean {
  const list = from.evidence;
  const length = list.length;
  let own: EvidenceRecord[] | undefined;
  try {
    Object.defineProperty(from, "evidence", { get: () => (own ??= list.slice(0, length)), enumerable: true, configurable: true });
  } catch {
    return false;
  }
  listHolder.set(list, to);
  return true;
}

/** The record with these fields changed; a list it holds passes to the new record. */
function withFields(record: ProgressStore, fields: Partial<ProgressStore>): ProgressStore {
  const out = { ...record, ...fields };
  if (out.evidence === record.evidence && listHolder.get(record.evidence) === record) handOver(record, out);
  return out;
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
  const list = record.evidence;
  const out = { ...record, sequence };
  if (listHolder.get(list) === record && handOver(record, out)) {
    list.push(...added);
  } else {
    out.evidence = list.concat(added);
    listHolder.set(out.evidence, out);
  }
  return out;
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
  if (run.mode === "exam") next = withFields(next, { abandonedMockIds: next.abandonedMockIds.filter((id) => id !== run.paper.id) });
  next = withFields(next, { attempts: [attempt, ...next.attempts.filter((a) => a.id !== run.id)] });
  return { record: next, attempt };
}

export function markAbandoned(record: ProgressStore, paperId: string): ProgressStore {
  if (!paperId.trim() || record.abandonedMockIds.includes(paperId)) return record;
  return withFields(record, { abandonedMockIds: [...record.abandonedMockIds, paperId] });
}

export function toggleFavorite(record: ProgressStore, questionId: string): ProgressStore {
  const favorites = record.favorites.includes(questionId)
    ? record.favorites.filter((id) => id !== questionId)
    : [...record.favorites, questionId];
  return withFields(record, { favorites });
}

export function markReviewed(record: ProgressStore, questionId: string): ProgressStore {
  if (record.reviewed.includes(questionId)) return record;
  return withFields(record, { reviewed: [...record.reviewed, questionId] });
}

export function setPracticePosition(record: ProgressStore, categoryId: string, questionId: string): ProgressStore {
  if (record.lastPracticePos[categoryId] === questionId) return record;
  return withFields(record, { lastPracticePos: { ...record.lastPracticePos, [categoryId]: questionId } });
}

export function setPracticeSpeed(record: ProgressStore, categoryId: string, speed: PracticeSpeed): ProgressStore {
  return withFields(record, { practiceSpeedByExam: { ...record.practiceSpeedByExam, [categoryId]: { totalMs: speed.totalMs, count: speed.count } } });
}

/** Hides the practice answers of these questions behind a reset mark; evidence stays. */
export function resetPractice(record: ProgressStore, questionIds: readonly string[]): ProgressStore {
  const resetAt = { ...record.resetAt };
  for (const id of questionIds) resetAt[id] = record.sequence;
  return withFields(record, { resetAt });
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
