// The progress of a running session, as the runner reports it and the
// active exam store keeps it.
export interface SessionProgress {
  sec: number;
  qi: number;
  answers: Record<string, number | string>;
  flags: string[];
  played: string[];
  checked: string[];
  startedAt: number;
  sectionStartedAt: number;
  previousSectionMs: number;
  sectionExpired: boolean;
  zoom: number;
}

export type ExamPhase = "rules" | "sound" | "overview" | "answer";
export const EXAM_PHASES: readonly ExamPhase[] = ["rules", "sound", "overview", "answer"];

export function emptySessionProgress(now: number): SessionProgress {
  return {
    sec: 0,
    qi: 0,
    answers: {},
    flags: [],
    played: [],
    checked: [],
    startedAt: now,
    sectionStartedAt: now,
    previousSectionMs: 0,
    sectionExpired: false,
    zoom: 1,
  };
}
