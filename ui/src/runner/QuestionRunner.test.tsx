import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Paper } from "../bank/types";
import type { PracticeSpeed } from "../progress/types";
import { emptySessionProgress, type SessionProgress } from "../session/types";
import { arrowTarget } from "./AnswerOptions";
import { QuestionRunner } from "./QuestionRunner";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const T0 = Date.UTC(2026, 0, 5, 9, 0, 0);
const paper: Paper = {
  id: "practice", groupId: "g", subjectId: "hotel", categoryId: "hotel", title: "练习", testName: "T", fullName: "T", minutes: 0, languages: ["ja"],
  sections: [{ title: "S", questions: ["q1", "q2"].map((id) => ({ id, type: "choice" as const, text: `問題 ${id}`, tr: "", options: ["a", "b"], answer: 0 })) }],
};

let root: Root;
let host: HTMLDivElement;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  vi.spyOn(document, "hasFocus").mockReturnValue(true);
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
});

const click = (testId: string) =>
  act(() => {
    document.querySelector<HTMLElement>(`[data-testid="${testId}"]`)!.click();
  });

describe("leaving practice with Leave now", () => {
  it.each([
    ["an answered question is counted with its time", { q1: 0 }, { totalMs: 20_000, count: 1 }],
    ["an unanswered question adds its time but no count", {}, { totalMs: 20_000, count: 0 }],
  ])("%s before the pace is reported", (_name, answers, want) => {
    const speeds: PracticeSpeed[] = [];
    let atExit: PracticeSpeed | undefined;
    const onExit = vi.fn(() => {
      atExit = speeds.at(-1);
    });
    act(() =>
      root.render(
        <QuestionRunner
          paper={paper}
          mode="practice"
          lang="zh"
          uiLang="zh"
          initialProgress={{ ...emptySessionProgress(T0), answers }}
          initialSpeed={{ totalMs: 0, count: 0 }}
          onSpeedChange={(speed) => speeds.push(speed)}
          onExitToMenu={onExit}
        />,
      ),
    );
    act(() => vi.advanceTimersByTime(20_000));
    click("runner-finish");
    // Time with the finish dialog open is not answering time.
    act(() => vi.advanceTimersByTime(10_000));
    click("practice-leave-now");
    expect(onExit).toHaveBeenCalledWith(answers, "q1");
    expect(atExit).toEqual(want);
  });

  it("counts nothing while the enlarged picture covers the question", () => {
    const withPicture: Paper = { ...paper, sections: [{ ...paper.sections[0]!, questions: [{ ...paper.sections[0]!.questions[0]!, image: "/pic.svg" }] }] };
    const speeds: PracticeSpeed[] = [];
    act(() =>
      root.render(
        <QuestionRunner paper={withPicture} mode="practice" lang="zh" uiLang="zh" initialProgress={{ ...emptySessionProgress(T0), answers: { q1: 1 } }} onSpeedChange={(s) => speeds.push(s)} onExitToMenu={() => undefined} />,
      ),
    );
    act(() => vi.advanceTimersByTime(5_000));
    act(() => {
      document.querySelector<HTMLElement>("[data-testid='question-runner'] img")!.click();
    });
    expect(document.querySelector(".zv-runner-zoomed")).not.toBeNull();
    // Long enough that the idle prompt would open over the picture if the pace ran.
    act(() => vi.advanceTimersByTime(60_000));
    expect(document.body.textContent).not.toContain("您还在吗");
    act(() => {
      document.querySelector<HTMLElement>(".zv-dialog-close")!.click();
    });
    expect(document.querySelector(".zv-runner-zoomed")).toBeNull();
    click("runner-finish");
    click("practice-leave-now");
    expect(speeds.at(-1)).toEqual({ totalMs: 5_000, count: 1 });
  });
});

