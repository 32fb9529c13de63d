// The learner's stored study history (ProgressStore) and its records.
import type { Paper } from "../bank/types";

export type RunMode = "practice" | "exam";

export interface EvidenceRecord {
  questionId: string;
  /** Choice: the 0-based option position; typed: the text as typed. */
  value: number | string;
  correct: boolean;
  mode: RunMode;
  runId: number;
  sequence: number;
}

export interface AttemptRecord {
  id: number;
  /** The paper as run. Stored attempts keep its layout and scoring fields
   *  only; hydrateAttemptPaper restores texts from the loaded bank. */
  paper: Paper;
  mode: RunMode;
  parentId?: number;
  lang: string;
  answers: Record<string, number | string>;
  flags: string[];
  at: number;
  usedSec: number;
  timedOut: boolean;
  repeated: boolean;
}

export interface PracticeSpeed {
  totalMs: number;
  count: number;
}

export interface ProgressStore {
  evidence: EvidenceRecord[];
  attempts: AttemptRecord[];
  favorites: string[];
  reviewed: string[];
  resetAt: Record<string, number>;
  lastPracticePos: Record<string, string>;
  practiceSpeedByExam: Record<string, PracticeSpeed>;
  abandonedMockIds: string[];
  sequence: number;
}

/** What the record operations read of a run (the live session). */
export interface RunInfo {
  id: number;
  paper: Paper;
  mode: RunMode;
  parentId?: number;
  lang: string;
  scope?: string;
  progress?: { flags?: readonly string[]; checked?: readonly string[]; answers?: Readonly<Record<string, unknown>> };
}

export function emptyProgress(): ProgressStore {
  return {
    evidence: [],
    attempts: [],
    favorites: [],
    reviewed: [],
    resetAt: {},
    lastPracticePos: {},
    practiceSpeedByExam: {},
    abandonedMockIds: [],
    sequence: 0,
  };
}
