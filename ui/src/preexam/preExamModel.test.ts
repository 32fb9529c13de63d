import { describe, expect, it } from "vitest";
import type { Paper, PaperSection, Question } from "../bank/types";
import {
  canAnswerHearing,
  confirmTimeText,
  examLanguageLabel,
  formatClock,
  listeningRule,
  navigationRule,
  offeredLanguages,
  overviewRows,
  preExamStep,
  preparationShare,
  preselectedLanguage,
  remainingSeconds,
  soundCheckText,
  type PreExamMove,
  type PreExamPhase,
} from "./preExamModel";

const q = (id: string, audio?: string): Question => ({ id, type: "choice", text: id, tr: "", options: ["a", "b"], answer: 0, ...(audio ? { audio } : {}) });

function paper(sections: Partial<PaperSection>[]): Paper {
  return {
    id: "p",
    groupId: "g",
    subjectId: "s",
    categoryId: "c",
    title: "第1套",
    testName: "T",
    fullName: "Full",
    minutes: 60,
    languages: ["ja"],
    sections: sections.map((s, i) => ({ title: `S${i + 1}`, questions: [q(`q${i}`)], ...s })),
  };
}

describe("page order", () => {
  const L = { hasListening: true, hasPending: true };
  const N = { hasListening: false, hasPending: true };
  const R = { hasListening: true, hasPending: false };
  it.each<[PreExamPhase, PreExamMove, typeof L, string | undefined, string | undefined]>([
    ["language", "next", L, "confirm", "keepLanguage"],
    ["language", "back", L, "choose", "goHome"],
    ["language", "exit", L, "choose", "goHome"],
    ["language", "timeUp", L, undefined, undefined],
    ["confirm", "next", L, "rules", "createSession"],
    ["confirm", "back", L, "language", "none"],
    ["confirm", "exit", L, "choose", "goHome"],
    ["rules", "next", L, "sound", "none"],
    ["rules", "next", N, "overview", "none"],
    ["rules", "back", L, "confirm", "dropSession"],
    ["rules", "back", R, "choose", "dropSession"],
    ["rules", "exit", L, "rules", "exitDialog"],
    ["sound", "next", L, "overview", "none"],
    ["sound", "back", L, "rules", "none"],
    ["overview", "back", L, "sound", "none"],
    ["overview", "back", N, "rules", "none"],
    ["overview", "start", N, "answer", "begin"],
    ["overview", "next", N, undefined, undefined],
    ["rules", "timeUp", N, "answer", "begin"],
    ["sound", "timeUp", L, "answer", "begin"],
    ["overview", "timeUp", L, "answer", "begin"],
  ])("%s %s (%o) goes to %s with %s", (phase, move, ctx, next, effect) => {
    const step = preExamStep(phase, move, ctx);
    expect(step?.phase).toBe(next);
    expect(step?.effect).toBe(effect);
  });
});

describe("preparation clock", () => {
  it.each([
    [600_000, 600, "00:10:00"],
    [59_001, 60, "00:01:00"],
    [1, 1, "00:00:01"],
    [0, 0, "00:00:00"],
    [-5_000, 0, "00:00:00"],
  ])("%d ms left reads %d s, %s", (left, seconds, text) => {
    expect(remainingSeconds(1_000_000 + left, 1_000_000)).toBe(seconds);
    expect(formatClock(seconds)).toBe(text);
  });
  it("fills the strip by the elapsed share", () => {
    expect([preparationShare(600), preparationShare(300), preparationShare(0), preparationShare(900)]).toEqual([0, 0.5, 1, 0]);
  });
});

describe("texts from the paper", () => {
  const plain = paper([{ minutes: 30 }, { minutes: 30 }]);
  const single = paper([{}]);
  const listening = paper([{ titleEn: "Reading" }, { listening: true, hideQuestionNav: true, backNavigation: false, questions: [q("l1", "/zv-banks/a.mp3")] }]);
  const rails = paper([{ railGroup: "language" }, { railGroup: "language" }, { railGroup: "specialty", titleJa: "専門" }]);

  it("labels exam languages", () => {
    expect([examLanguageLabel("ja"), examLanguageLabel("vi"), examLanguageLabel("xx")]).toEqual(["日本語 (Japanese)", "Tiếng Việt (Vietnamese)", "xx"]);
  });

  it("names the time with preparation or sound check", () => {
    expect(confirmTimeText(plain)).toBe("60 min + Preparation 10 min");
    expect(confirmTimeText(listening)).toBe("60 min + Prep & Sound Check 10 min");
  });

  it("picks the navigation line by the paper's shape", () => {
    expect(navigationRule(single)).toMatch(/^Move freely across all questions/);
    expect(navigationRule(listening)).toMatch(/^Use Back\/Next or the left number tabs in non-listening sections/);
    expect(navigationRule(plain)).toBe("Move between questions using Back/Next or the left number tabs. Ending a section locks it so you cannot go back.");
    expect(navigationRule(rails)).toMatch(/cannot go back\. This exam has two stages \(Language 1–2 and Specialty 1–2\)/);
  });

  it("names the play limit in the rules and the overview", () => {
    expect(listeningRule(plain, 1)).toBeUndefined();
    expect(listeningRule(listening, 1)).toBe(
      "Sound check comes next. During the mock test, each listening clip plays once only. Also, back navigation is disabled inside the listening section.",
    );
    expect(listeningRule(listening, 2)).toMatch(/can be played up to 2 times\./);
    expect(overviewRows(listening, 2).map((r) => [r.label, r.title, r.time, r.note])).toEqual([
      ["Section 1", "Reading", "Shared total", "Locked once finished"],
      ["Section 2", "S2", "Shared total", "Listening (2 plays per item · No back)"],
    ]);
    expect(overviewRows(listening, 1)[1]!.note).toBe("Listening (1 play per item · No back)");
  });

  it("labels rail sections by group and a one-section paper as reviewable", () => {
    expect(overviewRows(rails, 1).map((r) => [r.label, r.title])).toEqual([
      ["Part A · 1", "S1"],
      ["Part A · 2", "S2"],
      ["Part B · 1", "専門"],
    ]);
    expect(overviewRows(single, 1)[0]!.note).toBe("Reviewable within exam");
    expect(overviewRows(plain, 1)[0]!.time).toBe("30 min");
  });

  it("reports the sound check", () => {
    expect([soundCheckText(0.85, true), soundCheckText(0.8, false)]).toEqual(["Ready (85%)", "No audio"]);
  });
});

describe("language choice", () => {
  it("offers Japanese first and only known official languages", () => {
    expect(offeredLanguages(["en", "ja", "xx", "vi", "en"])).toEqual(["ja", "en", "vi"]);
    expect(offeredLanguages([])).toEqual(["ja"]);
  });
  it("preselects the last choice only when offered and selectable", () => {
    const offered = ["ja", "en", "vi"];
    const selectable = (code: string) => code !== "vi";
    expect([preselectedLanguage("en", offered, selectable), preselectedLanguage("vi", offered, selectable), preselectedLanguage("th", offered, selectable), preselectedLanguage(undefined, offered, selectable)]).toEqual([
      "en",
      "ja",
      "ja",
      "ja",
    ]);
  });
});

describe("sound check", () => {
  it.each([
    [0, false, false, false],
    [2.9, false, false, false],
    [3, false, false, true],
    [1, true, false, true],
    [0, false, true, true],
  ])("%d s played, ended %s, failed %s: may answer %s", (seconds, ended, failed, ok) => {
    expect(canAnswerHearing(seconds, ended, failed)).toBe(ok);
  });
});
