import { describe, expect, it } from "vitest";
import type { ExplanationTexts, Paper, PaperExamConfig, Question } from "../bank/types";
import { EXAM_CATALOG } from "../catalog";
import type { AttemptRecord } from "../progress/types";
import { distinctReferences, explanationFor, givenAnswerNote, optionNote, referenceSummary } from "./explanationModel";
import {
  attemptBreadcrumb,
  examReviewProgress,
  formatDuration,
  newestAttemptWith,
  paperTitleFor,
  resultSubtitle,
  reviewStart,
  verdictBadge,
} from "./resultModel";

const choice = (id: string, maxPoints?: number): Question => ({
  id,
  type: "choice",
  text: "問",
  tr: "",
  options: ["a", "b", "c", "d"],
  optionIds: ["o1", "o2", "o3", "o4"],
  answer: 1,
  ...(maxPoints !== undefined ? { maxPoints } : {}),
});
const many = (prefix: string, n: number, points?: number) => Array.from({ length: n }, (_, i) => choice(`${prefix}${i}`, points));

function paper(config: PaperExamConfig | undefined, sections: { title?: string; titleJa?: string; passRate?: number; questions: Question[] }[], over: Partial<Paper> = {}): Paper {
  return {
    id: "p1",
    groupId: "g",
    subjectId: "s",
    categoryId: "hotel",
    title: "第2套",
    testName: "",
    fullName: "",
    minutes: 60,
    languages: ["ja"],
    ...(config ? { examConfig: config } : {}),
    sections: sections.map((s, i) => ({ title: s.title ?? `节${i + 1}`, ...s })),
    ...over,
  };
}
/** The first `n` of each list right (option 1), the rest wrong (option 0). */
const answer = (qs: Question[], n: number) => Object.fromEntries(qs.map((q, i) => [q.id, i < n ? 1 : 0]));

describe("duration text", () => {
  it.each([
    [45, "zh", "45 秒"],
    [45, "en", "45s"],
    [59.6, "en", "1m 00s"],
    [725, "zh", "12 分 05 秒"],
    [725, "en", "12m 05s"],
    [-3, "en", "0s"],
  ])("%s s in %s → %s", (s, lang, want) => expect(formatDuration(s, lang)).toBe(want));

  it("tags a timed-out retake", () => {
    const at = Date.UTC(2026, 0, 2, 3, 4, 5);
    expect(resultSubtitle({ repeated: true, timedOut: true, at }, "zh")).toMatch(/^再次模考 · 超时自动交卷 · /);
    expect(resultSubtitle({ repeated: false, timedOut: false, at }, "en")).toMatch(/^First attempt · /);
  });
});

describe("verdict badge", () => {
  it("names points and pass line under weighted points", () => {
    const qs = many("q", 75, 2);
    const p = paper(EXAM_CATALOG["ssw1-food-manufacturing"], [{ questions: qs }]);
    expect(verdictBadge(p, answer(qs, 52), "zh")).toEqual({ kind: "passed", text: "达到参考合格线（104/150 分 · 合格线 98）" });
    expect(verdictBadge(p, answer(qs, 48), "en")).toEqual({ kind: "missed", text: "Below target line (96/150 pts · Pass 98)" });
  });

  it("shows one rate for sections of equal pass rates and every section's own rate otherwise", () => {
    const a = many("a", 10);
    const b = many("b", 10);
    const config = EXAM_CATALOG["ssw1-lodging"];
    const equal = paper(config, [
      { questions: a, passRate: 0.65 },
      { questions: b, passRate: 0.65 },
    ]);
    expect(verdictBadge(equal, { ...answer(a, 7), ...answer(b, 7) }, "zh")?.text).toBe("达到参考合格线（每节各 65%） · 按题等权换算");
    const mixed = paper(config, [
      { title: "学科", titleJa: "学科試験", questions: a, passRate: 0.65 },
      { title: "实技", titleJa: "実技試験", questions: b, passRate: 0.6 },
    ]);
    expect(verdictBadge(mixed, { ...answer(a, 7), ...answer(b, 5) }, "ja")?.text).toContain("学科試験 65% · 実技試験 60%");
  });

  it("shows the pilot banner for a sample paper and nothing without a verdict", () => {
    const qs = many("q", 4);
    expect(verdictBadge(paper(EXAM_CATALOG["jft-basic"], [{ questions: qs }], { isPilotSample: true }), {}, "en")?.kind).toBe("pilot");
    expect(verdictBadge(paper(EXAM_CATALOG["ssw1-agriculture-crop"], [{ questions: qs }]), {}, "en")).toBeUndefined();
    expect(verdictBadge(paper(EXAM_CATALOG["jft-basic"], [{ questions: qs }]), answer(qs, 4), "en")?.text).toBe(
      "Passed target line (80%) · Equal weight per question",
    );
  });
});

