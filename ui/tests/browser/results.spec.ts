// The result of a mock exam taken on the sample hotel pack in page-only
// mode: its figures and verdict, the review of the wrong answers from the
// summary, and the way back to the same summary.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, openSavedQuestionReview, passPreExam, readProgress, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

/** Takes the hotel sample's first mock paper with one wrong answer (question 1) and submits it. */
async function takeHotelMock(app: AppHandle) {
  await app.page.getByTestId("home-exam").click();
  await app.page.getByTestId("industry-hotel").click();
  await app.page.getByTestId("exam-hotel").click();
  await app.page.getByTestId("paper-zv-hotel-mock-01").click();
  await passPreExam(app.page);
  await app.page.getByRole("radio").nth(1).click();
  await app.page.getByTestId("runner-finish").click();
  await app.page.getByTestId("finish-section-yes").click();
  await app.page.getByTestId("runner-finish").click();
  await app.page.getByTestId("finish-test-yes").click();
  await app.page.getByTestId("result-summary").waitFor();
}

describe("results", () => {
  it("shows a finished mock exam's figures and reviews its wrong answer", async () => {
    const app = await openApp(h);
    await takeHotelMock(app);
    const summary = app.page.getByTestId("result-summary");
    const text = await summary.innerText();
    expect(text).toMatch(/0\s*答对/);
    expect(text).toMatch(/1\s*答错/);
    expect(text).toMatch(/9\s*未答/);
    expect(text).toMatch(/0%\s*正确率/);
    expect(await app.page.getByRole("heading", { level: 1 }).innerText()).toBe("模考成绩汇总");
    await app.screenshot("results-summary-zh");

    // The stored attempt gives the same figures as the screen.
    const stored = (await readProgress(app.page)) as { attempts: { answers: Record<string, number> }[] };
    expect(stored.attempts[0]!.answers).toEqual({ "zv-hotel-q001": 1 });

    await app.page.getByRole("button", { name: "直接复盘错题（1 题）" }).click();
    await app.page.getByTestId("question-runner").waitFor();
    await app.screenshot("results-review-wrong-zh");
    // The review explains the wrong pick under the options.
    await app.page.mouse.move(700, 500);
    await app.page.mouse.wheel(0, 3000);
    await app.page.locator(".zv-expl").waitFor();
    expect(await app.page.locator(".zv-expl").innerText()).toContain("正确原因：");
    await app.screenshot("results-review-explanation-zh");
    await app.page.getByRole("button", { name: "返回列表" }).first().click();
    await app.page.getByTestId("result-summary").waitFor();
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("reviews a mock mistake after a reload with the question's texts", async () => {
    const app = await openApp(h);
    await takeHotelMock(app);
    // The stored attempt keeps its paper without texts; a reload reads only that.
    await app.page.reload();
    await app.page.getByTestId("home-practice").waitFor();
    await openSavedQuestionReview(app.page, "hotel", "hotel");
    const review = app.page.getByTestId("review-screen");
    // The Japanese texts carry readings; their Chinese translations are plain text.
    await review.getByText("在酒店前台办理入住时要确认什么？").waitFor();
    const text = await review.innerText();
    for (const option of ["预约姓名和住宿日期", "喜欢的菜", "毕业学校", "只有家庭人数"]) expect(text).toContain(option);
    await app.screenshot("results-review-after-reload-zh");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("shows the summary in English with the paper as Mock 1", async () => {
    const app = await openApp(h, { storage: { local: { zorvik_user_prefs_v1: { appLocale: "en" } } } });
    await takeHotelMock(app);
    expect(await app.page.getByRole("heading", { level: 1 }).innerText()).toBe("Mock exam results");
    expect(await app.page.locator(".zv-breadcrumb").innerText()).toContain("Mock 1");
    expect(await app.page.getByRole("button", { name: "Review wrong only (1)" }).isVisible()).toBe(true);
    await app.screenshot("results-summary-en");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
