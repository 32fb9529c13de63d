import { describe, expect, it } from "vitest";
import type { Paper, Question } from "../bank/types";
import { isPractised, largestRunId, parseProgress, serializeProgress } from "../progress/store";
import { emptyProgress, type ProgressStore } from "../progress/types";
import { initialFlow, reduceFlow, referencedCategories, type FlowAction, type FlowState } from "./sessionFlow";
import type { SessionProgress } from "./types";

const T0 = 5_000_000;

function question(id: string): Question {
  return { id, type: "choice", text: id, tr: "", options: ["a", "b", "c", "d"], answer: 0 };
}

function paper(id: string, ids: string[]): Paper {
  return {
    id,
    groupId: "g",
    subjectId: "hotel",
    categoryId: "hotel",
    title: "第1套",
    testName: "T",
    fullName: "T",
    minutes: 50,
    languages: ["ja"],
    sections: [{ title: "S", minutes: 30, questions: ids.map(question) }],
  };
}

const MOCK = paper("mock-1", ["m1", "m2"]);
const PRACTICE = paper("practice", ["q1", "q2", "q3"]);

function apply(state: FlowState, ...actions: FlowAction[]): FlowState {
  return actions.reduce(reduceFlow, state);
}

function fresh(progress: ProgressStore = emptyProgress()): FlowState {
  return initialFlow(progress, 0);
}

const start = (p: Paper, mode: "practice" | "exam"): FlowAction => ({ type: "start", request: { paper: p, mode }, uiLang: "zh", now: T0 });

const pre = (move: "next" | "back" | "start" | "timeUp" | "exit", extra: { lang?: string; volume?: number; now?: number } = {}): FlowAction => ({ type: "preExam", move, uiLang: "zh", now: T0, ...extra });

/** The actions that start a mock exam and lead it through its pre-exam pages to the first question. */
const enterMock = (p: Paper): FlowAction[] => [start(p, "exam"), pre("next", { lang: "ja" }), pre("next"), pre("next"), pre("start")];

function progressOf(state: FlowState, change: Partial<SessionProgress>): FlowAction {
  return { type: "progress", progress: { ...state.live!.progress, ...change } };
}

describe("practice sessions", () => {
  it("records a checked answer and the answer left behind when moving on", () => {
    let s = apply(fresh(), start(PRACTICE, "practice"));
    expect([s.phase, s.live?.mode, s.live?.id]).toEqual(["answer", "practice", 1]);
    s = apply(s, progressOf(s, { answers: { q1: 0 }, checked: ["q1"] }));
    s = apply(s, progressOf(s, { qi: 1, answers: { q1: 0, q2: 3 } }));
    s = apply(s, progressOf(s, { qi: 2, answers: { q1: 0, q2: 3 } }));
    expect(s.progress.evidence.map((e) => [e.questionId, e.correct, e.runId])).toEqual([
      ["q1", true, 1],
      ["q2", false, 1],
    ]);
    expect(s.progress.lastPracticePos).toEqual({ hotel: "q3" });
  });

  it("records an answered but unchecked question once when leaving, and nothing more the next time", () => {
    let s = apply(fresh(), start(PRACTICE, "practice"));
    s = apply(s, progressOf(s, { answers: { q1: 2 } }), { type: "goHome" });
    expect(s.phase).toBe("choose");
    expect(s.live).toBeUndefined();
    expect(s.progress.evidence.map((e) => e.questionId)).toEqual(["q1"]);
    // The next session starts with that answer checked; leaving unchanged records nothing.
    s = apply(s, start(PRACTICE, "practice"));
    expect(s.live?.progress).toMatchObject({ answers: { q1: 2 }, checked: ["q1"] });
    s = apply(s, { type: "exitToMenu", answers: { q1: 2 } });
    expect(s.progress.evidence).toHaveLength(1);
    expect(s.progress.attempts).toEqual([]);
  });

  it("hides answers reset before the session starts", () => {
    let s = apply(fresh(), start(PRACTICE, "practice"));
    s = apply(s, progressOf(s, { answers: { q1: 0 }, checked: ["q1"] }), { type: "resetQuestions", ids: ["q1"] }, { type: "goHome" });
    s = apply(s, start(PRACTICE, "practice"));
    expect(s.live?.progress.answers).toEqual({});
  });
});

