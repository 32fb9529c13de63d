// Whole-application journeys: the sample server over the sample content,
// and the few page actions a learner takes (click, type, read a screen),
// through WebDriver on the real application.
//
//   const server = await startSampleServer(t);
//   const app = await startApp(t, { env: server.env });
//   const ui = new Ui(app, t);
//   await ui.click("terms-continue");
//   await ui.waitText("result-summary", /80/);
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";

import { BINARY, tempDir, waitFor } from "./harness.mjs";

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../..");
const BUILD = path.dirname(BINARY ?? path.join(ROOT, "build", "zorvik"));
export const SCREENSHOTS = process.env.ZORVIK_GUI_SCREENSHOTS ?? path.join(BUILD, "gui-screenshots");

// The served folder is built once per test run (run.sh may hand one in).
let contentDir = process.env.ZORVIK_SAMPLE_CONTENT;
function sampleContent() {
  if (contentDir && existsSync(contentDir)) return contentDir;
  contentDir = tempDir("zorvik-sample-content-");
  execFileSync("node", [path.join(ROOT, "tools/sample_server/build_content.mjs"),
    "--pack-builder", path.join(BUILD, "pack_builder"), "--out", contentDir], { stdio: "ignore" });
  process.on("exit", () => rmSync(contentDir, { recursive: true, force: true }));
  return contentDir;
}

// build/sample_server on a free port, ended when the test ends. `env` points
// the application at it; `requests` holds the logged request lines.
export async function startSampleServer(t) {
  const root = sampleContent();
  const feedback = tempDir("zorvik-feedback-");
  const server = spawn(path.join(BUILD, "sample_server"), ["--root", root, "--feedback-dir", feedback, "--port", "0"],
    { stdio: ["ignore", "pipe", "pipe"] });
  const lines = [];
  let pending = "";
  server.stdout.on("data", (chunk) => {
    pending += chunk;
    const parts = pending.split("\n");
    pending = parts.pop();
    lines.push(...parts);
  });
  let stderr = "";
  server.stderr.on("data", (chunk) => (stderr += chunk));
  t.after(() => {
    server.kill("SIGTERM");
    rmSync(feedback, { recursive: true, force: true });
  });
  const origin = await waitFor(() => lines[0]?.startsWith("http://127.0.0.1:") && lines[0],
    { what: `the sample server (${stderr})` });
  return {
    origin,
    feedback,
    requests: () => lines.slice(1),
    env: { ZORVIK_API_URL: origin, ZORVIK_CONTENT_ORIGIN: origin, ZORVIK_SITE_ORIGIN: origin },
  };
}

const css = (testId) => `[data-testid="${testId}"]`;

// The page as a learner sees it: elements by test id (or CSS when the
// argument starts with "css:"), clicked through WebDriver like a mouse.
export class Ui {
  // `part` tells the screenshots of a restarted application apart.
  constructor(app, t, part = "") {
    this.app = app;
    this.name = t.name.replace(/[^a-z0-9]+/gi, "-").toLowerCase().slice(0, 60) + part;
    this.shots = 0;
  }

  selector(target) {
    return target.startsWith("css:") ? target.slice(4) : css(target);
  }

  // The element once it is shown (and enabled when asked).
  async element(target, { enabled = false, timeout = 60000 } = {}) {
    const selector = this.selector(target);
    return this.shootOnFailure(() => waitFor(async () => {
      const ready = await this.app.poll(
        `const el = document.querySelector(arguments[0]);
         if (!el || !(el.offsetParent || el.getClientRects().length)) return false;
         return !arguments[1] || !(el.disabled || el.getAttribute("aria-disabled") === "true");`,
        selector, enabled);
      if (!ready) return false;
      // The page may have gone between the two calls (a reload, a new
      // render): then it is looked for again.
      try {
        const found = await this.app.request("POST", "/element", { using: "css selector", value: selector });
        return Object.values(found)[0];
      } catch (error) {
        if (error.webdriver === "no such element") return false;
        throw error;
      }
    }, { timeout, what: target }));
  }

  // A screenshot of the window when the step fails, then the failure.
  async shootOnFailure(step) {
    try {
      return await step();
    } catch (error) {
      await this.screenshot("failed").catch(() => {});
      throw error;
    }
  }

