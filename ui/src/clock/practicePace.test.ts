import { describe, expect, it } from "vitest";
import {
  averageSeconds,
  formatAverage,
  paceChecked,
  paceImHere,
  pacePress,
  paceQuestionChanged,
  paceReset,
  paceTick,
  paceVisibility,
  startPace,
  type PaceState,
  type TickContext,
} from "./practicePace";

const T0 = 1_000_000;
const on = (questionId = "q1", over: Partial<TickContext> = {}): TickContext => ({
  questionId,
  audioPlaying: false,
  dialogOpen: false,
  finished: false,
  ...over,
});

/** Ticks every 250 ms for `ms` milliseconds from `state.lastTick`. */
function run(state: PaceState, ms: number, ctx: TickContext = on()): PaceState {
  let s = state;
  const end = s.lastTick + ms;
  for (let t = s.lastTick + 250; t <= end; t += 250) s = paceTick(s, t, ctx);
  return s;
}

describe("practice pace", () => {
  it("counts answering time of an unchecked question and one per newly checked question", () => {
    let s = run(startPace(undefined, [], T0), 8000);
    expect(s.totalMs).toBe(8000);
    const r = paceChecked(s, ["q1", "q1"]);
    expect(r.changed).toBe(true);
    s = r.state;
    expect(s.count).toBe(1);
    expect(paceChecked(s, ["q1"]).changed).toBe(false);
    expect(averageSeconds(s)).toBe(8);
  });

  it.each([
    ["an already checked question", on("q0"), false],
    ["a dialog open", on("q1", { dialogOpen: true }), false],
    ["a finished session", on("q1", { finished: true }), false],
    ["audio playing (idle time stops, answering time runs)", on("q1", { audioPlaying: true }), true],
  ])("counts no answering time with %s unless stated", (_n, ctx, counts) => {
    const s = run(startPace({ totalMs: 1000, count: 1 }, ["q0"], T0), 4000, ctx);
    expect(s.totalMs).toBe(counts ? 5000 : 1000);
  });

  it("counts nothing while the window is hidden and never more than a second per tick", () => {
    let s = paceVisibility(startPace(undefined, [], T0), false, T0);
    s = run(s, 5000);
    expect(s.totalMs).toBe(0);
    s = paceVisibility(s, true, T0 + 5000);
    s = paceTick(s, T0 + 9000, on()); // a timer that fired 4 s late
    expect(s.totalMs).toBe(1000);
  });

  it("opens the idle prompt after 30 s without a press, then cuts the question to 5 s when nobody answers", () => {
    let s = startPace({ totalMs: 20_000, count: 2 }, [], T0);
    s = run(s, 29_750);
    expect(s.idlePrompt).toBe("none");
    s = run(s, 250);
    expect(s.idlePrompt).toBe("active");
    expect(s.totalMs).toBe(50_000);
    s = run(s, 4750);
    expect(s.idlePrompt).toBe("active");
    expect(s.totalMs).toBe(50_000); // nothing counted while the prompt is up
    s = run(s, 250);
    expect(s.idlePrompt).toBe("expired");
    expect(s.totalMs).toBe(25_000);
    expect(s.questionMs).toBe(5000);
    s = paceImHere(s, s.lastTick);
    s = run(s, 1000);
    expect(s.totalMs).toBe(26_000);
    expect(s.idlePrompt).toBe("none");
  });

  it("keeps the time when the learner answers the idle prompt in time", () => {
    let s = run(startPace(undefined, [], T0), 30_000);
    s = run(s, 3000);
    s = paceImHere(s, s.lastTick);
    expect(s.totalMs).toBe(30_000);
    expect(s.idleMs).toBe(0);
  });

  it("restarts the idle count on any press and on a change of question", () => {
    let s = run(startPace(undefined, [], T0), 20_000);
    s = pacePress(s);
    s = run(s, 20_000);
    expect(s.idlePrompt).toBe("none");
    s = paceQuestionChanged(s, s.lastTick + 60_000);
    s = run(s, 20_000, on("q2"));
    expect(s.idlePrompt).toBe("none");
    expect(s.totalMs).toBe(60_000);
  });

  it("does not advance idle time while audio plays", () => {
    const s = run(startPace(undefined, [], T0), 40_000, on("q1", { audioPlaying: true }));
    expect(s.idlePrompt).toBe("none");
    expect(s.totalMs).toBe(40_000);
  });

  it("counts a reset question again when it is checked again", () => {
    let s = paceChecked(startPace(undefined, [], T0), ["q1"]).state;
    s = run(s, 2000);
    expect(s.totalMs).toBe(0);
    s = paceReset(s, ["q1"], "q1", s.lastTick);
    s = run(s, 2000);
    expect(s.totalMs).toBe(2000);
    expect(paceChecked(s, ["q1"]).state.count).toBe(2);
  });
});

describe("average", () => {
  it.each([
    [{ totalMs: 0, count: 0 }, "--"],
    [{ totalMs: 12_345, count: 1 }, "12.3"],
    [{ totalMs: 12_350, count: 1 }, "12.4"],
    [{ totalMs: 10_000, count: 3 }, "3.3"],
    [undefined, "--"],
  ])("%j → %s", (speed, want) => expect(formatAverage(speed)).toBe(want));
});
