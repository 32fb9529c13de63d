import { describe, expect, it } from "vitest";
import type { PoolEntry } from "../bank/loader";
import type { Paper, Question } from "../bank/types";
import { emptyProgress, type ProgressStore } from "../progress/types";
import { newestAttemptWith, redoSingleRequest, similarTopicRequest, subPaper } from "./redoStarts";

function q(id: string, topicPath?: string[]): Question {
  const question: Question = { id, type: "choice", text: id, tr: "", options: ["a", "b"], answer: 0 };
  if (topicPath) question.topicPath = topicPath;
  return question;
}

function paper(id: string, sections: { title: string; questions: Question[] }[]): Paper {
  return { id, groupId: "g", subjectId: "hotel", categoryId: "hotel", title: id, testName: id, fullName: id, minutes: 0, languages: ["ja"], sections };
}

const PRACTICE = paper("practice", [
  { title: "前台", questions: [q("p1", ["住宿", "宿泊业", "前台", "入住"]), q("p2", ["住宿", "宿泊业", "前台", "入住"]), q("p3", ["住宿", "宿泊业", "前台", "退房"])] },
  { title: "安全", questions: [q("p4", ["住宿", "宿泊业"]), q("p5", ["住宿", "宿泊业"])] },
]);

const entry = (question: Question, topic: string): PoolEntry => ({ question, topic, paper: PRACTICE });

function withAttempt(record: ProgressStore, id: number, at: number, ids: string[]): ProgressStore {
  const attempt = { id, paper: paper(`mock-${id}`, [{ title: "S", questions: ids.map((x) => q(x)) }]), mode: "exam" as const, lang: "ja", answers: {}, flags: [], at, usedSec: 0, timedOut: false, repeated: false };
  return { ...record, attempts: [attempt, ...record.attempts] };
}

describe("redo starts", () => {
  it("keeps only the given questions and drops emptied sections", () => {
    const sub = subPaper(PRACTICE, ["p5", "p2"]);
    expect(sub.sections.map((s) => [s.title, s.questions.map((x) => x.id)])).toEqual([
      ["前台", ["p2"]],
      ["安全", ["p5"]],
    ]);
  });

  it("redoes one question under the newest mock attempt that holds it", () => {
    let record = withAttempt(emptyProgress(), 3, 100, ["p1"]);
    record = withAttempt(record, 5, 300, ["p1"]);
    record = withAttempt(record, 7, 200, ["p1"]);
    expect(newestAttemptWith(record, "p1")?.id).toBe(5);
    const request = redoSingleRequest(entry(PRACTICE.sections[0]!.questions[0]!, "前台"), record, "zh");
    expect(request).toMatchObject({ mode: "practice", parentId: 5, paper: { title: "重做这题" } });
    expect(request.paper.sections.flatMap((s) => s.questions.map((x) => x.id))).toEqual(["p1"]);
    expect(request.paper.testName).toMatch(/ · 重做这题$/);
  });

  it.each([
    { name: "same levels from the third on", id: "p1", touched: [], want: "p2" },
    { name: "skips answered and reviewed questions", id: "p3", touched: ["p1", "p2"], want: undefined },
    { name: "a two-level path matches its section by topic", id: "p4", touched: [], want: "p5" },
  ])("practises a similar topic: $name", ({ id, touched, want }) => {
    const question = PRACTICE.sections.flatMap((s) => s.questions).find((x) => x.id === id)!;
    const record: ProgressStore = { ...emptyProgress(), reviewed: touched };
    const topic = id === "p4" ? "安全" : "前台";
    const request = similarTopicRequest(entry(question, topic), [PRACTICE], record, "zh");
    expect(request?.paper.sections.flatMap((s) => s.questions.map((x) => x.id))[0]).toBe(want);
  });
});
