// The exam clock of a live mock exam: the timing basis of a paper, the
// deadline of the current section or test, the remaining and used time, and
// the two clock events (a section running out, the test running out). Pure
// functions over the paper and the session's clock fields; `now` is always
// passed in, so a resumed exam keeps counting against the same deadline.
import type { Paper } from "../bank/types";
import type { SessionProgress } from "../session/types";

export type TimingBasis = "section" | "whole";

/** The clock fields of a session's progress. */
export type ClockFields = Pick<SessionProgress, "sec" | "startedAt" | "sectionStartedAt" | "previousSectionMs" | "sectionExpired">;

export const CLOCK_TICK_MS = 250;
/** At or below this many seconds left the clock text turns light red. */
export const CLOCK_WARN_SECONDS = 300;
export const CLOCK_WARN_COLOR = "#ffb3a7";

function positive(n: unknown): n is number {
  return typeof n === "number" && Number.isFinite(n) && n > 0;
}

/** Section timing when every section has a positive number of minutes; whole-test timing otherwise. */
export function timingBasis(paper: Pick<Paper, "sections">): TimingBasis {
  return paper.sections.length > 0 && paper.sections.every((s) => positive(s.minutes)) ? "section" : "whole";
}

function sectionIndex(paper: Pick<Paper, "sections">, sec: number): number {
  const last = Math.max(0, paper.sections.length - 1);
  return Math.min(Math.max(0, Math.floor(Number.isFinite(sec) ? sec : 0)), last);
}

/** The time limit that applies now, in milliseconds (0 for a paper without minutes). */
export function currentLimitMs(paper: Pick<Paper, "sections" | "minutes">, sec: number): number {
  const minutes = timingBasis(paper) === "section" ? paper.sections[sectionIndex(paper, sec)]?.minutes : paper.minutes;
  return positive(minutes) ? minutes * 60_000 : 0;
}

export function deadlineMs(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields): number {
  const start = timingBasis(paper) === "section" ? clock.sectionStartedAt : clock.startedAt;
  return start + currentLimitMs(paper, clock.sec);
}

export function remainingSeconds(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number): number {
  return Math.max(0, Math.ceil((deadlineMs(paper, clock) - now) / 1000));
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

/** Seconds used so far, each finished section counted at most up to its own limit. */
export function usedSeconds(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number): number {
  const limit = currentLimitMs(paper, clock.sec);
  if (timingBasis(paper) === "section") {
    const current = clamp(now - clock.sectionStartedAt, 0, limit);
    return Math.floor((Math.max(0, clock.previousSectionMs) + current) / 1000);
  }
  return Math.floor(clamp(now - clock.startedAt, 0, limit) / 1000);
}

/** "HH:MM:SS" of a number of seconds. */
export function formatClock(seconds: number): string {
  const total = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(Math.floor(total / 3600))}:${two(Math.floor((total % 3600) / 60))}:${two(total % 60)}`;
}

export function isPastDeadline(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number): boolean {
  return now >= deadlineMs(paper, clock);
}

/** The live exam's screen is locked while the section has expired or the deadline has passed. */
export function isClockLocked(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number): boolean {
  return clock.sectionExpired || isPastDeadline(paper, clock, now);
}

export type ClockEvent = "none" | "sectionExpired" | "timeUp";

/**
 * What a clock reading at `now` asks the runner to do: nothing; mark the
 * section expired (stop audio, open the section-time dialog); or submit the
 * test as timed out. Only the first reading at or after the deadline acts,
 * since the caller sets `sectionExpired` or the finished flag in response.
 */
export function readClock(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number, finished: boolean): ClockEvent {
  if (finished || clock.sectionExpired || !isPastDeadline(paper, clock, now)) return "none";
  const last = sectionIndex(paper, clock.sec) >= paper.sections.length - 1;
  return timingBasis(paper) === "section" && !last ? "sectionExpired" : "timeUp";
}

/**
 * The clock fields after moving on to the next section at `now`, or
 * undefined when the move does not apply (the test is finished, this is the
 * last section). The time until the move counts against the section being
 * left, never beyond its limit, so the next section starts with its full time.
 * The caller also moves the position to the next section's first question.
 */
export function advanceSection<T extends ClockFields>(paper: Pick<Paper, "sections" | "minutes">, clock: T, now: number, finished: boolean): T | undefined {
  if (finished || sectionIndex(paper, clock.sec) >= paper.sections.length - 1) return undefined;
  const spent = clamp(now - clock.sectionStartedAt, 0, currentLimitMs(paper, clock.sec));
  return {
    ...clock,
    sec: sectionIndex(paper, clock.sec) + 1,
    previousSectionMs: Math.max(0, clock.previousSectionMs) + spent,
    sectionStartedAt: now,
    sectionExpired: false,
  };
}

/** The submission's timed-out flag: caused by the clock, or made at or after the deadline. */
export function isTimedOut(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number, causedByClock: boolean): boolean {
  return causedByClock || isPastDeadline(paper, clock, now);
}

/** The header label: "Section Time Remaining" or "Time Remaining". */
export function clockLabel(basis: TimingBasis): string {
  return basis === "section" ? "Section Time Remaining" : "Time Remaining";
}

/** The dictionary key of the label's interface-language hint. */
export function clockHintKey(basis: TimingBasis): "sectionRemaining" | "totalRemaining" {
  return basis === "section" ? "sectionRemaining" : "totalRemaining";
}

export interface ClockDisplay {
  basis: TimingBasis;
  label: string;
  text: string;
  remaining: number;
  warn: boolean;
  locked: boolean;
}

export function clockDisplay(paper: Pick<Paper, "sections" | "minutes">, clock: ClockFields, now: number): ClockDisplay {
  const basis = timingBasis(paper);
  const remaining = remainingSeconds(paper, clock, now);
  return {
    basis,
    label: clockLabel(basis),
    text: formatClock(remaining),
    remaining,
    warn: remaining <= CLOCK_WARN_SECONDS,
    locked: isClockLocked(paper, clock, now),
  };
}
