// The live exam's clock as a hook: reads the clock every 250 ms and on every
// visibility change, redraws, and reports the first reading at or after the
// deadline once (section expired, or time up). The caller answers a report
// by setting `sectionExpired` or by submitting, which stops further reports.
import { useEffect, useReducer, useRef } from "react";
import type { Paper } from "../bank/types";
import { CLOCK_TICK_MS, clockDisplay, readClock, type ClockDisplay, type ClockFields } from "./examClock";

export interface ExamClockOptions {
  paper: Pick<Paper, "sections" | "minutes">;
  clock: ClockFields;
  /** Off outside the live exam (practice, review): nothing ticks and nothing is reported. */
  active: boolean;
  finished: boolean;
  onSectionExpired: () => void;
  onTimeUp: () => void;
  now?: () => number;
}

export function useExamClock(options: ExamClockOptions): ClockDisplay {
  const { paper, clock, active } = options;
  const now = options.now ?? Date.now;
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const latest = useRef(options);
  latest.current = options;
  // One report per deadline: a second reading before the caller's state
  // change lands must not open the dialog or submit twice.
  const reported = useRef("");

  useEffect(() => {
    if (!active) return undefined;
    const read = () => {
      const o = latest.current;
      const at = (o.now ?? Date.now)();
      const event = readClock(o.paper, o.clock, at, o.finished);
      const key = `${o.clock.sec}:${o.clock.sectionStartedAt}:${o.clock.startedAt}`;
      if (event !== "none" && reported.current !== key) {
        reported.current = key;
        if (event === "sectionExpired") o.onSectionExpired();
        else o.onTimeUp();
      }
      redraw();
    };
    read();
    const timer = window.setInterval(read, CLOCK_TICK_MS);
    document.addEventListener("visibilitychange", read);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener("visibilitychange", read);
    };
  }, [active]);

  return clockDisplay(paper, clock, active ? now() : clock.startedAt);
}
