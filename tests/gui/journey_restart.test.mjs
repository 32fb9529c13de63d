// What a learner did survives a restart: practice answers (one of them
// missed), a saved question and a finished mock exam are all there after
// the application is closed and started again on the same data directory.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { test } from "node:test";

import { startApp, tempDir } from "./lib/harness.mjs";
import {
  answerChoice, closeApp, mockQuestions, onboard, openPracticeMenu, passPreExam, practiceQuestions,
  startSampleServer, takeMock, Ui,
} from "./lib/journey.mjs";

const PAPER = "zv-hotel-mock-01";

test("history, saved and missed questions are still there after a restart", async (t) => {
  const server = await startSampleServer(t);
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));

  const first = await startApp(t, { dataHome: home, env: server.env });
  let ui = new Ui(first, t);
  await onboard(ui, { industry: "hotel", mode: "practice" });
  await ui.click("practice-start");
  const questions = practiceQuestions("hotel");
  const saved = await answerChoice(ui, questions, { correct: true });
  await ui.click("runner-submit");
  await ui.clickText(/收藏/, ".zv-runner footer button");
  await ui.click("runner-next");
  const missed = await answerChoice(ui, questions, { correct: false });
  await ui.click("runner-submit");
  await ui.element("css:.zv-runner-result-head.zv-bad");

  // A mock exam taken to its result.
  await ui.clickText(/结束练习/);
  await ui.clickText(/直接返回/);
  await ui.clickText(/^\s*首页\s*$/, ".zv-breadcrumb button, .zv-breadcrumb a");
  await ui.click("home-exam");
  await ui.click("industry-hotel");
  await ui.click("exam-hotel");
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);
  const given = await takeMock(ui, mockQuestions("hotel", PAPER), {
    // The question missed in practice stays open here, so it is still to review.
    plan: (k, id) => (k < 4 && id !== missed.id ? "right" : "open"),
  });
  await ui.element("result-summary");
  await closeApp(first);

  const second = await startApp(t, { dataHome: home, env: server.env });
  ui = new Ui(second, t, "-restarted");
  await ui.element("home-exam");
  await openPracticeMenu(ui, "hotel", "hotel");
  await ui.screenshot("practice-menu-after-restart");
  assert.match(await ui.text("menu-saved"), /收藏 1 题 · 待复习错题 1/);
  assert.match(await ui.text("menu-attempts"), /已完成 1 \/ 共 1 套模考/);
  assert.match(await ui.text("practice-start"), /已答 2 \//);

  await ui.click("menu-saved");
  await ui.element("saved-list");
  const savedList = await ui.text("saved-list");
  assert.ok(saved.stems.some((stem) => savedList.includes(stem.slice(0, 8))), savedList);
  await ui.click("saved-tab-pending");
  await ui.element("saved-list");
  const missedList = await ui.text("saved-list");
  assert.ok(missed.stems.some((stem) => missedList.includes(stem.slice(0, 8))), missedList);
  await ui.screenshot("missed-after-restart");

  await ui.clickText(/返回|Back/);
  await ui.click("menu-attempts");
  const right = given.filter((g) => g.answer === "right").length;
  assert.match(await ui.text(`attempt-${PAPER}`), new RegExp(`答对 ${right} / ${given.length} 题`));
});
