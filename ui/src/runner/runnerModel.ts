// The question runner's screen logic as a pure reducer: position, answers,
// flags, checked marks, the open dialog and the navigation rules of the three
// modes. Every action carries the time it happened at, so the clock rules
// (locked screen, moving on to the next section, submission) stay pure too.
import { advanceSection, isClockLocked, isTimedOut, usedSeconds } from "../clock/examClock";
import { isAnswered } from "../checking/answerCheck";
import type { Paper, PaperSection, Question } from "../bank/types";
import type { SessionProgress } from "../session/types";

export type RunnerMode = "practice" | "exam" | "review";
export type RunnerDialog = "sec1" | "test1" | "sectimeup" | "review" | "help" | "settings" | "pickConfirm" | "pickDone" | "clearConfirm";

export interface RunnerContext {
  paper: Paper;
  mode: RunnerMode;
}

export interface FinishReport {
  answers: Record<string, number | string>;
  usedSec: number;
  timedOut: boolean;
}

export interface RunnerState {
  progress: SessionProgress;
  dialog: RunnerDialog | null;
  /** The section shown in the question list. */
  listSection: number;
  onlyWrongOrFav: boolean;
  pickMode: boolean;
  picked: string[];
  /** How many were reset by the last pick reset (for its done notice). */
  pickDoneCount: number;
  /** Set once when the test is submitted; never cleared. */
  finished: FinishReport | null;
  /** Ids newly checked or reset by the last action: the pace counter reads them. */
  lastChecked: string[];
  lastReset: string[];
}

export type RunnerAction =
  | { type: "answer"; value: number | string; now: number }
  | { type: "goto"; sec: number; qi: number; now: number }
  | { type: "next"; now: number }
  | { type: "back"; now: number }
  | { type: "check"; ids?: string[]; now: number }
  | { type: "reset"; ids: string[]; now: number }
  | { type: "flag"; now: number }
  | { type: "openDialog"; dialog: RunnerDialog; now: number }
  | { type: "closeDialog"; now: number }
  | { type: "listSection"; sec: number; now: number }
  | { type: "onlyWrongOrFav"; on: boolean; now: number }
  | { type: "pickMode"; on: boolean; now: number }
  | { type: "pick"; id: string; now: number }
  | { type: "resetPicked"; now: number }
  | { type: "nextSection"; fromSec: number; now: number }
  | { type: "sectionExpired"; now: number }
  | { type: "finish"; byClock: boolean; now: number }
  | { type: "zoom"; zoom: number; now: number }
  | { type: "played"; id: string; limit: number; now: number }
  | { type: "unplayed"; id: string; now: number };

/** An action as a screen gives it; the time is added when it is dispatched. */
export type RunnerInput = RunnerAction extends infer A ? (A extends unknown ? Omit<A, "now"> : never) : never;

function clamp(n: number, low: number, high: number): number {
  return Math.min(Math.max(n, low), high);
}

export function sectionOf(paper: Paper, sec: number): PaperSection | undefined {
  return paper.sections[sec];
}

export function currentQuestion(paper: Paper, progress: Pick<SessionProgress, "sec" | "qi">): Question | undefined {
  return paper.sections[progress.sec]?.questions[progress.qi];
}

/** Starting state: the position limited to the paper, lists from the resumed progress. */
export function startRunner(ctx: RunnerContext, initial: SessionProgress): RunnerState {
  const sections = ctx.paper.sections;
  const sec = clamp(Math.trunc(initial.sec) || 0, 0, Math.max(0, sections.length - 1));
  const qi = clamp(Math.trunc(initial.qi) || 0, 0, Math.max(0, (sections[sec]?.questions.length ?? 1) - 1));
  const progress: SessionProgress = {
    ...initial,
    sec,
    qi,
    answers: { ...initial.answers },
    flags: [...initial.flags],
    played: [...initial.played],
    checked: ctx.mode === "review" ? ctx.paper.sections.flatMap((s) => s.questions.map((q) => q.id)) : [...initial.checked],
    zoom: initial.zoom || 1,
  };
  return {
    progress,
    dialog: ctx.mode === "exam" && initial.sectionExpired ? "sectimeup" : null,
    listSection: sec,
    onlyWrongOrFav: false,
    pickMode: false,
    picked: [],
    pickDoneCount: 0,
    finished: null,
    lastChecked: [],
    lastReset: [],
  };
}

export function isLocked(ctx: RunnerContext, state: RunnerState, now: number): boolean {
  if (state.finished) return true;
  return ctx.mode === "exam" && isClockLocked(ctx.paper, state.progress, now);
}

/** Live exam, and the section does not allow going back. */
export function isNoReturn(ctx: RunnerContext, sec: number): boolean {
  return ctx.mode === "exam" && ctx.paper.sections[sec]?.backNavigation === false;
}

