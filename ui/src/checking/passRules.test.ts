import { describe, expect, it } from "vitest";
import type { Paper, PaperExamConfig, Question } from "../bank/types";
import { evaluatePass, scoreFigures } from "./passRules";

function q(id: string, maxPoints?: number): Question {
  return { id, type: "choice", text: "", tr: "", options: ["a", "b", "c", "d"], answer: 0, ...(maxPoints !== undefined ? { maxPoints } : {}) };
}
const ids = (prefix: string, n: number, points?: number) => Array.from({ length: n }, (_, i) => q(`${prefix}${i}`, points));

function paper(config: Partial<PaperExamConfig> | undefined, sections: { questions: Question[]; passRate?: number }[], pilot = false): Paper {
  return {
    id: "p",
    groupId: "g",
    subjectId: "s",
    categoryId: "c",
    title: "",
    testName: "",
    fullName: "",
    minutes: 10,
    languages: ["ja"],
    ...(config ? { examConfig: config as PaperExamConfig } : {}),
    isPilotSample: pilot,
    sections: sections.map((s) => ({ title: "s", ...s })),
  };
}

/** Answers that make the first `n` questions of a list correct and the rest wrong. */
function answer(questions: Question[], n: number): Record<string, number> {
  return Object.fromEntries(questions.map((x, i) => [x.id, i < n ? 0 : 1]));
}

describe("evaluatePass", () => {
  const fifty = ids("q", 50);
  it.each([
    ["30 of 50 at 0.6 passes", 30, true],
    ["29 of 50 at 0.6 fails", 29, false],
  ])("%s", (_n, correct, passed) => {
    const v = evaluatePass(paper({ passRate: 0.6, scoreBasis: "equal_weight_correctness" }, [{ questions: fifty }]), answer(fifty, correct));
    expect(v).toEqual({ passed, passRate: 0.6 });
  });

  it("uses the equal-weight rule when the score basis is absent", () => {
    expect(evaluatePass(paper({ passRate: 0.6 }, [{ questions: fifty }]), answer(fifty, 30))?.passed).toBe(true);
  });

  it("fails independent sections when one section misses its rate although the whole would pass", () => {
    const a = ids("a", 30);
    const b = ids("b", 6);
    const p = paper({ passRate: 0.65, scoreBasis: "independent_sections" }, [
      { questions: a, passRate: 0.65 },
      { questions: b, passRate: 0.65 },
    ]);
    expect(evaluatePass(p, { ...answer(a, 20), ...answer(b, 3) })).toEqual({ passed: false, passRate: 0.65 });
    expect(evaluatePass(p, { ...answer(a, 20), ...answer(b, 4) })).toEqual({ passed: true, passRate: 0.65 });
  });

  it("gives no independent-sections verdict when a section lacks a pass rate or questions", () => {
    const a = ids("a", 4);
    const cfg = { passRate: 0.65, scoreBasis: "independent_sections" as const };
    expect(evaluatePass(paper(cfg, [{ questions: a, passRate: 0.65 }, { questions: ids("b", 2) }]), answer(a, 4))).toBeUndefined();
    expect(evaluatePass(paper(cfg, [{ questions: a, passRate: 0.65 }, { questions: [], passRate: 0.65 }]), answer(a, 4))).toBeUndefined();
  });

  describe("weighted points", () => {
    const cfg = { passRate: 98 / 150, scoreBasis: "weighted_points" as const, maxPoints: 150, passingPoints: 98 };
    // 15 questions of 10 points: 98 needs 10 correct (100), 9 give 90.
    const fifteen = ids("w", 15, 10);
    it.each([
      [10, true, 100],
      [9, false, 90],
    ])("%i correct → passed %s with %i points", (correct, passed, points) => {
      expect(evaluatePass(paper(cfg, [{ questions: fifteen }]), answer(fifteen, correct))).toEqual({
        passed,
        passRate: 98 / 150,
        points,
        maxPoints: 150,
        passingPoints: 98,
      });
    });

    it("passes at exactly the passing points", () => {
      const qs = [q("x", 98), q("y", 52)];
      expect(evaluatePass(paper(cfg, [{ questions: qs }]), { x: 0, y: 1 })?.passed).toBe(true);
    });

    it.each([
      ["points add up to 148", [...ids("w", 14, 10), q("z", 8)]],
      ["a question is worth 0", [...ids("w", 14, 10), q("z", 0), q("y", 10)]],
      ["a question has no points", [...ids("w", 14, 10), q("z")]],
    ])("has no verdict when %s", (_n, qs) => {
      expect(evaluatePass(paper(cfg, [{ questions: qs }]), answer(qs, qs.length))).toBeUndefined();
    });

    it("has no verdict without passing points", () => {
      const { passingPoints: _drop, ...rest } = cfg;
      expect(evaluatePass(paper(rest, [{ questions: fifteen }]), answer(fifteen, 15))).toBeUndefined();
    });
  });

  it.each([
    ["a null pass rate", paper({ passRate: null }, [{ questions: fifty }])],
    ["no exam config", paper(undefined, [{ questions: fifty }])],
    ["a pilot sample", paper({ passRate: 0.6 }, [{ questions: fifty }], true)],
    ["no questions", paper({ passRate: 0.6 }, [{ questions: [] }])],
  ])("has no verdict for %s", (_n, p) => {
    expect(evaluatePass(p, answer(fifty, 50))).toBeUndefined();
  });
});

describe("scoreFigures", () => {
  it("takes accuracy over all questions, halves rounded up, per section too", () => {
    const a = ids("a", 8);
    const b = ids("b", 2);
    const answers: Record<string, unknown> = { ...answer(a.slice(0, 5), 1), b0: 0 };
    const f = scoreFigures(paper({ passRate: 0.6 }, [{ questions: a }, { questions: b }]), answers);
    expect(f).toMatchObject({ total: 10, correct: 2, answered: 6, incorrect: 4, unanswered: 4, accuracy: 20 });
    expect(f.sections).toEqual([
      { questions: 8, correct: 1, answered: 5, incorrect: 4, unanswered: 3, accuracy: 13 },
      { questions: 2, correct: 1, answered: 1, incorrect: 0, unanswered: 1, accuracy: 50 },
    ]);
  });

  it("counts only answers to questions of the paper", () => {
    const a = ids("a", 4);
    const f = scoreFigures(paper({ passRate: 0.6 }, [{ questions: a }]), { a0: 0, gone1: 0, gone2: 2, gone3: "12" });
    expect(f).toMatchObject({ total: 4, correct: 1, answered: 1, incorrect: 0, unanswered: 3, accuracy: 25 });
  });

  it("gives accuracy 0 and no verdict for an empty paper", () => {
    const p = paper({ passRate: 0.6 }, []);
    expect(scoreFigures(p, {})).toMatchObject({ total: 0, accuracy: 0, sections: [] });
    expect(evaluatePass(p, {})).toBeUndefined();
  });
});
