// A JFT-Basic mock exam from a fresh data directory against the sample
// server: every pre-exam page, all four sections answered to a plan (some
// right, some wrong, some left open), and the result screen's score and
// per-section figures checked against the answers given.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp } from "./lib/harness.mjs";
import { mockQuestions, onboard, passPreExam, resultFigures, startSampleServer, takeMock, Ui } from "./lib/journey.mjs";

const PAPER = "zv-jft-basic-mock-01";

// Question k of the exam (in the order shown); five does not divide a
// section's eight, so every section gets its own figures.
const plan = (k) => ["right", "wrong", "right", "open", "right"][k % 5];

test("a JFT-Basic mock exam is scored as it was answered, section by section", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);

  await onboard(ui, { industry: "jft", mode: "exam" });
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);
  await ui.screenshot("first-question");

  const questions = mockQuestions("jft-basic", PAPER);
  const given = await takeMock(ui, questions, { plan });
  assert.equal(given.length, questions.length, "every question of the paper was shown once");
  await ui.element("result-summary", { timeout: 30000 });
  await ui.screenshot("result");

  const figures = await resultFigures(ui);
  const sections = [...new Set(given.map((g) => g.section))].sort((a, b) => a - b);
  assert.equal(figures.rows.length, sections.length);
  const tally = (list, what) => list.filter((g) => g.answer === what).length;
  for (const section of sections) {
    const mine = given.filter((g) => g.section === section);
    assert.deepEqual(figures.rows[section], {
      questions: mine.length,
      correct: tally(mine, "right"),
      incorrect: tally(mine, "wrong"),
      unanswered: tally(mine, "open"),
      accuracy: Math.round((tally(mine, "right") * 100) / mine.length),
    }, `section ${section + 1}`);
  }
  const right = tally(given, "right");
  assert.deepEqual(figures.tiles.map((tile) => parseInt(tile, 10)),
    [right, tally(given, "wrong"), tally(given, "open"), Math.round((right * 100) / given.length)],
    figures.tiles.join(" | "));
  // Well below the pass line of 80 %.
  assert.match(await ui.text("verdict"), /未达/);
});
