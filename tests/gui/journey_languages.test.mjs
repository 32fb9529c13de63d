// The real application in each of the eleven interface languages, one
// application per language taken through the screens a learner meets: the
// info settings, the live mock exam, its result and review, the textbook
// reader's list of documents and a checked practice question. Every screen
// is read at 1280 x 800 and at the window's minimum size: no name of the
// application's own in Chinese characters outside Chinese and Japanese, a
// breadcrumb whose last part reads whole and whose parts neither vanish nor
// overlap, and no button under the footer. A screenshot of each is kept.
// ZORVIK_GUI_LANGUAGES=km,mn runs only the languages named.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";

import { startApp, waitFor, windowTitles } from "./lib/harness.mjs";
import { answerChoice, mockQuestions, onboard, passPreExam, practiceQuestions, startSampleServer, takeMock, Ui } from "./lib/journey.mjs";
import { readScreen } from "./lib/screenChecks.mjs";

// Practice labels that would show an English fallback in another language.
const ENGLISH = ["Your Choice", "Why This Answer Is Correct", "Why Your Answer Is Incorrect", "No explanation is available"];
// Where Chinese names belong: all of them in Chinese and Japanese, only the
// traditional forms in Traditional Chinese.
const HAN_RULES = { zh: "none", ja: "none", "zh-TW": "simplified" };

// Each language with the exam it is tried on: Nursing Care Japanese has the
// longest names, JFT-Basic an industry named unlike its exam and a result
// with the longest table of sections. `pick` is the exam chosen in the
// wizard when the industry has several.
const NURSING = { industry: "kaigo", exam: "kaigo-ja", pick: "kaigo-ja" };
const JFT = { industry: "jft", exam: "jft-basic" };
const LANGUAGES = [
  { lang: "zh", ...NURSING },
  { lang: "zh-TW", ...JFT },
  { lang: "ja", ...NURSING },
  { lang: "en", ...NURSING },
  { lang: "id", ...JFT },
  { lang: "vi", ...NURSING },
  { lang: "th", ...JFT },
  { lang: "lo", ...NURSING },
  { lang: "my", ...JFT },
  { lang: "km", ...JFT },
  { lang: "mn", ...NURSING },
];
const ONLY = process.env.ZORVIK_GUI_LANGUAGES?.split(",");

const SIZES = [
  { name: "1280x800", width: 1280, height: 800 },
  { name: "minimum", width: 500, height: 312 },
];

function innerSize(id) {
  const out = execFileSync("xwininfo", ["-id", id], { encoding: "utf8" });
  return { width: Number(out.match(/Width:\s+(\d+)/)[1]), height: Number(out.match(/Height:\s+(\d+)/)[1]) };
}

// The window asked for a size (a small one stops at the window's minimum),
// once the page and its scaled stage have followed it.
async function resize(app, windowId, size) {
  execFileSync("xdotool", ["windowsize", windowId, String(size.width), String(size.height)]);
  await waitFor(async () => {
    const [width, height, stage] = await app.exec(`return [window.innerWidth, window.innerHeight,
      document.querySelector('[data-testid="zv-stage"]').getBoundingClientRect().width];`);
    const settled = width === innerSize(windowId).width && Math.abs(stage - 1280 * Math.min(width / 1280, height / 800)) < 2;
    return settled && (size.width >= 1280 ? width === 1280 : width < 1280);
  }, { timeout: 20000, what: `the window at ${size.name}` });
}

async function setLanguage(ui, code) {
  await ui.click("css:button.zv-locale-select");
  const tag = code === "zh" ? "zh-CN" : code;
  await ui.click(`css:.zv-locale-list li[lang="${tag}"] button`);
  await waitFor(async () => (await ui.app.exec("return document.documentElement.lang")) === tag, { what: `the page in ${code}` });
}

for (const { lang, industry, exam, pick } of LANGUAGES) {
  test(`${lang}: every screen reads in the language on a full window`, { skip: ONLY && !ONLY.includes(lang) }, async (t) => {
    const started = Date.now();
    const server = await startSampleServer(t);
    const app = await startApp(t, { env: server.env });
    const ui = new Ui(app, t);
    const main = await waitFor(() => windowTitles().find((w) => /ZORVIK/.test(w.title)), { what: "the main window" });
    const problems = [];

    // Reads the screen at both sizes, screenshots each, and notes what is wrong.
    const look = async (screen) => {
      for (const size of SIZES) {
        await resize(app, main.id, size);
        const seen = await readScreen(app, { hanRule: HAN_RULES[lang] ?? "chinese" });
        await ui.screenshot(`${screen}-${size.name}`);
        assert.ok(seen.trails > 0 && seen.footers > 0, `${screen}: a breadcrumb and a footer to read`);
        for (const [kind, list] of Object.entries(seen.faults)) {
          for (const item of list) problems.push(`${screen} at ${size.name}, ${kind}: ${item}`);
        }
      }
      await resize(app, main.id, SIZES[0]);
    };

    await onboard(ui, { industry, exam: pick, mode: "practice" });
    await ui.click("practice-start");
    await ui.element("question-runner");
    // The language is switched inside the practice run: the strip follows.
    const stripBefore = await ui.text("css:.zv-candidate-test");
    await setLanguage(ui, lang);
    if (lang !== "zh") {
      await waitFor(async () => (await ui.text("css:.zv-candidate-test")) !== stripBefore, { what: `the strip in ${lang}` });
    }
    await answerChoice(ui, practiceQuestions(exam), { correct: false });
    await ui.click("runner-submit");
    await ui.element("css:.zv-expl");
    const runner = await ui.text("question-runner");
    if (lang !== "en") for (const english of ENGLISH) assert.ok(!runner.includes(english), `${lang}: "${english}" on screen`);
    await look("practice");

    // The textbook reader from the practice menu, its list of documents open.
    await ui.click("runner-finish");
    await ui.click("css:[data-testid=practice-leave-now]");
    await ui.click("menu-textbooks");
    await ui.element("textbook-reader", { timeout: 30000 });
    await ui.click("css:.zv-picker-button");
    await ui.element("css:.zv-picker-list");
    await look("reader");

    // The info settings from the exam menu, after a switch to the mock exams.
    await ui.click("css:.zv-reader-head-tools .zv-reader-head-btn:last-child");
    await waitFor(async () => !(await ui.has("textbook-reader")), { what: "the reader to close" });
    await ui.click("css:.zv-mode-switch");
    await ui.click("countdown-chip");
    await ui.element("css:.zv-cd-modal");
    await look("info-settings");
    await ui.click("css:.zv-cd-modal .zv-dialog-close");

    // The live mock exam, its result and its review.
    const paper = `zv-${exam}-mock-01`;
    await ui.click(`paper-${paper}`);
    await passPreExam(ui);
    await look("live-mock");
    await takeMock(ui, mockQuestions(exam, paper), { plan: (k) => (k === 0 ? "wrong" : "finish") });
    await ui.element("result-summary", { timeout: 30000 });
    assert.equal(await app.exec(`return document.querySelectorAll(".zv-result-actions button").length`), 4, "the result's four ways on");
    await look("result");
    // The first way on reviews the wrong answer.
    await ui.clickText(/./, ".zv-result-actions button");
    await ui.element("question-runner");
    await look("review");
    t.diagnostic(`${lang}: ${Math.round((Date.now() - started) / 1000)} s`);
    assert.deepEqual(problems, []);
  });
}
