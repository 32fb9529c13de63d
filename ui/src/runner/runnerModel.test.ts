import { describe, expect, it } from "vitest";
import type { Paper, PaperSection, Question } from "../bank/types";
import { emptySessionProgress, type SessionProgress } from "../session/types";
import { nextKind, reduceRunner, startRunner, type RunnerAction, type RunnerContext, type RunnerInput, type RunnerMode, type RunnerState } from "./runnerModel";

const T0 = 1_000_000;

function question(id: string, answer = 0): Question {
  return { id, type: "choice", text: id, tr: "", options: ["a", "b", "c", "d"], answer };
}

function section(prefix: string, count: number, extra: Partial<PaperSection> = {}): PaperSection {
  return { title: prefix, questions: Array.from({ length: count }, (_, i) => question(`${prefix}${i + 1}`)), ...extra };
}

/** Two timed sections of three questions (s1..., t1...); the first may forbid going back. */
function paper(first: Partial<PaperSection> = {}): Paper {
  return {
    id: "p",
    groupId: "g",
    subjectId: "hotel",
    categoryId: "hotel",
    title: "第1套",
    testName: "Test",
    fullName: "Test",
    minutes: 50,
    languages: ["ja"],
    sections: [section("s", 3, { minutes: 30, ...first }), section("t", 3, { minutes: 20 })],
  };
}

function run(mode: RunnerMode, actions: RunnerInput[], opts: { paper?: Paper; progress?: Partial<SessionProgress>; now?: number } = {}): RunnerState {
  const ctx: RunnerContext = { paper: opts.paper ?? paper(), mode };
  let state = startRunner(ctx, { ...emptySessionProgress(T0), ...opts.progress });
  for (const a of actions) state = reduceRunner(ctx, state, { ...a, now: opts.now ?? T0 + 1000 } as RunnerAction);
  return state;
}

const pos = (s: RunnerState) => [s.progress.sec, s.progress.qi];

describe("runner navigation", () => {
  it.each([
    { name: "practice Next crosses into the next section", mode: "practice", actions: [{ type: "goto", sec: 0, qi: 2 }, { type: "next" }], want: [1, 0] },
    { name: "practice Back returns into the previous section", mode: "practice", actions: [{ type: "goto", sec: 1, qi: 0 }, { type: "back" }], want: [0, 2] },
    { name: "exam Next at a section's end stays and asks", mode: "exam", actions: [{ type: "goto", sec: 0, qi: 2 }, { type: "next" }], want: [0, 2] },
    { name: "exam rail cannot change section", mode: "exam", actions: [{ type: "goto", sec: 1, qi: 1 }], want: [0, 1] },
    { name: "a target past the end is limited to the section", mode: "exam", actions: [{ type: "goto", sec: 0, qi: 9 }], want: [0, 2] },
  ] as const)("$name", ({ mode, actions, want }) => {
    expect(pos(run(mode, [...actions]))).toEqual(want);
  });

  it("opens the section confirmation in the exam and the list at the end of practice", () => {
    expect(run("exam", [{ type: "goto", sec: 0, qi: 2 }, { type: "next" }]).dialog).toBe("sec1");
    const end = run("practice", [{ type: "goto", sec: 1, qi: 2 }, { type: "next" }]);
    expect(end.dialog).toBe("review");
    expect(nextKind({ paper: paper(), mode: "practice" }, end.progress)).toBe("openList");
  });

  it("reaches no earlier question of a no-return section, by Back or from the list", () => {
    const p = paper({ backNavigation: false });
    const s = run("exam", [{ type: "goto", sec: 0, qi: 2 }, { type: "back" }, { type: "goto", sec: 0, qi: 0 }], { paper: p });
    expect(pos(s)).toEqual([0, 2]);
  });

  it("has no flag in a list-hidden section", () => {
    const s = run("exam", [{ type: "flag" }], { paper: paper({ hideQuestionNav: true }) });
    expect(s.progress.flags).toEqual([]);
    expect(run("exam", [{ type: "flag" }, { type: "flag" }, { type: "flag" }]).progress.flags).toEqual(["s1"]);
  });
});

