// The running mock exam kept in local storage so that it survives a closed
// window, a reload or a restart: its stored form, the checks on reading it
// back, its restoration against the loaded papers, and the remaining-time
// rule used while the exam is not on screen. Practice is never stored.
import { categoryOfId } from "../catalog";
import type { Paper } from "../bank/types";
import type { AttemptRecord } from "../progress/types";
import { EXAM_PHASES, type ExamPhase, type SessionProgress } from "./types";

export const ACTIVE_EXAM_KEY = "zorvik_pilot_active_exam_v1";
/**
 * Submitted exams whose results wait for room in the store, kept aside when a
 * new exam takes the active key: a list of stored records.
 */
export const HELD_EXAMS_KEY = "zorvik_pilot_held_exams_v1";
const DEFAULT_VOLUME = 0.8;

/**
 * A handed-in exam whose result waits for room in the progress store: how
 * it ended. Its stored copy then holds the final answers, and it is finished
 * with these figures, not resumed or timed out, when it is read back.
 */
export interface HandedIn {
  usedSec: number;
  timedOut: boolean;
  /** When it was handed in, milliseconds since the epoch. */
  at: number;
  /**
   * The final answers in the paper's question order (null where none): a few
   * bytes a question, so that the copy with the result takes less room than
   * the paused copy it replaces, even in a store full to its last bytes.
   */
  answers?: (number | string | null)[];
}

/** The stored record, keys in this order (`handedIn` only on a result that waits for room). */
export interface ActiveExamSession {
  id: number;
  paperId: string;
  categoryId: string;
  lang: string;
  volume: number;
  deadline: number;
  phase: ExamPhase;
  progress: Record<string, unknown>;
  handedIn?: HandedIn;
}

/** A live mock exam (the flow's live session when its mode is exam). */
export interface LiveExam {
  mode: "exam";
  id: number;
  paper: Paper;
  lang: string;
  volume: number;
  deadline: number;
  phase: ExamPhase;
  progress: SessionProgress;
  handedIn?: HandedIn;
}