// Keyboard use of the answer options: one tab stop, arrows that move and
// choose, and nothing checked or submitted by a key.
const fourOptions: Paper = {
  id: "p", groupId: "g", subjectId: "hotel", categoryId: "hotel", title: "练习", testName: "T", fullName: "T", minutes: 30, languages: ["ja"],
  sections: [{ title: "S", questions: ["q1", "q2"].map((id) => ({ id, type: "choice" as const, text: `問題 ${id}`, tr: "", options: ["あ", "い", "う", "え"], answer: 2 })) }],
};

const radios = () => Array.from(document.querySelectorAll<HTMLButtonElement>('[role="radiogroup"] [role="radio"]'));
const tabStops = () => radios().filter((r) => r.tabIndex === 0);
const checkedRadio = () => radios().findIndex((r) => r.getAttribute("aria-checked") === "true");
const focusOn = (i: number) => act(() => radios()[i]!.focus());
const press = (key: string, target: Element | null = document.activeElement) =>
  act(() => {
    target!.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  });

function run(mode: "practice" | "exam", initial: Partial<SessionProgress> = {}) {
  const reports: SessionProgress[] = [];
  act(() =>
    root.render(
      <QuestionRunner
        paper={fourOptions}
        mode={mode}
        lang="ja"
        uiLang="en"
        initialProgress={{ ...emptySessionProgress(T0), ...initial }}
        onProgress={(p) => reports.push(p)}
        onExitToMenu={() => undefined}
        onFinish={() => undefined}
      />,
    ),
  );
  return reports;
}

describe("arrowTarget", () => {
  it.each([
    ["ArrowDown", 0, 1],
    ["ArrowRight", 2, 3],
    ["ArrowDown", 3, 0],
    ["ArrowUp", 0, 3],
    ["ArrowLeft", 2, 1],
    ["Enter", 1, undefined],
    [" ", 1, undefined],
    ["Tab", 1, undefined],
  ])("%s from option %i leads to %s", (key, from, want) => {
    expect(arrowTarget(key, from, 4)).toBe(want);
  });
});

describe("answer options as a radio group", () => {
  it.each(["practice", "exam"] as const)("%s: one tab stop, arrows move and choose, wrapping at the ends", (mode) => {
    const reports = run(mode);
    expect(radios()).toHaveLength(4);
    // Nothing chosen yet: the first option is the group's one tab stop.
    expect(tabStops()).toEqual([radios()[0]]);
    focusOn(0);
    press("ArrowDown");
    expect(document.activeElement).toBe(radios()[1]);
    expect(checkedRadio()).toBe(1);
    expect(tabStops()).toEqual([radios()[1]]);
    press("ArrowUp");
    press("ArrowUp");
    expect(document.activeElement).toBe(radios()[3]);
    expect(checkedRadio()).toBe(3);
    expect(reports.at(-1)!.answers).toEqual({ q1: 3 });
    // Choosing by key checks nothing in practice: that takes Submit or moving on.
    expect(reports.at(-1)!.checked).toEqual([]);
    expect(reports.at(-1)!.qi).toBe(0);
  });

  it("makes the chosen option the tab stop when the question opens", () => {
    run("exam", { answers: { q1: 2 } });
    expect(tabStops()).toEqual([radios()[2]]);
    expect(checkedRadio()).toBe(2);
  });

  it("on a checked practice question moves the focus without undoing the check", () => {
    const reports = run("practice", { answers: { q1: 2 }, checked: ["q1"] });
    focusOn(2);
    press("ArrowDown");
    expect(document.activeElement).toBe(radios()[3]);
    expect(checkedRadio()).toBe(2);
    expect(tabStops()).toEqual([radios()[3]]);
    expect(reports.every((p) => p.answers.q1 === 2 && p.checked.includes("q1"))).toBe(true);
  });

  it("ignores arrows with a modifier and keys other than arrows", () => {
    const reports = run("practice");
    focusOn(0);
    act(() => {
      radios()[0]!.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", altKey: true, bubbles: true, cancelable: true }));
    });
    press("Enter");
    press("Home");
    expect(document.activeElement).toBe(radios()[0]);
    expect(reports.every((p) => Object.keys(p.answers).length === 0 && p.checked.length === 0)).toBe(true);
  });
});
