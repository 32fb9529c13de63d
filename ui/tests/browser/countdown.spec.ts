// The exam countdown on the home screen: the chip opens the schedule form,
// a saved date and venue come back after a reload, and a broken record
// shows the unset chip instead of failing.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { STORAGE_KEYS, openApp, readLocalStorage, startHarness, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

describe("exam countdown", () => {
  it("saves a date and venue that show on the chip after a reload", async () => {
    const app = await openApp(h);
    const { page } = app;
    await page.getByTestId("countdown-chip").hover();
    await page.getByTestId("countdown-card").waitFor();
    await app.screenshot("countdown-card-unset-zh");
    await page.getByTestId("countdown-card").getByRole("button", { name: "设置" }).click();
    await page.getByRole("dialog").filter({ hasText: "设置考试日程与考生信息" }).waitFor();
    expect(await page.getByTestId("countdown-form-days").innerText()).toContain("28");
    await app.screenshot("countdown-form-zh");
    // Cancel and Save sit at the bottom of the dialog, outside what scrolls.
    const footer = await page.getByTestId("countdown-save").evaluate((save) => {
      const dialog = save.closest('[role="dialog"]')!;
      const scrolling: string[] = [];
      for (let el = save.parentElement; el && el !== dialog; el = el.parentElement) {
        if (/auto|scroll/.test(getComputedStyle(el).overflowY)) scrolling.push(el.className);
      }
      return { scrolling, gap: dialog.getBoundingClientRect().bottom - save.getBoundingClientRect().bottom };
    });
    expect(footer.scrolling).toEqual([]);
    expect(footer.gap).toBeGreaterThanOrEqual(0);
    expect(footer.gap).toBeLessThan(30);

    // Typed key by key: the list is drawn outside the dialog, and its search
    // field must keep the focus the dialog would otherwise pull back.
    await page.getByRole("button", { name: "都道府县", exact: true }).click();
    const prefSearch = page.getByPlaceholder("搜索都道府县（中文/日文）…");
    await expect.poll(() => prefSearch.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type("okinawa", { delay: 20 });
    expect(await prefSearch.inputValue()).toBe("okinawa");
    expect(await page.getByRole("option").count()).toBe(1);
    await page.getByRole("option", { name: /冲绳县/ }).click();
    expect(await page.getByTestId("countdown-preview").innerText()).toBe("日本 · 冲绳县 · 那覇港町（JP909）");
    await page.getByRole("button", { name: "14:30" }).click();
    await page.getByTestId("countdown-date").click();
    await app.screenshot("countdown-calendar-zh");
    await page.keyboard.press("Escape");
    await page.getByTestId("countdown-name").fill("YAMADA Hanako");
    await page.getByTestId("countdown-save").click();
    await page.getByRole("dialog").waitFor({ state: "detached" });

    const prefs = (await readLocalStorage(page, STORAGE_KEYS.prefs)) as Record<string, unknown>;
    expect(prefs).toMatchObject({ candidateName: "YAMADA Hanako", countdown: { isSet: true, examTime: "14:30", region: "jp", jpPref: "冲绳县", jpVenue: "那覇港町（JP909）" } });

    await page.reload();
    await page.getByTestId("countdown-chip").waitFor();
    expect(await page.getByTestId("countdown-chip").innerText()).toBe("距离考试：28 天");
    await page.getByTestId("countdown-chip").hover();
    const card = await page.getByTestId("countdown-card").innerText();
    expect(card).toContain("日本 · 冲绳县 · 那覇港町（JP909）");
    expect(card).toContain("14:30 开考");
    expect(card).toContain("13:45 起开放入场，须于 14:00 前到场报到");
    expect(card).toContain("YAMADA Hanako");
    await app.screenshot("countdown-card-set-zh");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("shows an overseas schedule in English, with a past date as exam day", async () => {
    const countdown = { isSet: true, examDate: "2020-01-05", examTime: "00:15", region: "overseas", jpPref: "东京都", jpVenue: "", osCountry: "フィリピン", osCity: "セブ", osSchool: "Philippines Cebu (PHJ03)" };
    const app = await openApp(h, { storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en", countdown, targetExamIds: ["hotel", "crop"] } } } });
    const { page } = app;
    expect(await page.getByTestId("countdown-chip").innerText()).toBe("0 days to exam");
    await page.getByTestId("countdown-chip").hover();
    const card = await page.getByTestId("countdown-card").innerText();
    expect(card).toContain("Exam today");
    expect(card).toContain("Philippines · Cebu · Philippines Cebu (PHJ03)");
    expect(card).toContain("Doors open at 23:30; check in before 23:45");
    expect(card).toContain("Other saved exams (1):");
    await app.screenshot("countdown-card-set-en");
    await page.getByTestId("countdown-chip").click();
    await page.getByRole("dialog").filter({ hasText: "Exam Schedule & Candidate Details" }).waitFor();
    await app.screenshot("countdown-form-overseas-en");
    // The country and city searches take typing too.
    await page.getByRole("button", { name: "Country / Region", exact: true }).click();
    await page.keyboard.type("viet", { delay: 20 });
    expect(await page.getByPlaceholder("Search country…").inputValue()).toBe("viet");
    await page.keyboard.press("Backspace");
    expect(await page.getByPlaceholder("Search country…").inputValue()).toBe("vie");
    await page.getByRole("option", { name: /Vietnam/ }).click();
    await page.getByTestId("countdown-date").click();
    expect(await page.locator(".zv-cd-cal-title").innerText()).toBe("Jan 2020");
    await app.screenshot("countdown-calendar-en");
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Clear schedule" }).click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    expect(await page.getByTestId("countdown-chip").innerText()).toBe("Info settings");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("survives a broken stored record", async () => {
    const app = await openApp(h, { storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "zh", countdown: { isSet: true, examDate: "soon", examTime: 7, region: 3, jpPref: null } } } } });
    const { page } = app;
    expect(await page.getByTestId("countdown-chip").innerText()).toBe("距离考试：0 天");
    await page.getByTestId("countdown-chip").click();
    await page.getByRole("dialog").waitFor();
    expect(await page.getByTestId("countdown-preview").innerText()).toBe("日本 · 东京都 · 御茶ノ水ソラシティ（JPM2 / JPM3）");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
