// The practice screens in every interface language: the labels of a checked
// question (the learner's choice, why the answer is right, why theirs is
// wrong) and the finish dialog read in the interface language, the candidate
// strip follows a language switch made inside the run, and a numbered paper
// is named one way on the paper list and in the breadcrumb of its result.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { paperTitleFor } from "../../src/bank/paperTitle";
import { categoryDisplayName } from "../../src/catalog";
import en from "../../src/locale/dictionaries/en";
import { appText, uiText } from "../../src/locale/uiText";
import { UI_LANGUAGE_CODES, uiLanguageInfo, type UiLanguage } from "../../src/locale/uiLanguages";
import { openApp, passPreExam, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const prefs = (code: UiLanguage) => ({ storage: { local: { zorvik_user_prefs_v1: { appLocale: code } } } });

async function startHotelPractice(page: Page) {
  await page.getByTestId("home-practice").click();
  await page.getByTestId("industry-hotel").click();
  await page.getByTestId("exam-hotel").click();
  await page.getByTestId("practice-start").click();
  await page.getByTestId("question-runner").waitFor();
}

const stripText = (app: AppHandle) => app.page.locator(".zv-candidate-test").innerText();

describe.each(UI_LANGUAGE_CODES)("practice in %s", (code) => {
  const t = uiText(code);
  const app$ = appText(code);

  it("labels a checked question and the finish dialog in the interface language", async () => {
    const app = await openApp(h, prefs(code));
    await startHotelPractice(app.page);
    // The first hotel question's answer is A: B is a wrong choice.
    await app.page.getByRole("radio").nth(1).click();
    await app.page.getByTestId("runner-submit").click();
    const runner = app.page.getByTestId("question-runner");
    await runner.locator(".zv-expl").waitFor();
    expect(await runner.locator(".zv-runner-option-tag").allInnerTexts()).toEqual(expect.arrayContaining([t.yourChoice, t.correctAnswer]));
    const explanation = await runner.locator(".zv-expl").innerText();
    expect(explanation).toContain(t.correctReason);
    expect(explanation).toContain(t.wrongReason);
    const shown = await runner.innerText();
    if (code !== "en") {
      for (const english of [en.exam.yourChoice, en.exam.correctReason, en.exam.wrongReason, en.exam.noWrongReason]) expect(shown).not.toContain(english);
    }
    await app.page.getByTestId("runner-finish").click();
    const dialog = app.page.getByRole("dialog");
    expect(await dialog.innerText()).toContain(t.finishSummary);
    expect(await dialog.innerText()).toContain(t.finishHelp);
    await app.screenshot(`practice-languages-${code}-checked`);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("renames the strip when the language is switched inside the run", async () => {
    const other: UiLanguage = code === "en" ? "th" : "en";
    const app = await openApp(h, prefs(code));
    await startHotelPractice(app.page);
    const before = `${t.test}: ${categoryDisplayName("hotel", code)} · ${app$.seqPracticeLabel} · ${t.mode}`;
    expect(await stripText(app)).toBe(before);
    await app.page.getByTestId("question-runner").locator("button.zv-locale-select").click();
    await app.page.getByRole("option", { name: uiLanguageInfo(other).nativeName }).click();
    const o = uiText(other);
    const after = `${o.test}: ${categoryDisplayName("hotel", other)} · ${appText(other).seqPracticeLabel} · ${o.mode}`;
    await expect.poll(() => stripText(app)).toBe(after);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("names the numbered mock paper one way on its card and in its result", async () => {
    const title = paperTitleFor("第1套", code);
    if (code !== "zh" && code !== "zh-TW") expect(title).not.toContain("套");
    const app = await openApp(h, prefs(code));
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-hotel").click();
    await app.page.getByTestId("exam-hotel").click();
    const card = app.page.getByTestId("paper-zv-hotel-mock-01");
    expect((await card.innerText()).split("\n")[0]!.trim()).toBe(title);
    await card.click();
    await passPreExam(app.page);
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-section-yes").click();
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-test-yes").click();
    await app.page.getByTestId("result-summary").waitFor();
    const crumbs = await app.page.locator(".zv-breadcrumb").innerText();
    expect(crumbs).toContain(title);
    if (code !== "zh" && code !== "zh-TW") expect(crumbs).not.toContain("第1套");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
