import { describe, expect, it } from "vitest";
import type { Paper, Question } from "../bank/types";
import type { ChangedMockPaperDto } from "../bridge/types";
import { emptyProgress, type AttemptRecord, type EvidenceRecord } from "../progress/types";
import {
  appUpdateBarWidth,
  appUpdatePromptAllowed,
  appUpdateSizeLine,
  changedQuestionsPaper,
  examAttemptPaperIds,
  mbText,
  packSizeLine,
  packStatusLine,
  reconcileAfterUpdate,
  shouldPromptAppUpdate,
  shownPercent,
} from "./updateModel";

describe("download figures", () => {
  it.each([
    ["verifying", 99, 99],
    ["downloading", 99.6, 99],
    ["downloading", 42.4, 42],
    ["preparing", -5, 0],
    ["completed", 13, 100],
    ["error", 50, 50],
  ] as const)("%s at %d%% shows %d", (status, percent, want) => {
    expect(shownPercent({ status, percent })).toBe(want);
  });

  it.each([
    [0, "0.0 MB"],
    [-1, "0.0 MB"],
    [undefined, "0.0 MB"],
    [1_048_576, "1.0 MB"],
    [15_938_355, "15.2 MB"],
  ])("%j bytes read %s", (bytes, want) => {
    expect(mbText(bytes)).toBe(want);
  });

  it("shows sizes only while there is a total and no error", () => {
    expect(packSizeLine({ status: "downloading", downloadedBytes: 524_288, totalBytes: 2_097_152 })).toBe("512 KB / 2.0 MB");
    expect(packSizeLine({ status: "completed", downloadedBytes: 0, totalBytes: 2_097_152 })).toBe("2.0 MB / 2.0 MB");
    expect(packSizeLine({ status: "preparing", downloadedBytes: 0, totalBytes: 0 })).toBeNull();
    expect(packSizeLine({ status: "error", downloadedBytes: 1, totalBytes: 2 })).toBeNull();
    expect(packStatusLine("downloading")).toBe("active");
    expect(packStatusLine("completed")).toBe("done");
  });

  it("clamps the application update bar and its sizes", () => {
    expect([appUpdateBarWidth(0), appUpdateBarWidth(57), appUpdateBarWidth(140)]).toEqual([2, 57, 100]);
    expect(appUpdateSizeLine(1_048_576, 0)).toBe("1.0 MB");
    expect(appUpdateSizeLine(1_048_576, 4_194_304)).toBe("1.0 MB / 4.0 MB");
  });
});

function ev(questionId: string, mode: "practice" | "exam", sequence: number): EvidenceRecord {
  return { questionId, mode, sequence, runId: sequence, value: 0, correct: true };
}

function mock(paperId: string, changed: string[]): ChangedMockPaperDto {
  return { paperId, paperTitle: paperId, changedCount: changed.length, changedQuestionIds: changed, summary: "" };
}

describe("reconcileAfterUpdate", () => {
  const changed = ["q1", "q2", "q3", "q4", "q5"];
  const progress = {
    ...emptyProgress(),
    evidence: [ev("q1", "practice", 1), ev("q1", "exam", 2), ev("q6", "practice", 3), ev("q5", "practice", 4)],
    reviewed: ["q2", "q6"],
    favorites: ["q1"],
    attempts: [{ id: 1, mode: "exam", paper: { id: "mock-01" } } as AttemptRecord, { id: 2, mode: "practice", paper: { id: "mock-02" } } as AttemptRecord],
  };

  it("resets changed practice questions and sorts changed papers by whether they were taken", () => {
    const result = reconcileAfterUpdate({
      progress,
      completedMockPaperIds: examAttemptPaperIds(progress),
      changedPracticeQuestionIds: changed,
      changedMockExams: [mock("mock-01", ["m1"]), mock("mock-02", ["m2"])],
    });
    expect(result.nextProgress.evidence.map((e) => [e.questionId, e.mode])).toEqual([
      ["q1", "exam"],
      ["q6", "practice"],
    ]);
    expect(result.nextProgress.reviewed).toEqual(["q6"]);
    expect(result.nextProgress.favorites).toEqual(["q1"]);
    expect(result.untakenPaperIds).toEqual(["mock-02"]);
    expect(result.takenMockPrompts.map((p) => p.paperId)).toEqual(["mock-01"]);
  });

  it("leaves the record alone without changed practice questions", () => {
    const result = reconcileAfterUpdate({ progress, completedMockPaperIds: [], changedPracticeQuestionIds: [], changedMockExams: [] });
    expect(result.nextProgress).toBe(progress);
    expect(result.takenMockPrompts).toEqual([]);
  });
});

describe("changedQuestionsPaper", () => {
  const q = (id: string) => ({ id }) as Question;
  const paper = {
    id: "mock-01",
    title: "模拟卷 1",
    testName: "x",
    sections: [
      { title: "A", questions: [q("a1"), q("a2")] },
      { title: "B", questions: [q("b1")] },
    ],
  } as Paper;

  it("keeps only the changed questions and names the run", () => {
    const out = changedQuestionsPaper(paper, ["a2", "zz"], "（仅重做变动题）", "农业");
    expect(out?.sections.map((s) => s.questions.map((x) => x.id))).toEqual([["a2"]]);
    expect(out?.title).toBe("模拟卷 1（仅重做变动题）");
    expect(out?.testName).toBe("农业 · 模拟卷 1（仅重做变动题）");
  });

  it("gives nothing when the new paper has none of the ids", () => {
    expect(changedQuestionsPaper(paper, ["gone"], "", "")).toBeUndefined();
  });
});

describe("shouldPromptAppUpdate", () => {
  const info = (latestVersion: string, hasUpdate = true) => ({ latestVersion, hasUpdate });
  it("prompts once per latest version", () => {
    expect(shouldPromptAppUpdate(info("1.0.4"), "")).toBe(true);
    expect(shouldPromptAppUpdate(info("1.0.4"), "1.0.4")).toBe(false);
    expect(shouldPromptAppUpdate(info("1.0.5"), "1.0.4")).toBe(true);
    expect(shouldPromptAppUpdate(info("1.0.5", false), "")).toBe(false);
    expect(shouldPromptAppUpdate(undefined, "")).toBe(false);
  });
});

describe("appUpdatePromptAllowed", () => {
  const home = { consentValid: true, wizardShowing: false, phase: "choose", liveSession: false };
  it.each([
    ["the home screen of an onboarded user", {}, true],
    ["no valid terms consent", { consentValid: false }, false],
    ["the first-run wizard showing", { wizardShowing: true }, false],
    ["a pre-exam page", { phase: "rules" }, false],
    ["answering", { phase: "answer" }, false],
    ["a paused mock exam on the home screen", { liveSession: true }, false],
  ] as const)("%s: %s", (_name, change, want) => {
    expect(appUpdatePromptAllowed({ ...home, ...change })).toBe(want);
  });
});
