// The practice menus of the sample hotel exam in page-only mode: a topic run
// started from the menu, a finished mock exam listed under the finished
// mocks after a reload and opened for review, and a practice record deleted
// after its confirmation.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, passPreExam, readProgress, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const PROGRESS = "zorvik_pilot_progress_v1";
const en = { zorvik_user_prefs_v1: { appLocale: "en" } };

async function openHotelPractice(app: AppHandle) {
  await app.page.getByTestId("home-practice").click();
  await app.page.getByTestId("industry-hotel").click();
  await app.page.getByTestId("exam-hotel").click();
  await app.page.getByTestId("practice-start").waitFor();
}

/** Takes the hotel mock from the home screen to its result, answering its first question or none. */
async function takeHotelMock(app: AppHandle, options: { answerFirst: boolean }) {
  await app.page.getByTestId("home-exam").click();
  await app.page.getByTestId("industry-hotel").click();
  await app.page.getByTestId("exam-hotel").click();
  await app.page.getByTestId("paper-zv-hotel-mock-01").click();
  await passPreExam(app.page);
  if (options.answerFirst) await app.page.getByRole("radio").first().click();
  await app.page.getByTestId("runner-finish").click();
  await app.page.getByTestId("finish-section-yes").click();
  await app.page.getByTestId("runner-finish").click();
  await app.page.getByTestId("finish-test-yes").click();
  await app.page.getByTestId("result-summary").waitFor();
}

/** A record with practice answers of the first two questions (the second wrong) and the first saved. */
function practisedRecord() {
  const evidence = [
    { questionId: "zv-hotel-q001", value: 0, correct: true, mode: "practice", runId: 1, sequence: 1 },
    { questionId: "zv-hotel-q002", value: 3, correct: false, mode: "practice", runId: 1, sequence: 2 },
    { questionId: "zv-hotel-q002", value: 2, correct: false, mode: "practice", runId: 1, sequence: 3 },
  ];
  return { evidence, attempts: [], favorites: ["zv-hotel-q001"], reviewed: [], resetAt: {}, lastPracticePos: { hotel: "zv-hotel-q002" }, practiceSpeedByExam: {}, abandonedMockIds: [], sequence: 3 };
}

