import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Paper } from "../bank/types";
import type { PracticeSpeed } from "../progress/types";
import { emptySessionProgress } from "../session/types";
import { advanceSection, type ClockFields } from "./examClock";
import { useExamClock } from "./useExamClock";
import { usePracticePace, type PracticePace } from "./usePracticePace";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const T0 = Date.UTC(2026, 0, 5, 9, 0, 0);
let root: Root;
let host: HTMLDivElement;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
});

const paper: Pick<Paper, "sections" | "minutes"> = {
  minutes: 60,
  sections: [
    { title: "a", minutes: 1, questions: [] },
    { title: "b", minutes: 1, questions: [] },
  ],
};

describe("useExamClock", () => {
  it("reports an expired section once, then time up after the next section, and redraws the text", () => {
    const events: string[] = [];
    let moveOn: () => void = () => {};
    function Clock() {
      const [clock, setClock] = useState<ClockFields>(emptySessionProgress(T0));
      const [finished, setFinished] = useState(false);
      moveOn = () => setClock((c) => advanceSection(paper, c, Date.now(), finished) ?? c);
      const shown = useExamClock({
        paper,
        clock,
        active: true,
        finished,
        // the caller sets the flag late, as a dialog would after a redraw
        onSectionExpired: () => {
          events.push("section");
          setTimeout(() => setClock((c) => ({ ...c, sectionExpired: true })), 1000);
        },
        onTimeUp: () => {
          events.push("timeUp");
          setFinished(true);
        },
      });
      return <span>{shown.text + (shown.locked ? " locked" : "")}</span>;
    }
    act(() => root.render(<Clock />));
    expect(host.textContent).toBe("00:01:00");
    act(() => vi.advanceTimersByTime(30_000));
    expect(host.textContent).toBe("00:00:30");
    act(() => vi.advanceTimersByTime(32_000));
    expect(events).toEqual(["section"]);
    expect(host.textContent).toBe("00:00:00 locked");
    act(() => moveOn());
    act(() => vi.advanceTimersByTime(250));
    expect(host.textContent).toBe("00:01:00");
    act(() => vi.advanceTimersByTime(60_000));
    expect(events).toEqual(["section", "timeUp"]);
  });
});

describe("usePracticePace", () => {
  it("runs the idle prompt on fake time and reports totals when questions are checked", () => {
    const reports: PracticeSpeed[] = [];
    let pace!: PracticePace;
    function Pace() {
      pace = usePracticePace({
        active: true,
        initialSpeed: { totalMs: 0, count: 0 },
        initialChecked: [],
        questionId: "q1",
        audioPlaying: false,
        dialogOpen: false,
        finished: false,
        onSpeedChange: (s) => reports.push(s),
      });
      return <span>{`${pace.average} ${pace.idlePrompt}`}</span>;
    }
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    act(() => root.render(<Pace />));
    expect(host.textContent).toBe("-- none");
    act(() => vi.advanceTimersByTime(10_000));
    act(() => window.dispatchEvent(new KeyboardEvent("keydown")));
    act(() => vi.advanceTimersByTime(30_000));
    expect(host.textContent).toBe("-- active");
    act(() => vi.advanceTimersByTime(5000));
    expect(host.textContent).toBe("-- expired");
    act(() => pace.imHere());
    act(() => vi.advanceTimersByTime(1000));
    act(() => pace.markChecked(["q1"]));
    // 10 s before the key press, 5 s kept of the idle stretch, 1 s after I'm here
    expect(reports).toEqual([{ totalMs: 16_000, count: 1 }]);
    expect(host.textContent).toBe("16.0 none");
  });
});