describe("practice checking", () => {
  it("checks the question on screen when moving on, and unchecks it when its answer changes", () => {
    const moved = run("practice", [{ type: "answer", value: 1 }, { type: "next" }]);
    expect(moved.progress.checked).toEqual(["s1"]);
    const changed = run("practice", [{ type: "answer", value: 1 }, { type: "check" }, { type: "answer", value: 2 }]);
    expect(changed.progress.checked).toEqual([]);
    expect(changed.progress.answers).toEqual({ s1: 2 });
  });

  it("checks nothing unanswered and reports only newly checked ids", () => {
    expect(run("practice", [{ type: "check" }]).progress.checked).toEqual([]);
    const s = run("practice", [{ type: "answer", value: 0 }, { type: "check" }]);
    expect(s.lastChecked).toEqual(["s1"]);
    expect(run("practice", [{ type: "answer", value: 0 }, { type: "check" }, { type: "check" }]).lastChecked).toEqual([]);
  });

  it("resets picked questions and leaves the pick mode", () => {
    const s = run("practice", [
      { type: "answer", value: 0 },
      { type: "check" },
      { type: "pickMode", on: true },
      { type: "pick", id: "s1" },
      { type: "resetPicked" },
    ]);
    expect(s.progress.answers).toEqual({});
    expect(s.progress.checked).toEqual([]);
    expect(s.lastReset).toEqual(["s1"]);
    expect([s.pickMode, s.dialog, s.pickDoneCount]).toEqual([false, "pickDone", 1]);
  });
});

describe("exam clock in the runner", () => {
  it("moves on from a section once, carrying only the time used", () => {
    const ctx: RunnerContext = { paper: paper(), mode: "exam" };
    let s = startRunner(ctx, emptySessionProgress(T0));
    s = reduceRunner(ctx, s, { type: "openDialog", dialog: "sec1", now: T0 + 60_000 });
    s = reduceRunner(ctx, s, { type: "nextSection", fromSec: 0, now: T0 + 60_000 });
    // A second press of the same button does nothing.
    s = reduceRunner(ctx, s, { type: "nextSection", fromSec: 0, now: T0 + 90_000 });
    expect(s.progress).toMatchObject({ sec: 1, qi: 0, previousSectionMs: 60_000, sectionStartedAt: T0 + 60_000 });
    expect(s.dialog).toBeNull();
  });

  it("opens a resumed expired section with its time-up dialog and accepts nothing until moving on", () => {
    const s = run("exam", [{ type: "answer", value: 1 }, { type: "closeDialog" }, { type: "goto", sec: 0, qi: 1 }], { progress: { sectionExpired: true } });
    expect(s.dialog).toBe("sectimeup");
    expect(s.progress.answers).toEqual({});
    expect(pos(s)).toEqual([0, 0]);
    const moved = run("exam", [{ type: "nextSection", fromSec: 0 }], { progress: { sectionExpired: true } });
    expect(moved.progress).toMatchObject({ sec: 1, sectionExpired: false });
  });

  it("submits once, with the timed-out flag when the clock caused it", () => {
    const ctx: RunnerContext = { paper: paper(), mode: "exam" };
    let s = startRunner(ctx, emptySessionProgress(T0));
    s = reduceRunner(ctx, s, { type: "answer", value: 3, now: T0 });
    s = reduceRunner(ctx, s, { type: "finish", byClock: false, now: T0 + 5000 });
    const first = s.finished;
    s = reduceRunner(ctx, s, { type: "finish", byClock: true, now: T0 + 6000 });
    expect(s.finished).toBe(first);
    expect(first).toEqual({ answers: { s1: 3 }, usedSec: 5, timedOut: false });
    const late = run("exam", [{ type: "finish", byClock: true }]);
    expect(late.finished?.timedOut).toBe(true);
  });

  it("locks answers once the deadline has passed", () => {
    const s = run("exam", [{ type: "answer", value: 1 }], { now: T0 + 31 * 60_000 });
    expect(s.progress.answers).toEqual({});
  });

  it("counts plays in the live exam up to the limit only", () => {
    const s = run("exam", [
      { type: "played", id: "s1", limit: 2 },
      { type: "played", id: "s1", limit: 2 },
      { type: "played", id: "s1", limit: 2 },
    ]);
    expect(s.progress.played).toEqual(["s1", "s1"]);
    expect(run("practice", [{ type: "played", id: "s1", limit: 1 }]).progress.played).toEqual([]);
  });
});

describe("review", () => {
  it("counts every question as checked and takes no answer", () => {
    const s = run("review", [{ type: "answer", value: 2 }], { progress: { answers: { s1: 1 } } });
    expect(s.progress.answers).toEqual({ s1: 1 });
    expect(s.progress.checked).toHaveLength(6);
  });
});
