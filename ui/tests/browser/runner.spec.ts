// Practice and mock exams on the sample packs in page-only mode: a practice
// answer checked at once and recorded, a mock exam taken section by section
// to its summary, and a running mock exam that survives a reload.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, passPreExam, readLocalStorage, readProgress, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const en = { zorvik_user_prefs_v1: { appLocale: "en" } };

async function openHotel(app: AppHandle, mode: "practice" | "exam") {
  await app.page.getByTestId(mode === "exam" ? "home-exam" : "home-practice").click();
  await app.page.getByTestId("industry-hotel").click();
  await app.page.getByTestId("exam-hotel").click();
}

describe("question runner", () => {
  it("checks a practice answer at once and records it", async () => {
    const app = await openApp(h);
    await openHotel(app, "practice");
    await app.page.getByTestId("practice-start").first().click();
    await app.page.getByTestId("question-runner").waitFor();
    await app.screenshot("runner-practice-zh");
    await app.page.getByRole("radio").first().click();
    await app.page.getByTestId("runner-submit").click();
    await app.page.getByText("正确", { exact: true }).first().waitFor();
    await app.screenshot("runner-practice-checked-zh");
    expect(await app.page.getByTestId("runner-submit").innerText()).toBe("已提交");
    const progress = (await readProgress(app.page)) as { evidence: { questionId: string; correct: boolean; mode: string }[] };
    expect(progress.evidence).toEqual([expect.objectContaining({ questionId: "zv-hotel-q001", correct: true, mode: "practice" })]);
    // Leaving through the finish confirmation goes home without an attempt.
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("practice-leave-now").click();
    await app.page.getByTestId("question-runner").waitFor({ state: "detached" });
    expect(((await readProgress(app.page)) as { attempts: unknown[] }).attempts).toEqual([]);
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toBeNull();
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("takes a mock exam section by section to its summary", async () => {
    const app = await openApp(h, { storage: { local: en } });
    await openHotel(app, "exam");
    await app.page.getByTestId("paper-zv-hotel-mock-01").click();
    await passPreExam(app.page);
    await app.page.getByRole("radio").first().click();
    await app.screenshot("runner-exam-en");
    expect(await app.page.getByTestId("runner-clock").innerText()).toMatch(/Section Time Remaining\s*00:(30:00|29:5\d)/);
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByText("Confirm Finish section").waitFor();
    await app.screenshot("runner-exam-finish-section-en");
    await app.page.getByTestId("finish-section-yes").click();
    await app.page.getByText("Section 2").first().waitFor();
    // No way back into the finished section.
    expect(await app.page.getByRole("button", { name: "Back", exact: true }).isDisabled()).toBe(true);
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-test-yes").click();
    await app.page.getByTestId("result-summary").waitFor();
    await app.screenshot("runner-summary-en");
    const progress = (await readProgress(app.page)) as { attempts: { paper: { id: string }; answers: Record<string, unknown> }[] };
    expect(progress.attempts).toHaveLength(1);
    expect(progress.attempts[0]).toMatchObject({ paper: { id: "zv-hotel-mock-01" }, answers: { "zv-hotel-q001": 0 } });
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toBeNull();
    // The review shows the attempt read-only and returns to the summary.
    await app.page.getByRole("button", { name: "Review all 10 questions" }).click();
    await app.page.getByTestId("question-runner").waitFor();
    await app.page.getByText("Correct Answer").first().waitFor();
    await app.screenshot("runner-review-en");
    expect(await app.page.getByRole("radio").first().isDisabled()).toBe(true);
    await app.page.getByRole("button", { name: "Back to list" }).first().click();
    await app.page.getByTestId("result-summary").waitFor();
    // Clearing the paper's record from the review leaves it untaken.
    await app.page.getByRole("button", { name: "Review all 10 questions" }).click();
    await app.page.getByRole("button", { name: "Clear mock record" }).click();
    await app.page.getByTestId("clear-mock-confirm").click();
    await app.page.getByTestId("question-runner").waitFor({ state: "detached" });
    expect(((await readProgress(app.page)) as { attempts: unknown[] }).attempts).toEqual([]);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("keeps a running mock exam over a reload and resumes it from the banner", async () => {
    const app = await openApp(h);
    await openHotel(app, "exam");
    await app.page.getByTestId("paper-zv-hotel-mock-01").click();
    await passPreExam(app.page);
    await app.page.getByRole("radio").nth(1).click();
    await app.page.getByTestId("runner-next").click();
    await app.screenshot("runner-exam-zh");
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toMatchObject({
      paperId: "zv-hotel-mock-01",
      phase: "answer",
      progress: { sec: 0, qi: 1, answers: { "zv-hotel-q001": 1 } },
    });
    await app.page.reload();
    const banner = app.page.getByTestId("active-mock-banner");
    await banner.waitFor();
    await app.page.getByRole("button", { name: "立即续考" }).click();
    await app.page.getByTestId("question-runner").waitFor();
    expect(await app.page.getByText("Question 2 / ").first().isVisible()).toBe(true);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("submits a stored exam whose time ran out while away, once, and shows its result", async () => {
    const start = Date.now() - 3 * 3600_000;
    const active = {
      id: 9,
      paperId: "zv-hotel-mock-01",
      categoryId: "hotel",
      lang: "ja",
      volume: 0.8,
      deadline: start,
      phase: "answer",
      progress: { sec: 1, qi: 0, answers: { "zv-hotel-q001": 0 }, startedAt: start, sectionStartedAt: start, previousSectionMs: 1_800_000 },
    };
    const app = await openApp(h, { storage: { local: { zorvik_pilot_active_exam_v1: active } } });
    await app.page.getByTestId("result-summary").waitFor();
    await app.page.getByText("检测到未完成的模考已到时，已按保存的答案自动超时交卷。").waitFor();
    await app.screenshot("runner-timed-out-summary-zh");
    const progress = (await readProgress(app.page)) as { attempts: { id: number; timedOut: boolean; usedSec: number }[]; evidence: unknown[] };
    expect(progress.attempts).toEqual([expect.objectContaining({ id: 9, timedOut: true, usedSec: 3000 })]);
    expect(progress.evidence).toHaveLength(1);
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toBeNull();
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("resumes an exam whose section ran out with the time-up dialog, then gives the next section its full time", async () => {
    const now = Date.now();
    const active = {
      id: 5,
      paperId: "zv-hotel-mock-01",
      categoryId: "hotel",
      lang: "ja",
      volume: 0.8,
      deadline: now - 40 * 60_000,
      phase: "answer",
      progress: { sec: 0, qi: 1, answers: {}, startedAt: now - 31 * 60_000, sectionStartedAt: now - 31 * 60_000, sectionExpired: true },
    };
    const app = await openApp(h, { storage: { local: { zorvik_pilot_active_exam_v1: active } } });
    await app.page.getByRole("button", { name: "立即续考" }).click();
    await app.page.getByText("Section Time Expired").waitFor();
    await app.page.getByRole("button", { name: "Next section" }).click();
    await app.page.getByText("Section 2").first().waitFor();
    expect(await app.page.getByTestId("runner-clock").innerText()).toMatch(/00:(20:00|19:5\d)/);
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toMatchObject({ progress: { sec: 1, qi: 0, sectionExpired: false, previousSectionMs: 1_800_000 } });
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
