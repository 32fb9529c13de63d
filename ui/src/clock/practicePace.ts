// The practice pace counter: the answering time counted per checked
// question, leaving out time in which the learner is plainly away (window
// hidden or unfocused, a dialog open, the idle prompt up). A pure reducer;
// the runner feeds it ticks, presses and question changes with their times.
import type { PracticeSpeed } from "../progress/types";

export const PACE_TICK_MS = 250;
/** The longest step one tick may add: a late timer never counts a long gap. */
export const PACE_MAX_STEP_MS = 1000;
export const IDLE_PROMPT_AFTER_MS = 30_000;
/** Time the learner has to answer the idle prompt; also what a question keeps when nobody answers. */
export const IDLE_ANSWER_MS = 5000;

export type IdlePrompt = "none" | "active" | "expired";

export interface PaceState {
  totalMs: number;
  count: number;
  /** Time since the last key or pointer press, counted only while no audio plays. */
  idleMs: number;
  /** Counted time since the last press on the question on screen. */
  questionMs: number;
  lastTick: number;
  visible: boolean;
  idlePrompt: IdlePrompt;
  /** When the idle prompt opened (meaningful while it is active). */
  promptAt: number;
  /** Question ids already counted. */
  counted: ReadonlySet<string>;
}

export interface TickContext {
  /** The question on screen. */
  questionId: string | undefined;
  audioPlaying: boolean;
  dialogOpen: boolean;
  finished: boolean;
}

export function startPace(initial: PracticeSpeed | undefined, checked: readonly string[], now: number, visible = true): PaceState {
  const totalMs = Number.isFinite(initial?.totalMs) ? Math.max(0, initial?.totalMs ?? 0) : 0;
  const count = Number.isFinite(initial?.count) ? Math.max(0, Math.floor(initial?.count ?? 0)) : 0;
  return {
    totalMs,
    count,
    idleMs: 0,
    questionMs: 0,
    lastTick: now,
    visible,
    idlePrompt: "none",
    promptAt: now,
    counted: new Set(checked),
  };
}

/** Cuts the question's counted time back to the idle allowance when the prompt went unanswered. */
function expirePrompt(state: PaceState, now: number): PaceState {
  if (state.idlePrompt !== "active" || now - state.promptAt < IDLE_ANSWER_MS) return state;
  const excess = Math.max(0, state.questionMs - IDLE_ANSWER_MS);
  return {
    ...state,
    idlePrompt: "expired",
    totalMs: Math.max(0, state.totalMs - excess),
    questionMs: Math.min(state.questionMs, IDLE_ANSWER_MS),
  };
}

export function paceTick(state: PaceState, now: number, ctx: TickContext): PaceState {
  const step = Math.min(Math.max(0, now - state.lastTick), PACE_MAX_STEP_MS);
  let next: PaceState = expirePrompt({ ...state, lastTick: now }, now);
  if (!next.visible || next.idlePrompt !== "none" || ctx.dialogOpen || ctx.finished) return next;
  const idleMs = ctx.audioPlaying ? next.idleMs : next.idleMs + step;
  const counts = ctx.questionId !== undefined && !next.counted.has(ctx.questionId);
  next = {
    ...next,
    idleMs,
    totalMs: counts ? next.totalMs + step : next.totalMs,
    questionMs: counts ? next.questionMs + step : next.questionMs,
  };
  if (next.idleMs >= IDLE_PROMPT_AFTER_MS) next = { ...next, idleMs: 0, idlePrompt: "active", promptAt: now };
  return next;
}

/** A key or pointer press anywhere on the page. */
export function pacePress(state: PaceState): PaceState {
  return state.idleMs === 0 && state.questionMs === 0 ? state : { ...state, idleMs: 0, questionMs: 0 };
}

/** Another question or section is shown. */
export function paceQuestionChanged(state: PaceState, now: number): PaceState {
  return { ...state, idleMs: 0, questionMs: 0, lastTick: now };
}

/** The window's focus or visibility changed. */
export function paceVisibility(state: PaceState, visible: boolean, now: number): PaceState {
  return { ...state, visible, lastTick: now };
}

/** "I'm here" on the idle prompt. */
export function paceImHere(state: PaceState, now: number): PaceState {
  return { ...state, idleMs: 0, lastTick: now, idlePrompt: "none" };
}

/** Lets an unanswered idle prompt expire without waiting for the next tick. */
export function paceCheckPrompt(state: PaceState, now: number): PaceState {
  return expirePrompt(state, now);
}

/** Questions checked: each id not yet counted adds one to `count`. `changed` tells whether the totals moved. */
export function paceChecked(state: PaceState, ids: readonly string[]): { state: PaceState; changed: boolean } {
  const fresh = ids.filter((id, i) => !state.counted.has(id) && ids.indexOf(id) === i);
  if (fresh.length === 0) return { state, changed: false };
  const counted = new Set(state.counted);
  for (const id of fresh) counted.add(id);
  return { state: { ...state, counted, count: state.count + fresh.length }, changed: true };
}

/** Questions reset: they count again when checked again; a reset question on screen restarts its timer. */
export function paceReset(state: PaceState, ids: readonly string[], shownId: string | undefined, now: number): PaceState {
  const counted = new Set(state.counted);
  for (const id of ids) counted.delete(id);
  const restart = shownId !== undefined && ids.includes(shownId);
  return restart ? { ...state, counted, questionMs: 0, idleMs: 0, lastTick: now } : { ...state, counted };
}

export function paceTotals(state: PaceState): PracticeSpeed {
  return { totalMs: state.totalMs, count: state.count };
}

/** Average seconds per question to one decimal, or undefined when nothing is counted. */
export function averageSeconds(speed: PracticeSpeed | undefined): number | undefined {
  if (!speed || !(speed.count > 0) || !Number.isFinite(speed.totalMs)) return undefined;
  return Math.round(speed.totalMs / speed.count / 100) / 10;
}

/** The average as shown: one decimal, or "--" when nothing is counted yet. */
export function formatAverage(speed: PracticeSpeed | undefined): string {
  const avg = averageSeconds(speed);
  return avg === undefined ? "--" : avg.toFixed(1);
}
