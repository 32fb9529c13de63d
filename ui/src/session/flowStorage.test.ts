import { describe, expect, it } from "vitest";
import type { Paper, Question } from "../bank/types";
import { loadProgress, saveProgress } from "../progress/store";
import { emptyProgress } from "../progress/types";
import { QuotaStorage } from "../testing/quotaStorage";
import { loadActiveExam, removeActiveExam, saveActiveExam } from "./activeExam";
import { FlowStorage } from "./flowStorage";
import { initialFlow, reduceFlow, type FlowAction, type FlowState, type LiveSession } from "./sessionFlow";

const T0 = 7_000_000;
const question = (id: string): Question => ({ id, type: "choice", text: id, tr: "", options: ["a", "b"], answer: 0 });
const MOCK: Paper = {
  id: "mock-1", groupId: "g", subjectId: "hotel", categoryId: "hotel", title: "第1套", testName: "T", fullName: "T", minutes: 50,
  languages: ["ja"], sections: [{ title: "S", questions: ["m1", "m2"].map(question) }],
};

const pre = (move: "next" | "start"): FlowAction => ({ type: "preExam", move, uiLang: "zh", now: T0, lang: "ja" });
const enterMock: FlowAction[] = [{ type: "start", request: { paper: MOCK, mode: "exam" }, uiLang: "zh", now: T0 }, pre("next"), pre("next"), pre("next"), pre("start")];

function harness() {
  const storage = new QuotaStorage();
  let state: FlowState = initialFlow(emptyProgress(), 0);
  const sync = new FlowStorage<LiveSession>(
    {
      writeProgress: (record) => saveProgress(record, storage),
      saveActiveExam: (live) => saveActiveExam(live, storage),
      removeActiveExam: () => removeActiveExam(storage),
    },
    state.progress,
  );
  const run = (...actions: FlowAction[]) => {
    let held = false;
    for (const action of actions) {
      state = reduceFlow(state, action);
      held = sync.sync(state.progress, state.live).examHeld || held;
    }
    return held;
  };
  return { storage, run, state: () => state };
}

describe("submitting an exam", () => {
  it.each([
    ["with room in the store", Infinity, true, false],
    ["when the store is full", 0, false, true],
  ])("%s keeps the result or the paused exam, never neither", (_name, quotaAtSubmit, resultStored, pausedKept) => {
    const h = harness();
    h.run(...enterMock);
    h.run({ type: "progress", progress: { ...h.state().live!.progress, answers: { m1: 0, m2: 1 } } });
    expect(loadActiveExam(T0, h.storage)?.progress).toMatchObject({ answers: { m1: 0, m2: 1 } });

    // Whatever else is stored stays; only what the submission adds must fit.
    if (quotaAtSubmit === 0) h.storage.fill();
    const held = h.run({ type: "finish", answers: { m1: 0, m2: 1 }, usedSec: 60, timedOut: false, now: T0 + 60_000 });
    expect(held).toBe(pausedKept);
    expect(h.state().phase).toBe("summary");

    // After a restart: the stored result, or the exam to resume with its answers.
    expect(loadProgress(h.storage).attempts.length).toBe(resultStored ? 1 : 0);
    expect(loadActiveExam(T0, h.storage)?.progress.answers ?? null).toEqual(pausedKept ? { m1: 0, m2: 1 } : null);
  });

  it("writes the held result with the first change that fits and then drops the paused form", () => {
    const h = harness();
    h.run(...enterMock);
    h.storage.fill();
    expect(h.run({ type: "finish", answers: { m1: 0 }, usedSec: 60, timedOut: false, now: T0 })).toBe(true);
    // Still full: nothing is written and the paused form stays.
    h.run({ type: "toggleFavorite", id: "m1" });
    expect(loadActiveExam(T0, h.storage)).toBeDefined();
    h.storage.quota = Infinity;
    h.run({ type: "toggleFavorite", id: "m2" });
    expect(loadProgress(h.storage)).toMatchObject({ favorites: ["m1", "m2"], attempts: [{ id: 1 }] });
    expect(loadActiveExam(T0, h.storage)).toBeUndefined();
  });

  it("removes an abandoned exam at once, full store or not", () => {
    const h = harness();
    h.run(...enterMock);
    h.storage.quota = 0;
    expect(h.run({ type: "abandon" })).toBe(false);
    expect(loadActiveExam(T0, h.storage)).toBeUndefined();
  });
});
