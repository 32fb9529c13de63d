// The first-run gate: a new user reads and accepts the terms, walks through
// the wizard and lands on the home screen; an onboarded user goes straight
// home; the terms can be read and the setup re-run from the home menu.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { STORAGE_KEYS, TERMS_VERSION, consentRecord, openApp, readLocalStorage, startHarness, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const withClock = async (page: Page) => page.clock.install({ time: new Date("2026-12-17T01:00:00Z") });

async function readTerms(page: Page): Promise<void> {
  await page.getByTestId("terms-scroll").evaluate((el) => el.scrollTo(0, el.scrollHeight));
  await page.getByTestId("terms-read").filter({ hasText: /已浏览全文|Finished reading/ }).waitFor();
  await page.clock.runFor(3100);
}

describe("onboarding", () => {
  it("takes a new user through the terms and the wizard to the home screen", async () => {
    const app = await openApp(h, { user: "new", beforeLoad: withClock });
    const { page } = app;
    await page.getByTestId("terms-screen").waitFor();
    await app.screenshot("onboarding-terms-zh");
    const accept = page.getByTestId("terms-continue");
    expect(await accept.isDisabled()).toBe(true);
    expect(await page.getByRole("checkbox").isDisabled()).toBe(true);
    await readTerms(page);
    await page.getByRole("checkbox").check();
    await accept.click();

    await page.getByTestId("wizard-benefits").waitFor();
    expect(await readLocalStorage(page, STORAGE_KEYS.consent)).toMatchObject({ termsVersion: TERMS_VERSION, agreedTerms: true, uiLang: "zh" });
    await app.screenshot("onboarding-benefits-zh");
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-industry-kaigo").click();
    await page.getByTestId("wizard-exam-kaigo-ja").click();
    expect(await page.getByTestId("wizard-chosen").innerText()).toContain("介护日语");
    await app.screenshot("onboarding-exam-zh");
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-ready").waitFor();
    await app.screenshot("onboarding-ready-zh");
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-profile").waitFor();
    await app.screenshot("onboarding-profile-zh");
    await page.getByTestId("countdown-name").fill("LI Lei");
    await page.getByTestId("wizard-save").click();

    await page.getByTestId("home-exam").waitFor();
    const prefs = await readLocalStorage(page, STORAGE_KEYS.prefs);
    expect(prefs).toMatchObject({ completedWizard: true, primaryExamId: "kaigo-ja", targetExamIds: ["kaigo-ja"], candidateName: "LI Lei" });
    // Only the name was typed: the date and centre the form proposed are not saved, and the chip says so.
    expect((prefs as { countdown: { isSet: boolean } }).countdown.isSet).toBe(false);
    expect(await page.getByTestId("countdown-chip").innerText()).toBe("信息设置");
    await page.reload();
    await page.getByTestId("home-exam").waitFor();
    expect(await page.getByTestId("terms-screen").count()).toBe(0);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("offers an application update only once the terms are accepted and the wizard is done", async () => {
    const info = { currentVersion: "1.0.3", latestVersion: "1.0.4", hasUpdate: true, downloadUrl: "", sizeText: "", sha256: "", platform: "linux" };
    const app = await openApp(h, { user: "new", beforeLoad: withClock, shell: { handlers: { check_app_update: () => info } } });
    const { page } = app;
    await page.getByTestId("terms-screen").waitFor();
    await readTerms(page);
    await page.getByRole("checkbox").check();
    await page.getByTestId("terms-continue").click();
    await page.getByTestId("wizard-benefits").waitFor();
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-industry-kaigo").waitFor();
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-profile").waitFor();
    expect(app.shell!.calls("check_app_update")).toEqual([]);
    expect(await page.getByRole("dialog").count()).toBe(0);

    await page.getByTestId("wizard-skip").click();
    await page.getByRole("dialog", { name: "软件版本更新" }).waitFor();
    expect(app.shell!.calls("check_app_update")).toHaveLength(1);
    await app.close();
  });

  it("offers the application update after the first pack's download, not under it", async () => {
    const info = { currentVersion: "1.0.3", latestVersion: "1.0.4", hasUpdate: true, downloadUrl: "", sizeText: "", sha256: "", platform: "linux" };
    let installed = false;
    let finishDownload!: (result: unknown) => void;
    const downloaded = new Promise<unknown>((resolve) => {
      finishDownload = resolve;
    });
    const app = await openApp(h, {
      user: "new",
      beforeLoad: withClock,
      storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } },
      shell: {
        handlers: {
          check_app_update: () => info,
          get_pack_state: () => ({ installedPacks: installed ? { "kaigo-ja": { tier: "full" } } : {}, availableUpdates: [] }),
          ensure_exam_pack: () => downloaded,
        },
      },
    });
    const { page } = app;
    await page.getByTestId("terms-screen").waitFor();
    await readTerms(page);
    await page.getByRole("checkbox").check();
    await page.getByTestId("terms-continue").click();
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-industry-kaigo").click();
    await page.getByTestId("wizard-exam-kaigo-ja").click();
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-skip").click();

    // The download dialog comes first and stays alone while it runs, also once the check has answered.
    await page.getByTestId("pack-download-dialog").waitFor();
    await expect.poll(() => app.shell!.calls("check_app_update").length).toBe(1);
    await page.clock.runFor(500);
    expect(await page.getByRole("dialog").count()).toBe(1);
    installed = true;
    finishDownload({ examId: "ssw1-caregiving-japanese", categoryId: "kaigo-ja", tier: "full", version: "1.0.0", downloaded: true, updateDiff: null });
    await page.getByRole("button", { name: "Done — open now" }).click();
    await page.getByRole("dialog", { name: "App Update" }).waitFor();
    expect(await page.getByTestId("pack-download-dialog").count()).toBe(0);
    expect(await page.getByRole("dialog").count()).toBe(1);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("starts practice of the chosen exam from the ready step in English", async () => {
    const app = await openApp(h, { user: "new", beforeLoad: withClock, storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } } });
    const { page } = app;
    await page.getByTestId("terms-screen").waitFor();
    await app.screenshot("onboarding-terms-en");
    await readTerms(page);
    await page.getByRole("checkbox").check();
    await page.getByTestId("terms-continue").click();
    await page.getByTestId("wizard-benefits").waitFor();
    await app.screenshot("onboarding-benefits-en");
    await page.getByTestId("wizard-next").click();
    await page.getByRole("searchbox").fill("jft");
    await page.getByTestId(`wizard-industry-jft`).click();
    await app.screenshot("onboarding-exam-en");
    await page.getByTestId("wizard-next").click();
    await app.screenshot("onboarding-ready-en");
    await page.getByTestId("wizard-practice").click();
    await page.getByRole("heading", { level: 1 }).filter({ hasText: "Practice setup" }).or(page.getByRole("heading", { level: 1 })).first().waitFor();
    expect(await readLocalStorage(page, STORAGE_KEYS.prefs)).toMatchObject({ completedWizard: true, primaryExamId: "jft-basic" });
    expect(await page.locator(".zv-breadcrumb").innerText()).toContain("JFT-Basic");
    await app.close();
  });

  it("shows the terms again for an outdated consent, then goes home", async () => {
    const app = await openApp(h, {
      user: "new",
      beforeLoad: withClock,
      storage: { local: { [STORAGE_KEYS.consent]: consentRecord("zh", { termsVersion: "2025.01-v1" }), [STORAGE_KEYS.prefs]: { completedWizard: true } } },
    });
    const { page } = app;
    await page.getByTestId("terms-screen").waitFor();
    await page.getByRole("button", { name: "不同意并退出" }).click();
    await page.getByTestId("terms-declined").waitFor();
    await app.screenshot("onboarding-declined-zh");
    await page.getByRole("button", { name: "返回重新阅读条款" }).click();
    await readTerms(page);
    await page.getByRole("checkbox").check();
    await page.getByTestId("terms-continue").click();
    // The wizard was completed before: accepting the new terms is all that was missing.
    await page.getByTestId("home-exam").waitFor();
    expect(await readLocalStorage(page, STORAGE_KEYS.consent)).toMatchObject({ termsVersion: TERMS_VERSION });
    await app.close();
  });

  it("lets an onboarded user read the terms and re-run the setup", async () => {
    const app = await openApp(h);
    const { page } = app;
    await page.getByTestId("home-exam").waitFor();
    await page.getByRole("button", { name: "用户协议与隐私政策" }).click();
    await page.getByTestId("terms-rerun").waitFor();
    await app.screenshot("onboarding-terms-viewer-zh");
    await page.getByTestId("terms-rerun").click();
    await page.getByTestId("terms-screen").waitFor();
    expect(await readLocalStorage(page, STORAGE_KEYS.consent)).toBeNull();
    expect(await readLocalStorage(page, STORAGE_KEYS.prefs)).toMatchObject({ completedWizard: false });
    await app.close();
  });

  it("reopens the wizard from the home menu keeping the consent", async () => {
    const app = await openApp(h);
    const { page } = app;
    await page.getByRole("button", { name: "使用引导" }).click();
    await page.getByTestId("wizard-benefits").waitFor();
    await page.getByTestId("wizard-next").click();
    await page.getByTestId("wizard-exam").waitFor();
    await page.getByRole("button", { name: "跳过" }).click();
    await page.getByTestId("wizard-skip").click();
    await page.getByTestId("home-exam").waitFor();
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("shows the terms again when the page is opened with onboarding=1", async () => {
    const app = await openApp(h, { path: "/?onboarding=1", storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } } });
    await app.page.getByTestId("terms-screen").waitFor();
    expect(await readLocalStorage(app.page, STORAGE_KEYS.consent)).toMatchObject({ termsVersion: TERMS_VERSION });
    await app.close();
  });

  it("survives a broken consent and settings record", async () => {
    const app = await openApp(h, { user: "new", storage: { local: { [STORAGE_KEYS.consent]: "{oops", [STORAGE_KEYS.prefs]: "[1,2" } } });
    await app.page.getByTestId("terms-screen").waitFor();
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