/** The least of a live session that decides whether it is stored. */
export interface StorableSession {
  mode: "exam" | "practice";
  id: number;
  paper: Pick<Paper, "id" | "categoryId">;
  lang: string;
  volume: number;
  deadline: number;
  phase: ExamPhase | string;
  progress: SessionProgress;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function pageStorage(): Storage | undefined {
  try {
    return typeof window !== "undefined" ? window.localStorage : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Writes a live mock exam, or a handed-in one whose result waits for room
 * (with `handedIn`); any other session (or none) removes the record. False
 * when the storage refused the record: the exam goes on in memory only, and
 * the caller tells the learner.
 */
export function saveActiveExam(session: StorableSession | undefined, storage: Storage | undefined = pageStorage(), handedIn?: HandedIn): boolean {
  if (!session || session.mode !== "exam") {
    removeActiveExam(storage);
    return true;
  }
  const record: ActiveExamSession = {
    id: session.id,
    paperId: session.paper.id,
    categoryId: session.paper.categoryId,
    lang: session.lang,
    volume: session.volume,
    deadline: session.deadline,
    phase: session.phase as ExamPhase,
    progress: session.progress as unknown as Record<string, unknown>,
  };
  if (handedIn) record.handedIn = handedIn;
  try {
    storage?.setItem(ACTIVE_EXAM_KEY, JSON.stringify(record));
    return true;
  } catch {
    return false;
  }
}

/**
 * Stores a handed-in exam whose result waits for room, in place of its paused
 * copy: its final answers and how it ended, so that it is finished as it was
 * handed in when read back.
 */
export function saveHandedInExam(
  session: StorableSession & { paper: Pick<Paper, "sections"> },
  result: Pick<AttemptRecord, "answers" | "usedSec" | "timedOut" | "at">,
  storage: Storage | undefined = pageStorage(),
): boolean {
  const answers = session.paper.sections.flatMap((s) => s.questions.map((q) => result.answers[q.id] ?? null));
  const { answers: _answers, ...progress } = session.progress;
  const held = { ...session, progress: { ...progress, answers: {} } };
  return saveActiveExam(held, storage, { usedSec: result.usedSec, timedOut: result.timedOut === true, at: result.at, answers });
}

export function removeActiveExam(storage: Storage | undefined = pageStorage()): void {
  try {
    storage?.removeItem(ACTIVE_EXAM_KEY);
  } catch {
    // Nothing to report: the record is simply left.
  }
}

/** True when the stored exam was submitted: an attempt of the record has its id. */
export function examSubmitted(exam: { id?: unknown } | null | undefined, progress: { attempts: readonly { id: number }[] }): boolean {
  return typeof exam?.id === "number" && progress.attempts.some((a) => a.id === exam.id);
}

function readHeldExams(storage: Storage | undefined): unknown[] {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(HELD_EXAMS_KEY) ?? "[]");
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

function writeHeldExams(list: readonly unknown[], storage: Storage | undefined): void {
  try {
    if (list.length) storage?.setItem(HELD_EXAMS_KEY, JSON.stringify(list));
    else storage?.removeItem(HELD_EXAMS_KEY);
  } catch {
    // The active key still holds what it held.
  }
}

/**
 * Keeps the stored exam, submitted but with its result not yet written, under
 * its own key before a new exam takes the active key; false when there was
 * no room for it (the active key then still holds it).
 */
export function setActiveExamAside(storage: Storage | undefined = pageStorage()): boolean {
  try {
    const text = storage?.getItem(ACTIVE_EXAM_KEY) ?? null;
    if (text === null) return true;
    storage?.setItem(HELD_EXAMS_KEY, JSON.stringify([...readHeldExams(storage), JSON.parse(text) as unknown]));
    return true;
  } catch {
    return false;
  }
}

/** Drops the exams kept aside: their results are written. */
export function removeHeldExams(storage: Storage | undefined = pageStorage()): void {
  writeHeldExams([], storage);
}

/**
 * Start-up: a stored exam whose result is already in the record is dropped
 * (it was submitted, and resuming it would submit it again); an exam kept
 * aside whose result never reached the store takes the active key when that
 * is free, to be offered again like any paused exam.
 */
export function settleStoredExams(progress: { attempts: readonly { id: number }[] }, storage: Storage | undefined = pageStorage()): void {
  let active: unknown = null;
  try {
    const text = storage?.getItem(ACTIVE_EXAM_KEY) ?? null;
    active = text === null ? null : (JSON.parse(text) as unknown);
  } catch {
    active = null;
  }
  if (isObject(active) && examSubmitted(active, progress)) {
    removeActiveExam(storage);
    active = null;
  }
  const held = readHeldExams(storage).filter((exam) => isObject(exam) && !examSubmitted(exam, progress));
  if (active === null && held.length) {
    try {
      storage?.setItem(ACTIVE_EXAM_KEY, JSON.stringify(held.shift()));
    } catch {
      return;
    }
  }
  writeHeldExams(held, storage);
}

/** Validates and completes an already parsed record; undefined when it cannot be used. */
export function completeActiveExam(raw: unknown, now: number): ActiveExamSession | undefined {
  if (!isObject(raw)) return undefined;
  const { id, paperId, phase, progress } = raw;
  if (typeof id !== "number" || typeof paperId !== "string") return undefined;
  if (typeof phase !== "string" || !EXAM_PHASES.includes(phase as ExamPhase)) return undefined;
  if (!isObject(progress)) return undefined;
  const volume = raw.volume;
  const record: ActiveExamSession = {
    id,
    paperId,
    categoryId: typeof raw.categoryId === "string" ? raw.categoryId : (categoryOfId(paperId) ?? ""),
    lang: typeof raw.lang === "string" ? raw.lang : "ja",
    volume: typeof volume === "number" && volume >= 0 && volume <= 1 ? volume : DEFAULT_VOLUME,
    deadline: typeof raw.deadline === "number" && Number.isFinite(raw.deadline) ? raw.deadline : now,
    phase: phase as ExamPhase,
    progress,
  };
  const handedIn = raw.handedIn;
  if (isObject(handedIn) && isFiniteNumber(handedIn.usedSec) && typeof handedIn.timedOut === "boolean" && isFiniteNumber(handedIn.at)) {
    record.handedIn = { usedSec: handedIn.usedSec, timedOut: handedIn.timedOut, at: handedIn.at };
    if (Array.isArray(handedIn.answers)) record.handedIn.answers = handedIn.answers.map((v) => (typeof v === "number" || typeof v === "string" ? v : null));
  }
  return record;
}

const isFiniteNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** Reads the stored record; a record that cannot be used is removed. */
export function loadActiveExam(now: number = Date.now(), storage: Storage | undefined = pageStorage()): ActiveExamSession | undefined {
  let text: string | null = null;
  try {
    text = storage?.getItem(ACTIVE_EXAM_KEY) ?? null;
  } catch {
    return undefined;
  }
  if (text === null) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    removeActiveExam(storage);
    return undefined;
  }
  const record = completeActiveExam(parsed, now);
  if (!record) removeActiveExam(storage);
  return record;
}

const clampIndex = (value: unknown, count: number): number => {
  const n = typeof value === "number" && Number.isFinite(value) ? Math.trunc(value) : 0;
  return Math.max(0, Math.min(n, Math.max(0, count - 1)));
};
const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : []);
const numberOr = (value: unknown, fallback: number): number => (typeof value === "number" && Number.isFinite(value) ? value : fallback);

/** The languages a paper's mock exam may be taken in: its exam's official languages, else its own, else Japanese. */
export function officialExamLanguages(paper: Pick<Paper, "examConfig" | "languages">): string[] {
  const config = paper.examConfig;
  if (config?.officialExamLanguages?.length) return config.officialExamLanguages;
  if (paper.languages?.length) return paper.languages;
  return ["ja"];
}

/** Rebuilds the live exam from a record against the loaded mock papers; undefined without its paper. */
export function restoreActiveExam(record: ActiveExamSession, mockPapers: readonly Paper[], now: number = Date.now()): LiveExam | undefined {
  const paper = mockPapers.find((p) => p.id === record.paperId);
  if (!paper) return undefined;
  const stored = record.progress;
  const sec = clampIndex(stored.sec, paper.sections.length);
  const qi = clampIndex(stored.qi, paper.sections[sec]?.questions.length ?? 0);
  const answers: Record<string, number | string> = {};
  if (isObject(stored.answers)) {
    for (const [k, v] of Object.entries(stored.answers)) if (typeof v === "number" || typeof v === "string") answers[k] = v;
  }
  // A handed-in exam's final answers, in the paper's question order.
  const final = record.handedIn?.answers;
  if (final) {
    paper.sections.flatMap((s) => s.questions).forEach((q, i) => {
      const v = final[i];
      if (v !== null && v !== undefined) answers[q.id] = v;
    });
  }
  const progress: SessionProgress = {
    sec,
    qi,
    answers,
    flags: textList(stored.flags),
    played: textList(stored.played),
    checked: textList(stored.checked),
    startedAt: numberOr(stored.startedAt, now),
    sectionStartedAt: numberOr(stored.sectionStartedAt, now),
    previousSectionMs: numberOr(stored.previousSectionMs, 0),
    sectionExpired: Boolean(stored.sectionExpired),
    zoom: numberOr(stored.zoom, 1),
  };
  let phase = record.phase;
  if (phase !== "answer" && now >= record.deadline) {
    // The test began when the preparation time ended.
    phase = "answer";
    progress.startedAt = record.deadline;
    progress.sectionStartedAt = record.deadline;
  }
  const live: LiveExam = {
    mode: "exam",
    id: record.id,
    paper,
    lang: officialExamLanguages(paper).includes(record.lang) ? record.lang : "ja",
    volume: record.volume,
    deadline: record.deadline,
    phase,
    progress,
  };
  if (record.handedIn) live.handedIn = record.handedIn;
  return live;
}

/** Section timing when every section has its own positive minutes; else the whole test is timed. */
export function usesSectionTiming(paper: Pick<Paper, "sections">): boolean {
  return paper.sections.length > 0 && paper.sections.every((s) => typeof s.minutes === "number" && s.minutes > 0);
}

/** Milliseconds left before the exam must end, never below 0. */
export function activeExamRemainingMs(session: Pick<LiveExam, "paper" | "phase" | "deadline" | "progress">, now: number): number {
  let left: number;
  if (session.phase !== "answer") {
    left = session.deadline - now;
  } else if (usesSectionTiming(session.paper)) {
    const minutes = session.paper.sections.slice(session.progress.sec).reduce((n, s) => n + (s.minutes ?? 0), 0);
    left = session.progress.sectionStartedAt + minutes * 60_000 - now;
  } else {
    left = session.progress.startedAt + session.paper.minutes * 60_000 - now;
  }
  return Math.max(0, left);
}

/** The used seconds of an exam that ran out while away: its whole time. */
export function fullExamSeconds(paper: Pick<Paper, "sections" | "minutes">): number {
  if (usesSectionTiming(paper)) return paper.sections.reduce((n, s) => n + (s.minutes ?? 0), 0) * 60;
  return paper.minutes * 60;
}

export type HomeCheckResult =
  | { kind: "unchanged" }
  /** The preparation time ended: the exam is now in `answer` (save it). */
  | { kind: "began"; session: LiveExam }
  /** The exam time is over: finish it with its stored answers. */
  | { kind: "timedOut"; session: LiveExam; usedSec: number };

/**
 * The home screen's check of a live mock exam, run once on entering the
 * home screen and then every second: an expired preparation time moves the
 * exam into `answer`, and an exam whose time is over is to be submitted.
 */
export function checkActiveExamOnHome(session: LiveExam, now: number): HomeCheckResult {
  let current = session;
  let began = false;
  if (current.phase !== "answer" && now >= current.deadline) {
    current = {
      ...current,
      phase: "answer",
      progress: { ...current.progress, startedAt: current.deadline, sectionStartedAt: current.deadline },
    };
    began = true;
  }
  if (current.phase === "answer" && activeExamRemainingMs(current, now) === 0) {
    return { kind: "timedOut", session: current, usedSec: fullExamSeconds(current.paper) };
  }
  return began ? { kind: "began", session: current } : { kind: "unchanged" };
}

/** hh:mm:ss of whole seconds (rounded up) of a span in milliseconds. */
export function clockText(ms: number): string {
  const total = Math.max(0, Math.ceil(ms / 1000));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  return [h, m, s].map((n) => String(n).padStart(2, "0")).join(":");
}

export interface ActiveExamWatch {
  /** The live mock exam now, or undefined. */
  current(): LiveExam | undefined;
  began(session: LiveExam): void;
  timedOut(session: LiveExam, usedSec: number): void;
  /** Redraw so the remaining time shown stays current. */
  tick(): void;
  now?: () => number;
}

/**
 * Runs the home-screen check once now and then every second, while the
 * home screen is shown; gives the function that stops it. An exam is
 * submitted at most once: the watch stops as soon as it reports a timeout.
 */
export function watchActiveExamOnHome(watch: ActiveExamWatch): () => void {
  const now = watch.now ?? Date.now;
  let stopped = false;
  let timer: ReturnType<typeof setInterval> | undefined;
  const stop = () => {
    stopped = true;
    if (timer !== undefined) clearInterval(timer);
  };
  const run = () => {
    if (stopped) return;
    const session = watch.current();
    if (!session) return;
    const result = checkActiveExamOnHome(session, now());
    if (result.kind === "timedOut") {
      stop();
      watch.timedOut(result.session, result.usedSec);
      return;
    }
    if (result.kind === "began") watch.began(result.session);
    watch.tick();
  };
  run();
  if (!stopped) timer = setInterval(run, 1000);
  return stop;
}