describe("mock exams", () => {
  it("passes the pre-exam pages to the first section and finishes into the summary once", () => {
    let s = apply(fresh(), start(MOCK, "exam"));
    expect([s.phase, s.live]).toEqual(["language", undefined]);
    s = apply(s, pre("next", { lang: "ja" }));
    expect([s.phase, s.live]).toEqual(["confirm", undefined]);
    s = apply(s, pre("next", { now: T0 + 5000 }));
    expect([s.phase, s.live?.phase, s.live?.deadline]).toEqual(["rules", "rules", T0 + 5000 + 600_000]);
    s = apply(s, pre("next"), pre("start", { now: T0 + 60_000 }));
    expect([s.phase, s.live?.phase, s.live?.lang, s.live?.progress.startedAt]).toEqual(["answer", "answer", "ja", T0 + 60_000]);
    const finish: FlowAction = { type: "finish", answers: { m1: 0, m2: 1 }, usedSec: 90, timedOut: false, now: T0 + 90_000 };
    s = apply(s, finish, finish);
    expect(s.phase).toBe("summary");
    expect(s.live).toBeUndefined();
    expect(s.progress.attempts).toHaveLength(1);
    expect(s.progress.attempts[0]).toMatchObject({ id: 1, usedSec: 90, repeated: false });
    expect(s.progress.evidence.map((e) => [e.questionId, e.correct, e.mode])).toEqual([
      ["m1", true, "exam"],
      ["m2", false, "exam"],
    ]);
  });

  it("asks before a retake and clears the earlier attempts, evidence and reviewed marks", () => {
    let s = apply(fresh(), ...enterMock(MOCK), { type: "finish", answers: { m1: 0 }, usedSec: 5, timedOut: false, now: T0 }, { type: "markReviewed", id: "m1" });
    s = apply(s, { type: "goHome" }, start(MOCK, "exam"));
    expect(s.dialog?.kind).toBe("retake");
    expect(s.live).toBeUndefined();
    s = apply(s, { type: "confirmRetake", uiLang: "zh", now: T0 });
    expect([s.phase, s.dialog]).toEqual(["language", undefined]);
    // The records go when the new session is created, not before.
    expect(s.progress.attempts).toHaveLength(1);
    s = apply(s, pre("next", { lang: "ja" }), pre("next"));
    expect([s.phase, s.live?.id]).toEqual(["rules", 2]);
    expect(s.progress).toMatchObject({ attempts: [], evidence: [], reviewed: [] });
  });

  describe("taking a paper changed by a pack update again from the start", () => {
    const OTHER = paper("mock-2", ["n1"]);
    const redo = (p: Paper): FlowAction => ({ type: "redoFullMock", paper: p, uiLang: "zh", now: T0 });
    const taken = () => apply(fresh(), ...enterMock(MOCK), { type: "finish", answers: { m1: 0 }, usedSec: 5, timedOut: false, now: T0 }, { type: "markReviewed", id: "m1" }, { type: "goHome" });

    it("clears its records at once, says so, and starts it without asking", () => {
      let s = apply(taken(), redo(MOCK));
      expect(s.progress).toMatchObject({ attempts: [], evidence: [], reviewed: [] });
      expect(s.toast).toMatchObject({ key: "clearedMockToast", title: MOCK.title });
      expect([s.phase, s.dialog, s.pending?.paper.id]).toEqual(["language", undefined, MOCK.id]);
      // Backing out of the pages before the exam does not bring them back.
      s = apply(s, pre("back"));
      expect([s.phase, s.progress.attempts]).toEqual(["choose", []]);
    });

    it("drops a paused run of the same paper with them, and asks about a paused run of another", () => {
      const pausedSame = apply(taken(), { type: "start", request: { paper: MOCK, mode: "exam" }, uiLang: "zh", now: T0, skipRetake: true }, pre("next", { lang: "ja" }), pre("next"), { type: "goHome" });
      expect(pausedSame.live?.paper.id).toBe(MOCK.id);
      const same = apply(pausedSame, redo(MOCK));
      expect([same.live, same.dialog, same.phase, same.progress.attempts]).toEqual([undefined, undefined, "language", []]);

      const pausedOther = apply(taken(), start(OTHER, "exam"), pre("next", { lang: "ja" }), pre("next"), { type: "goHome" });
      const other = apply(pausedOther, redo(MOCK));
      expect([other.dialog?.kind, other.live?.paper.id, other.progress.attempts]).toEqual(["replace", OTHER.id, []]);
      expect(other.toast?.key).toBe("clearedMockToast");
    });
  });

  it("offers to resume or replace a restored exam; replacing marks it abandoned", () => {
    let s = apply(fresh(), ...enterMock(MOCK), { type: "goHome" });
    expect([s.phase, s.live?.id]).toEqual(["choose", 1]);
    s = apply(s, start(PRACTICE, "practice"));
    expect(s.dialog?.kind).toBe("replace");
    const resumed = apply(s, { type: "replaceResume", now: T0 });
    expect([resumed.phase, resumed.live?.id]).toEqual(["answer", 1]);
    const replaced = apply(s, { type: "replaceFresh", uiLang: "zh", now: T0 });
    expect(replaced.progress.abandonedMockIds).toEqual(["mock-1"]);
    expect([replaced.live?.mode, replaced.live?.id]).toEqual(["practice", 2]);
  });

  it("returns a stored exam that was still preparing to its pre-exam page, which begins it when time is up", () => {
    const preparing = { mode: "exam" as const, id: 3, paper: MOCK, lang: "ja", volume: 0.8, deadline: T0 + 600_000, phase: "overview" as const, progress: apply(fresh(), ...enterMock(MOCK)).live!.progress };
    let s = apply(fresh(), { type: "restore", live: preparing }, { type: "resume", now: T0 + 1000 });
    expect([s.phase, s.live?.phase]).toEqual(["overview", "overview"]);
    // Back from the overview of a paper without listening goes to the rules; Back there has no pending start.
    expect(apply(s, pre("back")).phase).toBe("rules");
    const dropped = apply(s, pre("back"), pre("back"));
    expect([dropped.phase, dropped.live]).toEqual(["choose", undefined]);
    s = apply(s, pre("timeUp", { now: T0 + 600_000 }));
    expect([s.phase, s.live?.phase, s.live?.progress.startedAt]).toEqual(["answer", "answer", T0 + 600_000]);
  });

  it("forgets a start given up on the language page, so Back from a resumed exam's rules goes home", () => {
    const preparing = { mode: "exam" as const, id: 3, paper: MOCK, lang: "ja", volume: 0.8, deadline: T0 + 600_000, phase: "rules" as const, progress: apply(fresh(), ...enterMock(MOCK)).live!.progress };
    let s = apply(fresh(), start(PRACTICE, "exam"), pre("back"));
    expect([s.phase, s.pending]).toEqual(["choose", undefined]);
    s = apply(s, { type: "restore", live: preparing }, { type: "resume", now: T0 }, pre("back"));
    expect([s.phase, s.live]).toEqual(["choose", undefined]);
  });

  it("abandons from the exit dialog without a result", () => {
    const s = apply(fresh(), ...enterMock(MOCK), { type: "openExitDialog" }, { type: "abandon" });
    expect([s.phase, s.live, s.dialog]).toEqual(["choose", undefined, undefined]);
    expect(s.progress).toMatchObject({ abandonedMockIds: ["mock-1"], attempts: [] });
  });

  it("takes ids above a restored exam's id", () => {
    const restored = { mode: "exam" as const, id: 7, paper: MOCK, lang: "ja", volume: 0.8, deadline: T0, phase: "answer" as const, progress: apply(fresh(), ...enterMock(MOCK)).live!.progress };
    const s = apply(fresh(), { type: "restore", live: restored }, { type: "abandon" }, start(PRACTICE, "practice"));
    expect(s.live?.id).toBe(8);
  });

  it("numbers new runs above the attempts and paused exam of a restored backup", () => {
    const finished = apply(fresh(), ...enterMock(MOCK), { type: "finish", answers: {}, usedSec: 60, timedOut: false, now: T0 });
    const backup = { ...finished.progress, attempts: finished.progress.attempts.map((a) => ({ ...a, id: 12 })) };
    let s = apply(fresh(), ...enterMock(MOCK), { type: "goHome" }, { type: "restoreProgress", progress: backup });
    expect(s.progress.attempts.map((a) => a.id)).toEqual([12]);
    // Overwriting drops the paused exam; another backup's paused exam takes its place.
    s = apply(s, { type: "restorePaused", live: undefined });
    expect(s.live).toBeUndefined();
    const paused = { mode: "exam" as const, id: 20, paper: MOCK, lang: "ja", volume: 0.8, deadline: T0, phase: "answer" as const, progress: finished.live?.progress ?? apply(fresh(), ...enterMock(MOCK)).live!.progress };
    s = apply(s, { type: "restorePaused", live: paused });
    expect(s.live?.id).toBe(20);
    s = apply(s, { type: "abandon" }, start(PRACTICE, "practice"));
    expect(s.live?.id).toBe(21);
    expect(apply(fresh(), { type: "restoreProgress", progress: backup }, start(PRACTICE, "practice")).live?.id).toBe(13);
  });
});

