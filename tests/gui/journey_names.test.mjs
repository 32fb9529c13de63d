// The app's own names in the learner's language on the real application:
// a JFT-Basic mock taken in English (exam language page, live strip, result
// table, review rail and strip), then the review, the practice rail, the
// textbook reader and the info settings in English, Burmese and Traditional
// Chinese. No Chinese section, paper, document or place name of the app's
// own shows outside Chinese, and the result and the review name the sections
// alike. Screenshots of each screen at 1280 x 800 for a look.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp, waitFor } from "./lib/harness.mjs";
import { mockQuestions, onboard, passPreExam, startSampleServer, takeMock, Ui } from "./lib/journey.mjs";

const PAPER = "zv-jft-basic-mock-01";
const LANGUAGES = ["en", "my", "zh-TW"];
// Chinese names of the app's own: the JFT-Basic parts, the numbered paper, the reader's documents and labels.
const CHINESE = ["文字与词汇", "会话与表达", "听力理解", "阅读理解", "第1套", "核心词汇手册", "生活中的日语", "官方简体中文", "简体中文"];
const SIMPLIFIED_IN_TW = ["文字与词汇", "会话与表达", "阅读理解", "简体中文", "县"];

async function setLanguage(ui, code) {
  await ui.app.exec(`[...document.querySelectorAll('button.zv-locale-select')].find((b) => b.offsetParent)?.click();`);
  await ui.app.exec(`const items = [...document.querySelectorAll('.zv-locale-list [role="option"]')];
    items.find((li) => li.getAttribute('lang') === arguments[0] || li.getAttribute('lang')?.startsWith(arguments[0]))?.querySelector('button').click();`, code);
  await waitFor(async () => (await ui.app.exec("return document.documentElement.lang")) === (code === "zh" ? "zh-CN" : code),
    { what: `the page in ${code}` });
}

const pageText = (ui) => ui.app.exec("return document.body.innerText");

function assertNoChinese(text, code, where) {
  const banned = code === "zh-TW" ? SIMPLIFIED_IN_TW : code === "zh" ? [] : CHINESE;
  for (const name of banned) assert.ok(!text.includes(name), `${code} ${where}: "${name}" on screen`);
}

test("sections, papers, documents and places read in the learner's language", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);

  await onboard(ui, { industry: "jft", mode: "exam" });
  await ui.click(`paper-${PAPER}`);
  await ui.element("preexam-language");
  await setLanguage(ui, "en");
  assert.match(await ui.text("css:.zv-lang-paper"), /Mock 1$/);
  await passPreExam(ui);
  assert.match(await ui.text("css:.zv-candidate-test"), /Mock 1/);
  await ui.screenshot("names-en-live");

  const plan = (k) => ["right", "wrong"][k % 2];
  await takeMock(ui, mockQuestions("jft-basic", PAPER), { plan });
  await ui.element("result-summary", { timeout: 30000 });
  const resultSections = await ui.app.exec(`return [...document.querySelectorAll(".zv-result-section")].map((td) => td.innerText.trim());`);
  assert.deepEqual(resultSections, ["Script and Vocabulary", "Conversation and Expression", "Listening Comprehension", "Reading Comprehension"]);
  assertNoChinese(await pageText(ui), "en", "result");
  await ui.screenshot("names-en-result");

  await ui.clickText(/^Review all/, ".zv-result-actions button");
  await ui.element("question-runner");
  for (const code of LANGUAGES) {
    if (code !== "en") await setLanguage(ui, code);
    const text = await pageText(ui);
    assertNoChinese(text, code, "review");
    await ui.screenshot(`names-${code}-review`);
  }
  assert.match(await ui.text("css:.zv-runner-rail"), /文字與詞彙/);

  await ui.click("css:.zv-logo-btn");
  await ui.element("home-practice", { timeout: 30000 });
  for (const code of LANGUAGES) {
    await setLanguage(ui, code);
    // Info settings: the chip's form with the prefecture list and the preview line.
    await ui.click("countdown-chip");
    await ui.element("css:.zv-cd-modal", { timeout: 20000 });
    const settings = await pageText(ui);
    assertNoChinese(settings, code, "info settings");
    if (code === "my") assert.ok(!/Tokyo|Prefecture/.test(settings), "my info settings: a Latin place name or label");
    if (code === "zh-TW") assert.ok(settings.includes("東京都"), "zh-TW info settings: 東京都");
    await ui.screenshot(`names-${code}-info-settings`);
    await ui.click("css:.zv-cd-modal .zv-dialog-close");
    await waitFor(async () => !(await ui.has("css:.zv-cd-modal")), { what: "the dialog to close" });

    // The exam's textbooks and its practice rail.
    await ui.click("home-practice");
    await ui.click("industry-jft");
    if (!(await ui.has("practice-start"))) await ui.click("exam-jft-basic");
    await ui.click("menu-textbooks");
    await ui.element("textbook-reader");
    await ui.app.exec(`document.querySelector('[data-testid=textbook-reader] .zv-picker-button')?.click();`);
    const reader = await pageText(ui);
    assertNoChinese(reader, code, "textbook reader");
    await ui.screenshot(`names-${code}-reader`);
    await ui.app.exec(`document.querySelector('[data-testid=textbook-reader] .zv-picker-button')?.click();
      [...document.querySelectorAll('[data-testid=textbook-reader] .zv-reader-head-btn')].at(-1).click();`);
    await waitFor(async () => !(await ui.has("textbook-reader")), { what: "the reader to close" });
    await ui.click("practice-start");
    await ui.element("question-runner");
    const rail = await ui.text("css:.zv-runner-rail");
    assertNoChinese(rail, code, "practice rail");
    if (code === "zh-TW") assert.match(rail, /文字與詞彙/);
    else assert.match(rail, /Script and Vocabulary/);
    await ui.screenshot(`names-${code}-practice`);
    await ui.click("css:.zv-logo-btn");
    if (await waitFor(() => ui.has("css:.zv-modal-panel"), { timeout: 3000 }).catch(() => false)) {
      await ui.click("css:.zv-modal-panel .zv-runner-dialog-actions button:last-child");
    }
    await ui.element("home-practice", { timeout: 30000 });
  }
});