describe("practice menus", () => {
  it("practises one topic from the exam's menu", async () => {
    const app = await openApp(h);
    await openHotelPractice(app);
    expect(await app.page.getByTestId("practice-start").innerText()).toContain("按顺序练");
    expect(await app.page.getByTestId("menu-textbooks").innerText()).toMatch(/学习教材与听力资料\s*\d+ 本配套教材/);
    await app.screenshot("practice-scope-zh");
    await app.page.getByTestId("menu-topics").click();
    await app.page.getByText("点击任意考点立即开始练习").waitFor();
    await app.screenshot("practice-topics-zh");
    const topic = app.page.getByTestId("topic-0");
    const title = (await topic.locator(".zv-menu-card-title").innerText()).trim();
    await topic.click();
    await app.page.getByTestId("question-runner").waitFor();
    // The run holds only that topic: its breadcrumb names the topic's section.
    expect(await app.page.getByTestId("question-runner").innerText()).toContain(title);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("lists a finished mock exam after a reload and opens its review", async () => {
    const app = await openApp(h);
    await takeHotelMock(app, { answerFirst: true });

    await app.page.reload();
    await openHotelPractice(app);
    expect(await app.page.getByTestId("menu-attempts").innerText()).toContain("已完成 1 / 共 1 套模考");
    await app.page.getByTestId("menu-attempts").click();
    const card = app.page.getByTestId("attempt-zv-hotel-mock-01");
    await card.waitFor();
    expect(await card.innerText()).toMatch(/已完成[\s\S]*答对 1 \/ 10 题/);
    await app.screenshot("practice-attempts-zh");
    await card.click();
    await app.page.getByTestId("question-runner").waitFor();
    await app.page.getByRole("button", { name: "已完成模考" }).click();
    // Clearing asks first and returns the paper to its untaken state.
    await app.page.getByTestId("clear-zv-hotel-mock-01").click();
    await app.page.getByText("确认清除模考记录？").waitFor();
    await app.screenshot("practice-attempts-clear-zh");
    await app.page.getByTestId("clear-mock-confirm").click();
    await app.page.getByText("未参加 · 点击参加模考").waitFor();
    expect(((await readProgress(app.page)) as { attempts: unknown[] }).attempts).toEqual([]);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("keeps practice left before a restart through a later mock's retake", async () => {
    const app = await openApp(h);
    const practiceEvidence = async () =>
      ((await readProgress(app.page)) as { evidence: { mode: string; questionId: string }[] }).evidence
        .filter((e) => e.mode === "practice")
        .map((e) => e.questionId);
    await openHotelPractice(app);
    await app.page.getByTestId("practice-start").click();
    await app.page.getByTestId("question-runner").waitFor();
    for (let i = 0; i < 2; i++) {
      await app.page.getByRole("radio").first().click();
      await app.page.getByTestId("runner-submit").click();
      await app.page.getByTestId("runner-next").click();
    }
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("practice-leave-now").click();
    await app.page.getByTestId("practice-start").waitFor();
    expect(await practiceEvidence()).toEqual(["zv-hotel-q001", "zv-hotel-q002"]);

    // A restart: the page loads the record and numbers new runs again.
    await app.page.reload();
    await takeHotelMock(app, { answerFirst: false });

    await app.page.getByRole("button", { name: "再考一次" }).click();
    await app.page.getByTestId("retake-confirm").click();
    await passPreExam(app.page);
    const stored = (await readProgress(app.page)) as { attempts: unknown[] };
    expect(stored.attempts).toEqual([]);
    expect(await practiceEvidence()).toEqual(["zv-hotel-q001", "zv-hotel-q002"]);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("asks before deleting practice records and then removes them", async () => {
    const app = await openApp(h, { storage: { local: { ...en, [PROGRESS]: practisedRecord() } } });
    await openHotelPractice(app);
    expect(await app.page.getByTestId("practice-start").innerText()).toContain("Continue in order");
    await app.screenshot("practice-scope-en");
    await app.page.getByTestId("menu-saved").click();
    await app.page.getByTestId("saved-list").waitFor();
    await app.screenshot("practice-saved-en");
    await app.page.getByRole("button", { name: "Back" }).first().click();

    await app.page.getByTestId("menu-manage").click();
    await app.page.getByTestId("manage-tab-delete").click();
    const wrong = app.page.getByTestId("delete-wrong");
    expect(await wrong.innerText()).toContain("Questions affected: 1 (records: 2)");
    await app.screenshot("practice-manage-delete-en");
    await wrong.click();
    await app.page.getByText("Delete practice records?").waitFor();
    await app.screenshot("practice-manage-confirm-en");
    await app.page.getByTestId("manage-confirm").click();
    await app.page.getByTestId("manage-done").click();
    const stored = (await readProgress(app.page)) as { evidence: { questionId: string }[] };
    expect(stored.evidence.map((e) => e.questionId)).toEqual(["zv-hotel-q001"]);
    expect(await wrong.isDisabled()).toBe(true);

    // The other menus in English: topics with the switch on, and an untaken mock paper.
    await app.page.getByRole("button", { name: "Back" }).first().click();
    await app.page.getByTestId("menu-topics").click();
    await app.page.getByTestId("switch-unpractised").click();
    expect(await app.page.getByTestId("topic-0").innerText()).toMatch(/2 of 3 unanswered/);
    await app.screenshot("practice-topics-en");
    await app.page.getByRole("button", { name: "Back" }).first().click();
    await app.page.getByTestId("menu-attempts").click();
    await app.page.getByTestId("attempt-zv-hotel-mock-01").click();
    await app.page.getByText("You haven't taken this mock yet.").waitFor();
    await app.screenshot("practice-attempts-take-en");
    await app.page.getByTestId("take-mock-confirm").click();
    await passPreExam(app.page);
    expect(await app.page.getByTestId("question-runner").innerText()).toContain("Mock exam");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("draws the management and saved menus in Chinese", async () => {
    const app = await openApp(h, { storage: { local: { [PROGRESS]: practisedRecord() } } });
    await openHotelPractice(app);
    await app.page.getByTestId("menu-saved").click();
    await app.page.getByTestId("saved-tab-pending").click();
    await app.page.getByTestId("saved-list").waitFor();
    await app.screenshot("practice-saved-zh");
    // A row opens the question's explanation; going back returns to the list
    // on the tab it was opened from.
    const firstRow = await app.page.getByTestId("saved-list").getByRole("button").first().innerText();
    await app.page.getByTestId("saved-list").getByRole("button").first().click();
    await app.page.getByTestId("review-screen").waitFor();
    await app.page.getByRole("button", { name: "返回", exact: true }).last().click();
    await app.page.getByTestId("saved-list").waitFor();
    expect(await app.page.getByTestId("saved-tab-pending").getAttribute("aria-selected")).toBe("true");
    expect(await app.page.getByTestId("saved-list").getByRole("button").first().innerText()).toBe(firstRow);
    await app.page.getByRole("button", { name: "返回" }).first().click();
    await app.page.getByTestId("menu-manage").click();
    expect(await app.page.getByTestId("reset-all").innerText()).toContain("可重置 2 题");
    await app.screenshot("practice-manage-zh");
    await app.page.getByTestId("reset-all").click();
    await app.page.getByText("即将把「当前考试全部题目」下的 2 道题重置为未作答").waitFor();
    await app.screenshot("practice-manage-confirm-zh");
    await app.page.getByRole("button", { name: "取消" }).click();
    await app.page.getByTestId("manage-tab-backup").click();
    await app.page.getByText("导出本地备份（JSON）").waitFor();
    await app.screenshot("practice-manage-backup-zh");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