describe("reviews", () => {
  it("opens a single question from home and returns there", () => {
    const finished = apply(fresh(), ...enterMock(MOCK), { type: "finish", answers: { m1: 0 }, usedSec: 5, timedOut: false, now: T0 });
    const attempt = finished.progress.attempts[0]!;
    let s = apply(finished, { type: "goHome" }, { type: "openQuestionReview", id: "m1", result: attempt });
    expect([s.phase, s.single, s.result?.id]).toEqual(["review", "m1", attempt.id]);
    s = apply(s, { type: "closeReview" });
    expect([s.phase, s.single]).toEqual(["choose", undefined]);
    // The attempt's own review from the summary shows the whole paper again.
    s = apply(finished, { type: "openReview", filter: "wrong" }, { type: "closeReview" });
    expect([s.phase, s.single]).toEqual(["summary", undefined]);
  });
});

describe("start-up banks", () => {
  it("names every category the progress record refers to, once", () => {
    let s = apply(fresh(), ...enterMock(MOCK), { type: "finish", answers: { m1: 0 }, usedSec: 5, timedOut: false, now: T0 });
    s = apply(s, { type: "toggleFavorite", id: "crop-q1" }, { type: "markReviewed", id: "agri-listening-3" });
    s = apply(s, { type: "updateProgress", change: (r) => ({ ...r, lastPracticePos: { kaigo: "k1" } }) });
    const categoriesOf = (id: string) => (id.startsWith("crop") ? ["crop"] : id.startsWith("agri") ? ["crop", "livestock"] : ["hotel"]);
    expect(referencedCategories(s.progress, categoriesOf).sort()).toEqual(["crop", "hotel", "kaigo", "livestock"]);
  });
});

