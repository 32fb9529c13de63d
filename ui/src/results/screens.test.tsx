import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PoolEntry } from "../bank/loader";
import type { Paper, Question } from "../bank/types";
import { EXAM_CATALOG } from "../catalog";
import type { AttemptRecord } from "../progress/types";
import { ExplanationPanel } from "./ExplanationPanel";
import { ResultSummary, type ResultSummaryProps } from "./ResultSummary";
import { ReviewScreen, type ReviewScreenProps } from "./ReviewScreen";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const q = (id: string, over: Partial<Question> = {}): Question => ({
  id,
  type: "choice",
  text: `問題${id}`,
  tr: `题目${id}`,
  options: ["いち", "に", "さん"],
  optionIds: [`${id}-1`, `${id}-2`, `${id}-3`],
  answer: 1,
  ...over,
});

const PAPER: Paper = {
  id: "zv-jft-basic-mock-01",
  groupId: "jft-basic",
  subjectId: "jft",
  categoryId: "jft-basic",
  title: "第1套",
  testName: "JFT-Basic",
  fullName: "JFT-Basic",
  minutes: 60,
  languages: ["ja"],
  examConfig: EXAM_CATALOG["jft-basic"]!,
  sections: [
    { title: "文字与词汇", titleEn: "Script and Vocabulary", questions: [q("a"), q("b")] },
    {
      title: "听力理解",
      titleEn: "Listening",
      listening: true,
      questions: [q("c", { audio: "駅のアナウンスです。", explanations: { zh: { reason: "因为广播", incorrect: { "c-1": "不是一" } } } })],
    },
  ],
};

function attempt(answers: Record<string, number>, over: Partial<AttemptRecord> = {}): AttemptRecord {
  return { id: 9, paper: PAPER, mode: "exam", lang: "ja", answers, flags: [], at: Date.UTC(2026, 0, 2, 3, 4), usedSec: 3600, timedOut: false, repeated: false, ...over };
}

const buttons = () => Array.from(host.querySelectorAll("button"));
const button = (text: string) => buttons().find((b) => b.textContent?.includes(text));

describe("ResultSummary", () => {
  function render(a: AttemptRecord, language: "zh" | "en" = "zh") {
    const actions = { goHomeTo: vi.fn(), openReview: vi.fn(), redoInPractice: vi.fn(), startSession: vi.fn() };
    const props: ResultSummaryProps = { attempt: a, language, ...actions };
    act(() => root.render(<ResultSummary {...props} />));
    return actions;
  }

  it("shows the figures, the verdict and a row per section, and wires its buttons", () => {
    const actions = render(attempt({ a: 1, b: 0 }, { timedOut: true, flags: ["b"] }));
    const text = host.textContent ?? "";
    expect(text).toContain("模考成绩汇总");
    expect(text).toContain("首次模考 · 超时自动交卷 · ");
    expect(text).toContain("作答用时：60 分 00 秒");
    expect(text).toContain("标记题目：1 题");
    expect(host.querySelector("[data-testid=verdict]")?.textContent).toBe("未达参考合格线（80%） · 按题等权换算");
    expect(Array.from(host.querySelectorAll("tbody tr")).map((r) => r.textContent)).toEqual(["文字与词汇211050%", "听力理解10010%"]);
    act(() => button("直接复盘错题（1 题）")!.click());
    act(() => button("复盘全部题目（3 题）")!.click());
    act(() => button("重做本卷（练习模式）")!.click());
    act(() => button("再考一次")!.click());
    expect(actions.openReview.mock.calls.map((c) => c[1])).toEqual(["wrong", "all"]);
    expect(actions.redoInPractice).toHaveBeenCalledTimes(1);
    expect(actions.startSession).toHaveBeenCalledWith(PAPER, "exam");
    act(() => button("首页")!.click());
    expect(actions.goHomeTo).toHaveBeenLastCalledWith({ industryId: "", examId: "", menu: "scope" });
  });

  it("offers no wrong-only review without wrong answers and draws review-all as the main button", () => {
    render(attempt({ a: 1 }), "en");
    expect(button("Review wrong only")).toBeUndefined();
    expect(button("Review all 3 questions")!.className).toContain("zv-btn-green");
    expect(Array.from(host.querySelectorAll("tbody td:first-child")).map((c) => c.textContent)).toEqual(["Script and Vocabulary", "Listening"]);
  });
});