  // Keeps every "pack-download-progress" event from now on in the page.
  async recordPackProgress() {
    await this.app.execAsync(`const done = arguments[arguments.length - 1];
      window.__journeyProgress = [];
      window.__ZORVIK_SHELL__.listen("pack-download-progress", (e) => window.__journeyProgress.push(e.payload))
        .then(() => done(true));`);
  }

  packProgress() {
    return this.app.exec("return window.__journeyProgress || []");
  }

  async click(target, options = {}) {
    const id = await this.element(target, { enabled: true, ...options });
    await this.app.request("POST", `/element/${id}/click`, {});
  }

  async type(target, text) {
    const id = await this.element(target, { enabled: true });
    await this.app.request("POST", `/element/${id}/clear`, {});
    await this.app.request("POST", `/element/${id}/value`, { text });
  }

  async has(target) {
    return this.app.exec(
      `const el = document.querySelector(arguments[0]);
       return Boolean(el && (el.offsetParent || el.getClientRects().length));`, this.selector(target));
  }

  async text(target) {
    await this.element(target);
    return this.app.exec("return document.querySelector(arguments[0]).innerText", this.selector(target));
  }

  async waitText(target, pattern, timeout = 20000) {
    let text = "";
    return this.shootOnFailure(() => waitFor(async () => {
      text = (await this.app.poll("const el = document.querySelector(arguments[0]); return el ? el.innerText : ''",
        this.selector(target))) ?? "";
      return pattern.test(text) && text;
    }, { timeout, what: `${target} to show ${pattern}` }));
  }

  // Clicks the first button (or element matching css) whose text matches.
  async clickText(pattern, selector = "button") {
    const index = await this.shootOnFailure(() => waitFor(async () => {
      const texts = (await this.app.poll(
        `return [...document.querySelectorAll(arguments[0])].map((el) =>
           (el.offsetParent || el.getClientRects().length) && !el.disabled ? el.innerText : null);`, selector)) ?? [];
      const i = texts.findIndex((text) => text !== null && pattern.test(text));
      return i >= 0 ? i + 1 : false;
    }, { what: `a ${selector} showing ${pattern}` }));
    const found = await this.app.request("POST", "/elements", { using: "css selector", value: selector });
    const id = Object.values(found[index - 1])[0];
    await this.app.request("POST", `/element/${id}/click`, {});
  }

  async storage(key) {
    const raw = await this.app.exec("return localStorage.getItem(arguments[0])", key);
    return raw === null ? null : JSON.parse(raw);
  }

  // A PNG of the window, kept under build/gui-screenshots for a person to look at.
  async screenshot(label) {
    const png = await this.app.screenshot();
    mkdirSync(SCREENSHOTS, { recursive: true });
    this.shots += 1;
    writeFileSync(path.join(SCREENSHOTS, `${this.name}-${String(this.shots).padStart(2, "0")}-${label}.png`),
      Buffer.from(png, "base64"));
  }
}

// The terms read to the end and accepted (the page asks for a few seconds
// of reading first).
export async function passTerms(ui) {
  await ui.element("terms-screen");
  await ui.screenshot("terms");
  await ui.app.exec(`const el = document.querySelector('[data-testid="terms-scroll"]');
                     el.scrollTo(0, el.scrollHeight); el.dispatchEvent(new Event("scroll"));`);
  await ui.click("css:.zv-ob-terms input[type=checkbox]", { timeout: 30000 });
  await ui.click("terms-continue");
  await ui.element("wizard-benefits");
}

// The practice questions of a sample pack as the page shows them: stem and
// option texts in Japanese and Chinese, the correct option, the explanation.
export function practiceQuestions(category) {
  const bundle = JSON.parse(readFileSync(path.join(ROOT, "samples/packs", category, "bundle.json"), "utf8"));
  return questionsOf(bundle.practiceBank.questions);
}

export function questionsOf(list) {
  return list.map((q) => ({
    id: q.id,
    stems: [q.stem?.ja, q.stem?.zh].filter(Boolean),
    options: (q.options ?? []).map((o) => [o.ja, o.zh].filter(Boolean)),
    correct: q.options.findIndex((o) => o.id === q.correct_option_id),
    explanations: Object.values(q.analysis?.explanation?.correct_reason ?? {}),
    part: q.exam_part,
  }));
}

// Readable text of the page without ruby readings.
const PLAIN_TEXT = `const plain = (el) => { const c = el.cloneNode(true);
  c.querySelectorAll("rt, rp").forEach((x) => x.remove()); return c.textContent; };`;