/** Live exam, and the section hides its question list, flags and Back. */
export function isListHidden(ctx: RunnerContext, sec: number): boolean {
  return ctx.mode === "exam" && ctx.paper.sections[sec]?.hideQuestionNav === true;
}

/** The section number shown: the position inside its rail group in the live exam, else index + 1. */
export function sectionNumber(ctx: RunnerContext, sec: number): number {
  const group = ctx.paper.sections[sec]?.railGroup;
  if (ctx.mode !== "exam" || !group) return sec + 1;
  return ctx.paper.sections.slice(0, sec + 1).filter((s) => s.railGroup === group).length;
}

/** Indexes of the sections shown in the left rail. */
export function railSections(ctx: RunnerContext, sec: number): number[] {
  const all = ctx.paper.sections.map((_, i) => i);
  const group = ctx.paper.sections[sec]?.railGroup;
  if (ctx.mode !== "exam" || !group) return all;
  return all.filter((i) => ctx.paper.sections[i]?.railGroup === group);
}

export type NextKind = "next" | "openList" | "sec1" | "test1" | "nextSection";

/** What Next does at the current position. */
export function nextKind(ctx: RunnerContext, progress: Pick<SessionProgress, "sec" | "qi">): NextKind {
  const count = ctx.paper.sections[progress.sec]?.questions.length ?? 0;
  const lastSection = progress.sec >= ctx.paper.sections.length - 1;
  if (progress.qi < count - 1) return "next";
  if (ctx.mode === "exam") return lastSection ? "test1" : "sec1";
  return lastSection ? "openList" : "nextSection";
}

export function canGoBack(ctx: RunnerContext, progress: Pick<SessionProgress, "sec" | "qi">): boolean {
  if (isNoReturn(ctx, progress.sec)) return false;
  if (progress.qi > 0) return true;
  return ctx.mode !== "exam" && progress.sec > 0;
}

/** Adds the answered ones of these ids to the checked set (practice only). */
function checkIds(ctx: RunnerContext, state: RunnerState, ids: readonly string[]): RunnerState {
  if (ctx.mode !== "practice") return state;
  const checked = new Set(state.progress.checked);
  const added: string[] = [];
  for (const id of ids) {
    if (!checked.has(id) && isAnswered(state.progress.answers[id])) {
      checked.add(id);
      added.push(id);
    }
  }
  if (added.length === 0) return state;
  return { ...state, progress: { ...state.progress, checked: [...checked] }, lastChecked: added };
}

function shownId(ctx: RunnerContext, state: RunnerState): string | undefined {
  return currentQuestion(ctx.paper, state.progress)?.id;
}

/** Moves to a position; practice submits the question on screen first. */
function moveTo(ctx: RunnerContext, state: RunnerState, sec: number, qi: number, now: number): RunnerState {
  if (isLocked(ctx, state, now)) return state;
  const { progress } = state;
  const sections = ctx.paper.sections;
  // Only the open modes change section by moving.
  const targetSec = ctx.mode === "exam" ? progress.sec : clamp(sec, 0, Math.max(0, sections.length - 1));
  const count = sections[targetSec]?.questions.length ?? 0;
  const targetQi = clamp(qi, 0, Math.max(0, count - 1));
  if (ctx.mode === "exam" && isNoReturn(ctx, progress.sec) && targetQi < progress.qi) return state;
  let next = state;
  if (ctx.mode === "practice") {
    const id = shownId(ctx, state);
    if (id) next = checkIds(ctx, next, [id]);
  }
  if (targetSec === progress.sec && targetQi === progress.qi) return next;
  return { ...next, progress: { ...next.progress, sec: targetSec, qi: targetQi } };
}

function finish(ctx: RunnerContext, state: RunnerState, now: number, byClock: boolean): RunnerState {
  if (ctx.mode !== "exam" || state.finished) return state;
  const p = state.progress;
  return {
    ...state,
    dialog: null,
    finished: {
      answers: { ...p.answers },
      usedSec: usedSeconds(ctx.paper, p, now),
      timedOut: isTimedOut(ctx.paper, p, now, byClock),
    },
  };
}