describe("records kept through restarts, retakes and clears", () => {
  const MOCK_B = paper("mock-2", ["b1", "b2"]);
  const finishAll = (answers: Record<string, number>): FlowAction => ({ type: "finish", answers, usedSec: 60, timedOut: false, now: T0 });

  /** The page loads its record and its run counter again, as after a restart. */
  function restart(state: FlowState, activeExamId?: number): FlowState {
    const progress = parseProgress(serializeProgress(state.progress));
    return initialFlow(progress, largestRunId(progress, activeExamId));
  }

  const practiceEvidence = (s: FlowState) => s.progress.evidence.filter((e) => e.mode === "practice").map((e) => e.questionId);

  it.each<[string, (s: FlowState) => FlowState]>([
    ["clearing the mock record", (s) => apply(s, { type: "clearMockPaper", paper: MOCK })],
    ["a confirmed retake", (s) => apply(s, start(MOCK, "exam"), { type: "confirmRetake", uiLang: "zh", now: T0 }, pre("next", { lang: "ja" }), pre("next"))],
    ["redoing the whole mock after a pack update", (s) => apply(s, { type: "start", request: { paper: MOCK, mode: "exam", retake: true }, skipRetake: true, uiLang: "zh", now: T0 }, pre("next", { lang: "ja" }), pre("next"))],
  ])("keeps practice left before a restart through %s of a later mock", (_name, clear) => {
    let s = apply(fresh(), start(PRACTICE, "practice"));
    s = apply(s, progressOf(s, { answers: { q1: 0 }, checked: ["q1"] }));
    s = apply(s, progressOf(s, { qi: 1, answers: { q1: 0, q2: 1 }, checked: ["q1", "q2"] }), { type: "goHome" });
    expect(s.progress.attempts).toEqual([]);
    expect(practiceEvidence(s)).toEqual(["q1", "q2"]);

    s = restart(s);
    s = apply(s, ...enterMock(MOCK), finishAll({ m1: 0, m2: 1 }));
    const practiceRun = s.progress.evidence.find((e) => e.mode === "practice")!.runId;
    expect(s.progress.attempts[0]!.id).not.toBe(practiceRun);

    s = clear(apply(s, { type: "goHome" }));
    expect(practiceEvidence(s)).toEqual(["q1", "q2"]);
    expect([isPractised(s.progress, "q1"), isPractised(s.progress, "q2")]).toEqual([true, true]);
    expect(s.progress.evidence.filter((e) => e.mode === "exam")).toEqual([]);
  });

  it("numbers runs above redo parents and the paused exam after a restart", () => {
    const record: ProgressStore = {
      ...emptyProgress(),
      evidence: [{ questionId: "q1", value: 0, correct: true, mode: "practice", runId: 9, sequence: 1 }],
      sequence: 1,
    };
    expect(restart(initialFlow(record, 0)).lastId).toBe(9);
    expect(restart(initialFlow(record, 0), 14).lastId).toBe(14);
    const redo = apply(initialFlow(emptyProgress(), 20), start(PRACTICE, "practice"));
    const withParent = { ...redo, progress: { ...emptyProgress(), attempts: [{ ...apply(fresh(), ...enterMock(MOCK), finishAll({})).progress.attempts[0]!, id: 3, mode: "practice" as const, parentId: 30 }] } };
    expect(restart(withParent).lastId).toBe(30);
  });

  describe("a retake of one paper while another is paused", () => {
    /** Paper B finished, paper A paused, then a retake of B is asked for. */
    function asked(): FlowState {
      let s = apply(fresh(), ...enterMock(MOCK_B), finishAll({ b1: 0 }), { type: "goHome" });
      s = apply(s, ...enterMock(MOCK), { type: "goHome" });
      return apply(s, start(MOCK_B, "exam"));
    }

    it("asks about the paused exam first and keeps both when it is resumed", () => {
      let s = asked();
      expect(s.dialog?.kind).toBe("replace");
      s = apply(s, { type: "replaceResume", now: T0 });
      expect([s.phase, s.live?.paper.id]).toEqual(["answer", "mock-1"]);
      expect(s.progress.attempts.map((a) => a.paper.id)).toEqual(["mock-2"]);
    });

    it.each<[string, FlowAction[], string[]]>([
      ["cancelled", [{ type: "closeDialog" }], ["mock-2"]],
      ["confirmed, then given up on the language page", [{ type: "confirmRetake", uiLang: "zh", now: T0 }, pre("back")], ["mock-2"]],
      ["confirmed and begun", [{ type: "confirmRetake", uiLang: "zh", now: T0 }, pre("next", { lang: "ja" }), pre("next")], []],
    ])("asks about the retake after Start fresh: %s", (_name, then, left) => {
      let s = apply(asked(), { type: "replaceFresh", uiLang: "zh", now: T0 });
      expect([s.dialog?.kind, s.live]).toEqual(["retake", undefined]);
      expect(s.progress.abandonedMockIds).toEqual(["mock-1"]);
      s = apply(s, ...then);
      expect(s.progress.attempts.map((a) => a.paper.id)).toEqual(left);
    });
  });
});
