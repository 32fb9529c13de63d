// The home menu in page-only mode with the sample packs served under
// /zv-banks/: banks appear as papers, progress and a stored mock exam
// survive a reload.
import { resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { UI_DIR, openApp, readLocalStorage, readProgress, startHarness, type Harness } from "./harness";

const SAMPLES = resolve(UI_DIR, "..", "samples", "packs");
let h: Harness;
beforeAll(async () => {
  h = await startHarness({ banks: SAMPLES });
});
afterAll(async () => {
  await h?.close();
});

const en = { zorvik_user_prefs_v1: { appLocale: "en" } };

describe("home menu", () => {
  it("walks from the start page to a sample bank's mock papers", async () => {
    const app = await openApp(h);
    await app.page.getByTestId("home-exam").click();
    await app.page.getByRole("heading", { name: "选择行业", level: 1 }).waitFor();
    await app.screenshot("home-industries-zh");
    await app.page.getByTestId("industry-kaigo").click();
    await app.page.getByTestId("exam-kaigo-skill").click();
    const card = app.page.getByTestId("paper-zv-kaigo-skill-mock-01");
    await card.waitFor();
    expect(await card.innerText()).toContain("正式模考 · 45 题 · 首次模考");
    await app.screenshot("home-papers-zh");
    // The breadcrumb leads back to the industry list.
    await app.page.getByRole("button", { name: "模考", exact: true }).first().click();
    await app.page.getByRole("heading", { name: "选择行业", level: 1 }).waitFor();
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("shows the sample paper of the agriculture bank in English", async () => {
    const app = await openApp(h, { storage: { local: en } });
    await app.page.getByRole("heading", { name: "Choose a study mode", level: 1 }).waitFor();
    await app.screenshot("home-start-en");
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-agri").click();
    await app.screenshot("home-exams-en");
    await app.page.getByTestId("exam-crop").click();
    const card = app.page.getByTestId("paper-zv-crop-mock-01");
    await card.waitFor();
    expect(await card.innerText()).toContain("Sample run · 14 Qs · First attempt");
    expect(await app.page.getByTestId("paper-zv-crop-mock-02").count()).toBe(0);
    await app.close();
  });

  it("keeps target exams and shows the start page in Chinese", async () => {
    const app = await openApp(h);
    await app.page.getByRole("button", { name: "+ 添加更多备考科目" }).click();
    await app.page.getByRole("checkbox", { name: "宿泊业" }).check();
    await app.page.getByRole("checkbox", { name: "JFT-Basic" }).check();
    await app.screenshot("home-target-picker-zh");
    await app.page.getByRole("button", { name: "完成" }).click();
    await app.screenshot("home-start-zh");
    expect(await readLocalStorage(app.page, "zorvik_user_prefs_v1")).toMatchObject({ targetExamIds: ["hotel", "jft-basic"], primaryExamId: "hotel" });
    await app.page.reload();
    await app.page.getByRole("button", { name: "JFT-Basic", exact: true }).click();
    await app.page.getByRole("heading", { name: "选择练习方式", level: 1 }).waitFor();
    await app.close();
  });

  it("shows the stored mock exam after a reload, and a discarded one stays abandoned", async () => {
    const now = Date.now();
    const active = {
      id: 4,
      paperId: "zv-hotel-mock-01",
      categoryId: "hotel",
      lang: "ja",
      volume: 0.8,
      deadline: now - 60_000,
      phase: "answer",
      progress: { sec: 0, qi: 1, answers: { "zv-hotel-q001": 0 }, startedAt: now - 60_000, sectionStartedAt: now - 60_000 },
    };
    const app = await openApp(h, { storage: { local: { zorvik_pilot_active_exam_v1: active } } });
    const banner = app.page.getByTestId("active-mock-banner");
    await banner.waitFor();
    expect(await banner.innerText()).toContain("进行中的模考：宿泊业 · 第1套");
    expect(await banner.innerText()).toMatch(/已答 1 \/ 10 题 · 剩余时间 00:4\d:\d\d/);
    await app.screenshot("home-banner-zh");
    await app.page.reload();
    await app.page.getByTestId("active-mock-banner").waitFor();
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toMatchObject({ id: 4, paperId: "zv-hotel-mock-01" });

    await app.page.getByRole("button", { name: "放弃续考" }).click();
    await app.page.getByTestId("active-mock-banner").waitFor({ state: "detached" });
    expect(await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")).toBeNull();
    expect(await readProgress(app.page)).toMatchObject({ abandonedMockIds: ["zv-hotel-mock-01"] });
    await app.page.reload();
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-hotel").click();
    await app.page.getByTestId("exam-hotel").click();
    const card = app.page.getByTestId("paper-zv-hotel-mock-01");
    await card.waitFor();
    expect(await card.innerText()).toContain("已弃考");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