// Chooses an option of the choice question on screen, the correct one or a
// wrong one; answers which question it was.
export async function answerChoice(ui, questions, { correct }) {
  const screen = await waitFor(async () => {
    const seen = await ui.app.exec(`${PLAIN_TEXT}
      const runner = document.querySelector('[data-testid="question-runner"]');
      const options = [...document.querySelectorAll('.zv-runner-options [role="radio"]')];
      return runner && options.length ? { text: plain(runner), options: options.map(plain) } : null;`);
    return seen;
  }, { what: "a choice question" });
  const question = questions.find((q) => q.stems.some((stem) => screen.text.includes(stem)));
  assert.ok(question, `no sample question matches the screen: ${screen.text.slice(0, 300)}`);
  const right = screen.options.findIndex((text) => question.options[question.correct].some((o) => text.includes(o)));
  assert.ok(right >= 0, `the correct option of ${question.id} is not shown: ${screen.options.join(" | ")}`);
  const index = correct ? right : (right + 1) % screen.options.length;
  const found = await ui.app.request("POST", "/elements", { using: "css selector", value: '.zv-runner-options [role="radio"]' });
  await ui.app.request("POST", `/element/${Object.values(found[index])[0]}/click`, {});
  return { ...question, explanation: question.explanations[0] ?? "", chosen: index, right };
}

// Terms and wizard: an industry (and exam, when the industry has several)
// chosen, then the ready step's practice or mock exam button. The exam's
// pack is installed through the download dialog, which is closed with its
// start button.
export async function onboard(ui, { industry, exam, mode }) {
  await passTerms(ui);
  await ui.click("wizard-next");
  await ui.click(`wizard-industry-${industry}`);
  if (exam) await ui.click(`wizard-exam-${exam}`);
  await ui.waitText("wizard-chosen", /✓/);
  await ui.click("wizard-next");
  await ui.element("wizard-ready");
  await ui.recordPackProgress();
  await ui.click(mode === "exam" ? "wizard-exam" : "wizard-practice");
  await ui.element("pack-download-dialog");
  await ui.waitText("pack-download-status", /校验通过/, 60000);
  await ui.click("css:[data-testid=pack-download-dialog] .zv-dl-foot button");
}

// The pre-exam pages of a mock exam just started, to its first question:
// exam language Japanese, candidate confirmed, rules read, the sound check
// (played until the page lets the learner say it was heard), the overview.
export async function passPreExam(ui) {
  await ui.element("preexam-language");
  await ui.screenshot("preexam-language");
  await ui.click("exam-lang-ja");
  await ui.click("preexam-next");
  await ui.click("confirm-ok");
  await ui.click("rules-read");
  await ui.screenshot("preexam-rules");
  await ui.click("preexam-next");
  await waitFor(async () => (await ui.has("preexam-sound")) || (await ui.has("preexam-overview")),
    { what: "the sound check or the overview" });
  if (await ui.has("preexam-sound")) {
    await ui.screenshot("preexam-sound");
    await ui.click("sound-play");
    await ui.click("sound-yes", { timeout: 30000 });
    await ui.click("preexam-next");
  }
  await ui.element("preexam-overview");
  await ui.screenshot("preexam-overview");
  await ui.click("preexam-start");
  await ui.element("question-runner");
}

export function mockQuestions(category, paperId) {
  const bundle = JSON.parse(readFileSync(path.join(ROOT, "samples/packs", category, "bundle.json"), "utf8"));
  const paper = bundle.mockPapers.find((p) => p.id === paperId);
  return questionsOf(paper.bank.questions);
}

// The live exam's stored record (position, answers, clocks).
export function activeExam(ui) {
  return ui.storage("zorvik_pilot_active_exam_v1");
}

// Reads the question on screen: its sample question, its options as shown,
// the section and position of the stored record.
export async function readQuestion(ui, questions) {
  const screen = await waitFor(() => ui.app.exec(`${PLAIN_TEXT}
      const runner = document.querySelector('[data-testid="question-runner"]');
      const options = [...document.querySelectorAll('.zv-runner-options [role="radio"]')];
      const typed = document.querySelector(".zv-runner-typed");
      return runner && (options.length || typed) ? { text: plain(runner), options: options.map(plain),
        checked: options.findIndex((o) => o.getAttribute("aria-checked") === "true") } : null;`),
  { what: "a question" });
  const question = questions.find((q) => q.stems.some((stem) => screen.text.includes(stem)));
  assert.ok(question, `no sample question matches the screen: ${screen.text.slice(0, 300)}`);
  const right = screen.options.findIndex((text) => question.options[question.correct]?.some((o) => text.includes(o)));
  const record = await activeExam(ui);
  return { question, right, checked: screen.checked, count: screen.options.length,
    section: record?.progress?.sec ?? 0, index: record?.progress?.qi ?? 0 };
}