describe("ReviewScreen", () => {
  function render(over: Partial<ReviewScreenProps>) {
    const actions = {
      onHome: vi.fn(),
      onNavigate: vi.fn(),
      onClose: vi.fn(),
      onFavorite: vi.fn(),
      onSeen: vi.fn(),
      onRetry: vi.fn(),
      onSimilar: vi.fn(),
      onLangChange: vi.fn(),
    };
    const lookup = (id: string): PoolEntry | undefined => {
      const question = PAPER.sections.flatMap((s) => s.questions).find((x) => x.id === id);
      return question ? { question, topic: "池", paper: PAPER } : undefined;
    };
    const props: ReviewScreenProps = { single: "c", favorites: [], uiLang: "zh", lookup, ...actions, ...over };
    act(() => root.render(<ReviewScreen {...props} />));
    return actions;
  }

  it("explains the answer given in the attempt, with the per-option check and the attempt's score", () => {
    const actions = render({ result: attempt({ a: 1, c: 0 }, { flags: ["c"] }) });
    const text = host.textContent ?? "";
    expect(text).toContain("复盘本次作答 · 第1套");
    expect(text).toContain("答对 1 / 3 题（33%）");
    expect(text).toContain("第 3 题 · 听力理解");
    expect(text).toContain("✕ 回答错误");
    expect(text).toContain("已标记");
    expect(text).toContain("正确答案：B. に");
    expect(text).toContain("当时作答：A");
    expect(text).toContain("错误原因：不是一");
    expect(host.querySelector(".zv-review-option-wrong")?.textContent).toContain("你的选择");
    expect(host.querySelector(".zv-review-option-correct")?.textContent).toContain("正确答案");
    expect(actions.onSeen).toHaveBeenCalledWith("c");
  });

  it("uses the latest recorded answer without an attempt and speaks a spoken item's transcript", () => {
    const spoken: string[] = [];
    const synth = { speak: (u: { text: string }) => spoken.push(u.text), cancel: () => undefined, getVoices: () => [] };
    vi.stubGlobal("speechSynthesis", synth);
    vi.stubGlobal("SpeechSynthesisUtterance", class {
      constructor(public text: string) {}
    });
    render({ singleAnswer: 1, uiLang: "en" });
    const text = host.textContent ?? "";
    expect(text).toContain("Question explanation");
    expect(text).toContain("✓ Correct");
    expect(text).toContain("Audio & transcript");
    expect(text).toContain("駅のアナウンスです。");
    act(() => button("Read aloud")!.click());
    expect(spoken).toEqual(["駅のアナウンスです。"]);
    expect(button("Read aloud")!.disabled).toBe(true);
    act(() => button("Hide transcript")!.click());
    expect(host.querySelector(".zv-review-transcript")).toBeNull();
    vi.unstubAllGlobals();
  });

  it("says so when the question is in no loaded bank", () => {
    render({ single: "missing" });
    expect(host.textContent).toContain("没有符合条件的题目");
  });
});

describe("ExplanationPanel", () => {
  const question = q("x", {
    type: "choice",
    explanations: { zh: { reason: "", incorrect: { "x-1": "一は違う", C: "三も違う" } } },
    vocabulary: Array.from({ length: 10 }, (_, i) => ({ word: `語${i}`, reading: "ご", contextMeanings: ["词", "语"], otherMeanings: [] })),
  });

  it("lists every option's note with the list-all flag, else the note of the wrong answer", () => {
    act(() => root.render(<ExplanationPanel question={question} answer={2} language="zh" tone="blue" showAllOptions />));
    expect(host.textContent).toContain("暂无解析。");
    expect(Array.from(host.querySelectorAll(".zv-expl-options li")).map((li) => li.textContent)).toEqual(["A. 一は違う", "C. 三も違う"]);
    expect(host.textContent).not.toContain("错误原因");
    expect(host.querySelectorAll(".zv-expl-list li")).toHaveLength(8);
    expect(host.querySelector(".zv-expl-list li")?.textContent).toBe("語0（ご） 词；语");

    act(() => root.render(<ExplanationPanel question={question} answer={2} language="zh" tone="blue" />));
    expect(host.textContent).toContain("错误原因：暂无该错误答案的解析。");
  });
});
