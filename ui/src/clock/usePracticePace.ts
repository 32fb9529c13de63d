// The practice pace counter as a hook: ticks every 250 ms, watches presses,
// focus and visibility on the page, runs the idle prompt, and reports the
// totals through onSpeedChange whenever checking adds to the count.
import { useCallback, useEffect, useRef, useState } from "react";
import type { PracticeSpeed } from "../progress/types";
import {
  IDLE_ANSWER_MS,
  PACE_TICK_MS,
  formatAverage,
  paceCheckPrompt,
  paceChecked,
  paceImHere,
  pacePress,
  paceQuestionChanged,
  paceReset,
  paceTick,
  paceTotals,
  paceVisibility,
  startPace,
  type IdlePrompt,
  type PaceState,
} from "./practicePace";

export interface PracticePaceOptions {
  /** Off outside practice: nothing ticks. */
  active: boolean;
  initialSpeed: PracticeSpeed | undefined;
  /** The checked list of the progress the runner resumed from. */
  initialChecked: readonly string[];
  /** The question on screen; a change restarts its timer. */
  questionId: string | undefined;
  audioPlaying: boolean;
  dialogOpen: boolean;
  finished: boolean;
  onSpeedChange?: (speed: PracticeSpeed) => void;
  now?: () => number;
}

export interface PracticePace {
  /** The average to one decimal, or "--". */
  average: string;
  idlePrompt: IdlePrompt;
  imHere: () => void;
  /** Questions were checked (newly or again). */
  markChecked: (ids: readonly string[]) => void;
  markReset: (ids: readonly string[]) => void;
  /** Reports the totals once more (leaving practice). */
  reportTotals: () => void;
  totals: () => PracticeSpeed;
}

function windowVisible(): boolean {
  return document.visibilityState !== "hidden" && (typeof document.hasFocus !== "function" || document.hasFocus());
}

export function usePracticePace(options: PracticePaceOptions): PracticePace {
  const clockNow = options.now ?? Date.now;
  const state = useRef<PaceState | null>(null);
  if (state.current === null) state.current = startPace(options.initialSpeed, options.initialChecked, clockNow(), windowVisible());
  const [view, setView] = useState(() => ({ average: formatAverage(state.current ?? undefined), idlePrompt: "none" as IdlePrompt }));
  const latest = useRef(options);
  latest.current = options;

  const commit = useCallback((next: PaceState) => {
    state.current = next;
    const average = formatAverage(next);
    setView((v) => (v.average === average && v.idlePrompt === next.idlePrompt ? v : { average, idlePrompt: next.idlePrompt }));
  }, []);
  const now = () => (latest.current.now ?? Date.now)();

  useEffect(() => {
    if (!options.active) return undefined;
    const tick = () => {
      const o = latest.current;
      commit(paceTick(state.current!, now(), { questionId: o.questionId, audioPlaying: o.audioPlaying, dialogOpen: o.dialogOpen, finished: o.finished }));
    };
    const press = () => commit(pacePress(state.current!));
    const visibility = () => commit(paceVisibility(state.current!, windowVisible(), now()));
    const timer = window.setInterval(tick, PACE_TICK_MS);
    // Capture phase: a press counts even when the page stops it from bubbling.
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("keydown", press, true);
    window.addEventListener("focus", visibility);
    window.addEventListener("blur", visibility);
    document.addEventListener("visibilitychange", visibility);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("keydown", press, true);
      window.removeEventListener("focus", visibility);
      window.removeEventListener("blur", visibility);
      document.removeEventListener("visibilitychange", visibility);
    };
  }, [options.active, commit]);

  // The prompt's own 5-second timer: it runs even while ticks count nothing.
  useEffect(() => {
    if (view.idlePrompt !== "active") return undefined;
    const timer = window.setTimeout(() => commit(paceCheckPrompt(state.current!, now())), IDLE_ANSWER_MS);
    return () => window.clearTimeout(timer);
  }, [view.idlePrompt, commit]);

  const firstQuestion = useRef(true);
  useEffect(() => {
    if (firstQuestion.current) {
      firstQuestion.current = false;
      return;
    }
    commit(paceQuestionChanged(state.current!, now()));
  }, [options.questionId, commit]);

  const report = () => latest.current.onSpeedChange?.(paceTotals(state.current!));
  return {
    average: view.average,
    idlePrompt: view.idlePrompt,
    imHere: () => commit(paceImHere(state.current!, now())),
    markChecked: (ids) => {
      const r = paceChecked(state.current!, ids);
      if (!r.changed) return;
      commit(r.state);
      report();
    },
    markReset: (ids) => commit(paceReset(state.current!, ids, latest.current.questionId, now())),
    reportTotals: report,
    totals: () => paceTotals(state.current!),
  };
}