async function clickOption(ui, index) {
  const found = await ui.app.request("POST", "/elements", { using: "css selector", value: '.zv-runner-options [role="radio"]' });
  await ui.app.request("POST", `/element/${Object.values(found[index])[0]}/click`, {});
}

// Takes the live mock exam to its result: each question answered as the
// plan says ("right", "wrong" or "open") from its position k and its id, then Next
// ("finish" hands in the section there instead),
// confirming the end of each section and of the test. Stops early, on the
// question shown, when stopAt(k) says so. Answers what was given.
export async function takeMock(ui, questions, { plan, stopAt = () => false, given = [] }) {
  const seen = new Set(given.map((g) => g.id));
  for (let step = 0; step < questions.length * 4; step += 1) {
    if (await ui.has("result-summary")) return given;
    if (await ui.has("finish-test-yes")) {
      await ui.screenshot("finish-test");
      await ui.click("finish-test-yes");
      await ui.element("result-summary", { timeout: 30000 });
      return given;
    }
    if (await ui.has("finish-section-yes")) {
      await ui.click("finish-section-yes");
      continue;
    }
    const shown = await readQuestion(ui, questions);
    if (!seen.has(shown.question.id)) {
      const k = given.length;
      if (stopAt(k)) return Object.assign(given, { stoppedAt: shown.question.id });
      const answer = plan(k, shown.question.id);
      if (answer === "finish") {
        // Hands in the section as it stands (the rest stays unanswered).
        await ui.click("runner-finish");
        await waitFor(async () => (await ui.has("finish-section-yes")) || (await ui.has("finish-test-yes")),
          { what: "the confirmation to hand in" });
        continue;
      }
      if (answer !== "open") {
        assert.ok(shown.right >= 0, `the correct option of ${shown.question.id} is shown`);
        await clickOption(ui, answer === "right" ? shown.right : (shown.right + 1) % shown.count);
      }
      seen.add(shown.question.id);
      given.push({ id: shown.question.id, section: shown.section, index: shown.index, answer,
        option: answer === "open" ? -1 : answer === "right" ? shown.right : (shown.right + 1) % shown.count });
    }
    await ui.click("runner-next");
    await waitFor(async () => (await ui.has("finish-section-yes")) || (await ui.has("finish-test-yes")) ||
      (await ui.has("result-summary")) || (await readQuestion(ui, questions).then((q) => q.question.id !== shown.question.id, () => false)),
    { what: "the next question or a confirmation" });
  }
  throw new Error("the mock exam did not end");
}

// The result screen's tiles and its table of sections.
export async function resultFigures(ui) {
  return ui.app.exec(`
    const tiles = [...document.querySelectorAll(".zv-result-tile")].map((t) => t.innerText.replace(/\\s+/g, " "));
    const rows = [...document.querySelectorAll(".zv-result-table tbody tr")].map((tr) => {
      const cells = [...tr.querySelectorAll("td")].map((td) => td.innerText.trim());
      return { questions: Number(cells[1]), correct: Number(cells[2]), incorrect: Number(cells[3]),
        unanswered: Number(cells[4]), accuracy: Number(cells[5].replace("%", "")) };
    });
    return { tiles, rows };`);
}

// Ends the application the way a learner closes it and waits until it is
// gone, so that a restart finds what it wrote.
export async function closeApp(app) {
  await fetch(`${app.driverUrl}/session/${app.sessionId}`, { method: "DELETE" }).catch(() => {});
  await waitFor(() => app.pids().length === 0, { what: "the application to exit" });
  await app.stop();
}

// Opens an exam's practice menu from the home screen.
export async function openPracticeMenu(ui, industry, exam) {
  await ui.click("home-practice");
  await ui.click(`industry-${industry}`);
  await ui.click(`exam-${exam}`);
  await ui.element("practice-start");
}