export function reduceRunner(ctx: RunnerContext, state: RunnerState, action: RunnerAction): RunnerState {
  const s: RunnerState = state.lastChecked.length || state.lastReset.length ? { ...state, lastChecked: [], lastReset: [] } : state;
  const { progress } = s;
  const now = action.now;
  switch (action.type) {
    case "answer": {
      if (ctx.mode === "review" || isLocked(ctx, s, now)) return s;
      const id = shownId(ctx, s);
      if (!id || progress.answers[id] === action.value) return s;
      return {
        ...s,
        progress: {
          ...progress,
          answers: { ...progress.answers, [id]: action.value },
          checked: progress.checked.filter((c) => c !== id),
        },
      };
    }
    case "goto":
      return { ...moveTo(ctx, s, action.sec, action.qi, now), dialog: s.dialog === "review" ? null : s.dialog };
    case "back": {
      if (!canGoBack(ctx, progress)) return s;
      if (progress.qi > 0) return moveTo(ctx, s, progress.sec, progress.qi - 1, now);
      const previous = ctx.paper.sections[progress.sec - 1];
      return moveTo(ctx, s, progress.sec - 1, (previous?.questions.length ?? 1) - 1, now);
    }
    case "next": {
      if (isLocked(ctx, s, now)) return s;
      const kind = nextKind(ctx, progress);
      if (kind === "next") return moveTo(ctx, s, progress.sec, progress.qi + 1, now);
      if (kind === "nextSection") return moveTo(ctx, s, progress.sec + 1, 0, now);
      if (kind === "openList") {
        const id = shownId(ctx, s);
        const checked = id ? checkIds(ctx, s, [id]) : s;
        return { ...checked, dialog: "review", listSection: progress.sec };
      }
      return { ...s, dialog: kind };
    }
    case "check": {
      if (isLocked(ctx, s, now)) return s;
      const id = shownId(ctx, s);
      return checkIds(ctx, s, action.ids ?? (id ? [id] : []));
    }
    case "reset": {
      if (ctx.mode !== "practice" || action.ids.length === 0) return s;
      const ids = new Set(action.ids);
      const answers = Object.fromEntries(Object.entries(progress.answers).filter(([id]) => !ids.has(id)));
      return {
        ...s,
        progress: { ...progress, answers, checked: progress.checked.filter((id) => !ids.has(id)) },
        lastReset: [...action.ids],
      };
    }
    case "flag": {
      if (ctx.mode !== "exam" || isLocked(ctx, s, now) || isListHidden(ctx, progress.sec)) return s;
      const id = shownId(ctx, s);
      if (!id) return s;
      const flags = progress.flags.includes(id) ? progress.flags.filter((f) => f !== id) : [...progress.flags, id];
      return { ...s, progress: { ...progress, flags } };
    }
    case "openDialog": {
      // The finish confirmations need an unlocked screen; the list, help and settings open any time.
      if ((action.dialog === "sec1" || action.dialog === "test1") && isLocked(ctx, s, now)) return s;
      if (s.dialog === "sectimeup") return s;
      return { ...s, dialog: action.dialog, listSection: action.dialog === "review" ? progress.sec : s.listSection };
    }
    case "closeDialog":
      // The time-up dialog only closes by moving on.
      if (s.dialog === "sectimeup" || s.dialog === null) return s;
      return { ...s, dialog: null, pickMode: s.dialog === "review" ? false : s.pickMode, picked: s.dialog === "review" ? [] : s.picked };
    case "listSection":
      return ctx.mode === "exam" ? s : { ...s, listSection: clamp(action.sec, 0, Math.max(0, ctx.paper.sections.length - 1)) };
    case "onlyWrongOrFav":
      return { ...s, onlyWrongOrFav: action.on };
    case "pickMode":
      return ctx.mode === "practice" ? { ...s, pickMode: action.on, picked: [] } : s;
    case "pick": {
      if (!s.pickMode) return s;
      const picked = s.picked.includes(action.id) ? s.picked.filter((p) => p !== action.id) : [...s.picked, action.id];
      return { ...s, picked };
    }
    case "resetPicked": {
      if (!s.pickMode || s.picked.length === 0) return s;
      const count = s.picked.length;
      const reset = reduceRunner(ctx, s, { type: "reset", ids: s.picked, now });
      return { ...reset, pickMode: false, picked: [], dialog: "pickDone", pickDoneCount: count };
    }
    case "nextSection": {
      if (ctx.mode !== "exam" || action.fromSec !== progress.sec) return s;
      const clock = advanceSection(ctx.paper, progress, now, s.finished !== null);
      if (!clock) return s;
      return { ...s, dialog: null, progress: { ...clock, qi: 0 }, listSection: clock.sec };
    }
    case "sectionExpired":
      if (ctx.mode !== "exam" || s.finished || progress.sectionExpired) return s;
      return { ...s, dialog: "sectimeup", progress: { ...progress, sectionExpired: true } };
    case "finish":
      return finish(ctx, s, now, action.byClock);
    case "zoom":
      return action.zoom === progress.zoom ? s : { ...s, progress: { ...progress, zoom: action.zoom } };
    case "played": {
      if (ctx.mode !== "exam" || s.finished) return s;
      const used = progress.played.filter((p) => p === action.id).length;
      if (used >= action.limit) return s;
      return { ...s, progress: { ...progress, played: [...progress.played, action.id] } };
    }
    case "unplayed": {
      // A play counted when it started and then failed is given back.
      const at = progress.played.lastIndexOf(action.id);
      if (ctx.mode !== "exam" || s.finished || at < 0) return s;
      return { ...s, progress: { ...progress, played: [...progress.played.slice(0, at), ...progress.played.slice(at + 1)] } };
    }
  }
}
