import { describe, expect, it } from "vitest";
import type { Paper } from "../bank/types";
import { emptySessionProgress } from "../session/types";
import {
  advanceSection,
  clockDisplay,
  deadlineMs,
  formatClock,
  isClockLocked,
  isTimedOut,
  readClock,
  remainingSeconds,
  timingBasis,
  usedSeconds,
  type ClockFields,
} from "./examClock";

const MIN = 60_000;
const T0 = 1_700_000_000_000;

function paper(minutes: number, sectionMinutes: (number | undefined)[]): Pick<Paper, "sections" | "minutes"> {
  return { minutes, sections: sectionMinutes.map((m) => ({ title: "s", questions: [], ...(m !== undefined ? { minutes: m } : {}) })) };
}

const clock = (over: Partial<ClockFields> = {}): ClockFields => ({ ...emptySessionProgress(T0), ...over });

describe("timing basis", () => {
  it.each([
    ["every section timed", [30, 20], "section"],
    ["one section without minutes", [30, undefined], "whole"],
    ["a section with zero minutes", [30, 0], "whole"],
    ["no sections", [], "whole"],
  ] as const)("%s → %s", (_n, minutes, want) => {
    expect(timingBasis(paper(60, [...minutes]))).toBe(want);
  });

  it("labels whole-test timing 'Time Remaining' when a section lacks minutes", () => {
    expect(clockDisplay(paper(60, [30, undefined]), clock(), T0).label).toBe("Time Remaining");
    expect(clockDisplay(paper(60, [30, 20]), clock(), T0).label).toBe("Section Time Remaining");
  });
});

describe("deadline, remaining and used time", () => {
  const sectioned = paper(99, [30, 20]);
  const whole = paper(45, [undefined]);
  it.each([
    // name, paper, clock, now, remaining, used
    ["whole test at start", whole, clock(), T0, 45 * 60, 0],
    ["whole test rounds remaining up and used down", whole, clock(), T0 + 1500, 45 * 60 - 1, 1],
    ["whole test past the deadline", whole, clock(), T0 + 50 * MIN, 0, 45 * 60],
    ["start in the future counts no time", whole, clock(), T0 - 5000, 45 * 60 + 5, 0],
    ["section 1 half way", sectioned, clock(), T0 + 10 * MIN, 20 * 60, 10 * 60],
    [
      "section 2 adds the time of section 1",
      sectioned,
      clock({ sec: 1, sectionStartedAt: T0 + 40 * MIN, previousSectionMs: 25 * MIN }),
      T0 + 45 * MIN,
      15 * 60,
      30 * 60,
    ],
    [
      "section 2 overrun stops at its limit",
      sectioned,
      clock({ sec: 1, sectionStartedAt: T0 + 40 * MIN, previousSectionMs: 30 * MIN }),
      T0 + 99 * MIN,
      0,
      50 * 60,
    ],
  ])("%s", (_n, p, c, now, remaining, used) => {
    expect(remainingSeconds(p, c, now)).toBe(remaining);
    expect(usedSeconds(p, c, now)).toBe(used);
  });

  it("uses the section start under section timing and the test start otherwise", () => {
    const c = clock({ sectionStartedAt: T0 + MIN });
    expect(deadlineMs(sectioned, c)).toBe(T0 + 31 * MIN);
    expect(deadlineMs(whole, c)).toBe(T0 + 45 * MIN);
  });
});

describe("formatClock", () => {
  it.each([
    [0, "00:00:00"],
    [45 * 60 + 7, "00:45:07"],
    [3600 * 2 + 61, "02:01:01"],
    [-5, "00:00:00"],
    [Number.NaN, "00:00:00"],
  ])("%s s → %s", (s, want) => expect(formatClock(s)).toBe(want));

  it("warns at 300 seconds or fewer", () => {
    const p = paper(10, [undefined]);
    expect(clockDisplay(p, clock(), T0 + 5 * MIN - 1000).warn).toBe(false);
    expect(clockDisplay(p, clock(), T0 + 5 * MIN).warn).toBe(true);
  });
});

describe("clock events", () => {
  const sectioned = paper(99, [30, 20]);
  it("expires an earlier section, locks the screen and starts the next one with its full time only on Next section", () => {
    const c = clock();
    expect(readClock(sectioned, c, T0 + 30 * MIN - 1, false)).toBe("none");
    expect(readClock(sectioned, c, T0 + 30 * MIN, false)).toBe("sectionExpired");
    const expired = { ...c, sectionExpired: true };
    expect(isClockLocked(sectioned, expired, T0 + 30 * MIN)).toBe(true);
    // a second reading does not fire again
    expect(readClock(sectioned, expired, T0 + 31 * MIN, false)).toBe("none");

    // the learner presses Next section two minutes later
    const next = advanceSection(sectioned, expired, T0 + 32 * MIN, false);
    expect(next).toMatchObject({ sec: 1, sectionStartedAt: T0 + 32 * MIN, previousSectionMs: 30 * MIN, sectionExpired: false });
    expect(remainingSeconds(sectioned, next!, T0 + 32 * MIN)).toBe(20 * 60);
    expect(isClockLocked(sectioned, next!, T0 + 32 * MIN)).toBe(false);
  });

  it("submits when the last section runs out, with the used time equal to the sum of the limits", () => {
    const first = advanceSection(sectioned, clock({ sectionExpired: true }), T0 + 35 * MIN, false)!;
    const at = T0 + 35 * MIN + 20 * MIN;
    expect(readClock(sectioned, first, at, false)).toBe("timeUp");
    expect(usedSeconds(sectioned, first, at + 3000)).toBe(50 * 60);
    expect(isTimedOut(sectioned, first, at, true)).toBe(true);
  });

  it("submits under whole-test timing whatever the section", () => {
    const p = paper(40, [30, undefined]);
    expect(readClock(p, clock(), T0 + 40 * MIN, false)).toBe("timeUp");
    expect(readClock(p, clock(), T0 + 40 * MIN, true)).toBe("none");
  });

  it("carries only the time actually used when a section is finished early", () => {
    const next = advanceSection(sectioned, clock(), T0 + 12 * MIN + 400, false)!;
    expect(next.previousSectionMs).toBe(12 * MIN + 400);
    expect(usedSeconds(sectioned, next, T0 + 13 * MIN)).toBe(13 * 60);
  });

  it("refuses to move on from the last section or a finished test", () => {
    expect(advanceSection(sectioned, clock({ sec: 1 }), T0, false)).toBeUndefined();
    expect(advanceSection(sectioned, clock(), T0, true)).toBeUndefined();
  });

  it("marks a submission made by hand before the deadline as not timed out", () => {
    const p = paper(40, [undefined]);
    expect(isTimedOut(p, clock(), T0 + 39 * MIN, false)).toBe(false);
    expect(isTimedOut(p, clock(), T0 + 40 * MIN, false)).toBe(true);
  });
});