describe("exam review start", () => {
  const s1 = [choice("a"), choice("b")];
  const s2 = [choice("c"), choice("d")];
  const p = paper(undefined, [{ questions: s1 }, { questions: s2 }]);

  it.each([
    ["wrong skips unanswered and right answers", { a: 1, d: 0 }, "wrong", { sec: 1, qi: 1 }],
    ["wrong without a wrong answer starts at the first question", { a: 1 }, "wrong", { sec: 0, qi: 0 }],
    ["all starts at the first question", { c: 0 }, "all", { sec: 0, qi: 0 }],
    ["an invalid typed value counts as wrong", { b: 9 }, "wrong", { sec: 0, qi: 1 }],
  ] as const)("%s", (_n, answers, filter, want) => expect(reviewStart(p, answers, filter)).toEqual(want));

  it("starts the runner with every question checked, no plays and the attempt's time", () => {
    const progress = examReviewProgress({ paper: p, answers: { d: 0 }, flags: ["c"], at: 1234 }, "wrong");
    expect(progress).toEqual({
      sec: 1,
      qi: 1,
      answers: { d: 0 },
      flags: ["c"],
      played: [],
      checked: ["a", "b", "c", "d"],
      startedAt: 1234,
      sectionStartedAt: 1234,
      previousSectionMs: 0,
      sectionExpired: false,
      zoom: 1,
    });
  });

  it("explains a question with the newest mock attempt that holds it", () => {
    const attempt = (id: number, at: number, ids: string[], mode: "exam" | "practice" = "exam") =>
      ({ id, at, mode, paper: paper(undefined, [{ questions: ids.map((x) => choice(x)) }]) }) as AttemptRecord;
    const attempts = [attempt(1, 100, ["a", "b"]), attempt(2, 300, ["a"]), attempt(3, 500, ["a"], "practice"), attempt(4, 200, ["b"])];
    expect(newestAttemptWith(attempts, "a")?.id).toBe(2);
    expect(newestAttemptWith(attempts, "z")).toBeUndefined();
  });
});

describe("breadcrumb", () => {
  it("leaves out an industry named like its exam and reads numbered papers as Mock N in English", () => {
    const labels = (lang: string, cat: string) => attemptBreadcrumb(cat, "exam", "scope", [paperTitleFor("第 3 套", lang)], lang).map((c) => c.label);
    expect(labels("en", "hotel")).toEqual(["Home", "Mock exam", "Accommodation", "Mock 3"]);
    expect(labels("en", "food")).toEqual(["Home", "Mock exam", "Food Service", "Mock 3"]);
    expect(labels("en", "car")).toEqual(["Home", "Mock exam", "Automotive Repair & Maintenance", "Automotive Maintenance", "Mock 3"]);
    const crumbs = attemptBreadcrumb("crop", "practice", "attempts", ["x"], "zh");
    expect(crumbs[0]!.target).toEqual({ industryId: "", examId: "", menu: "scope" });
    expect(crumbs.at(-2)!.target).toEqual({ mode: "practice", industryId: "agri", examId: "crop", menu: "attempts" });
    expect(crumbs.at(-1)!.target).toBeUndefined();
    expect(paperTitleFor("第 3 套", "zh")).toBe("第 3 套");
  });
});

describe("explanation lookups", () => {
  const zh: ExplanationTexts = { reason: "因为", incorrect: { o1: "选项一", B: "字母B", "2": "位置二", "830": "八点半" } };
  const q = { ...choice("x"), explanations: { zh, ja: { reason: "理由", incorrect: {} } } };

  it("falls back from the language to Japanese, then English", () => {
    expect(explanationFor(q, "zh")?.reason).toBe("因为");
    expect(explanationFor(q, "vi")?.reason).toBe("理由");
    expect(explanationFor({ explanations: { en: { reason: "why", incorrect: {} } } }, "vi")?.reason).toBe("why");
  });

  it.each([
    [0, false, "选项一"],
    [1, true, "字母B"],
    [1, false, undefined],
    [2, false, "位置二"],
  ])("option %i (by letter: %s) → %s", (position, byLetter, want) => expect(optionNote(zh, q, position, byLetter)).toBe(want));

  it.each([
    ["a chosen option by its id", choice("c"), 0, "选项一"],
    ["a typed answer 0830 through its canonical decimal form", { ...choice("t"), type: "numeric_input" as const }, "0830", "八点半"],
    ["an unanswered question", choice("c"), "", undefined],
  ])("finds the note for %s", (_n, question, value, want) => expect(givenAnswerNote(zh, question, value)).toBe(want));

  it("lists references once each and at most three in the summary", () => {
    const ref = (title: string, pdfPage?: number) => ({ materialId: "m", title, language: "ja", pdfFileName: "f.pdf", ...(pdfPage ? { pdfPage } : {}) });
    const refs = [ref("A", 3), ref("A", 3), ref("B"), ref("C", 1), ref("D", 2)];
    expect(distinctReferences(refs)).toHaveLength(4);
    expect(referenceSummary(refs, "zh")).toEqual(["A（PDF 第 3 页）", "B", "C（PDF 第 1 页）"]);
  });
});
