// The application killed (SIGKILL) in the middle of a JFT-Basic mock exam
// and started again on the same data directory: the exam is offered for
// resuming, comes back on the question it was on, with the answers given
// and the exam clock running from the same start, and its result counts
// the answers given before the kill.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { test } from "node:test";

import { startApp, tempDir, waitFor } from "./lib/harness.mjs";
import {
  activeExam, mockQuestions, onboard, passPreExam, readQuestion, resultFigures, startSampleServer, takeMock, Ui,
} from "./lib/journey.mjs";

const PAPER = "zv-jft-basic-mock-01";
const MINUTES = 60;
const plan = (k) => (k % 3 === 1 ? "wrong" : "right");

// "mm:ss" or "h:mm:ss" in milliseconds.
function clockMs(text) {
  const parts = text.trim().split(":").map(Number);
  assert.ok(parts.length >= 2 && parts.every(Number.isFinite), `a clock reading: ${text}`);
  return parts.reduce((total, part) => total * 60 + part, 0) * 1000;
}

test("a mock exam survives the application being killed and resumes intact", async (t) => {
  const server = await startSampleServer(t);
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const questions = mockQuestions("jft-basic", PAPER);

  const first = await startApp(t, { dataHome: home, env: server.env });
  let ui = new Ui(first, t);
  await onboard(ui, { industry: "jft", mode: "exam" });
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);
  const given = await takeMock(ui, questions, { plan, stopAt: (k) => k === 6 });
  const before = await activeExam(ui);
  assert.equal(Object.keys(before.progress.answers).length, 6);
  await ui.screenshot("before-kill");

  for (const pid of first.pids()) process.kill(pid, "SIGKILL");
  await waitFor(() => first.pids().length === 0, { what: "the application to die" });

  const second = await startApp(t, { dataHome: home, env: server.env });
  ui = new Ui(second, t, "-after-kill");
  await ui.element("active-mock-banner", { timeout: 30000 });
  await ui.screenshot("resume-offered");
  const after = await activeExam(ui);
  assert.deepEqual(after.progress.answers, before.progress.answers);
  assert.equal(after.progress.startedAt, before.progress.startedAt);
  assert.equal(after.id, before.id);

  await ui.click("css:[data-testid=active-mock-banner] .zv-btn-green");
  const shown = await readQuestion(ui, questions);
  assert.equal(shown.question.id, given.stoppedAt, "the exam resumes on the question it was on");
  const clock = await ui.text("css:[data-testid=runner-clock] .zv-runner-clock-text");
  const expected = before.progress.startedAt + MINUTES * 60_000 - Date.now();
  assert.ok(Math.abs(clockMs(clock) - expected) < 90_000, `clock ${clock}, expected about ${expected} ms left`);
  await ui.screenshot("resumed");

  // Handed in as it stands: the result counts the answers given before the kill.
  await takeMock(ui, questions, { plan: () => "finish", given: [...given] });
  const figures = await resultFigures(ui);
  const right = given.filter((g) => g.answer === "right").length;
  assert.deepEqual(figures.tiles.map((tile) => parseInt(tile, 10)).slice(0, 3),
    [right, given.length - right, questions.length - given.length], figures.tiles.join(" | "));
});
