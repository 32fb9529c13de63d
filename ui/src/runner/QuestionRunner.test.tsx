import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Paper } from "../bank/types";
import type { PracticeSpeed } from "../progress/types";
import { emptySessionProgress } from "../session/types";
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
