// A newcomer's first run against the sample server, from a fresh data
// directory: the terms, the wizard, an exam chosen, its pack installed with
// progress, three practice questions with one wrong answer and its
// explanation.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp } from "./lib/harness.mjs";
import { answerChoice, passTerms, practiceQuestions, startSampleServer, Ui } from "./lib/journey.mjs";
import { storedProgress } from "./lib/storedProgress.mjs";

test("a newcomer installs an exam pack and practises with instant checking", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);

  await passTerms(ui);
  await ui.screenshot("wizard");
  await ui.click("wizard-next");
  await ui.click("wizard-industry-hotel");
  await ui.waitText("wizard-chosen", /✓/);
  await ui.click("wizard-next");
  await ui.element("wizard-ready");
  await ui.recordPackProgress();
  await ui.click("wizard-practice");

  // The pack is not installed yet: the download dialog follows it to the end.
  await ui.element("pack-download-dialog");
  await ui.screenshot("download");
  await ui.waitText("pack-download-status", /校验通过/, 60000);
  await ui.screenshot("downloaded");
  const statuses = (await ui.packProgress()).map((p) => p.status);
  assert.equal(statuses[0], "preparing");
  assert.ok(statuses.includes("downloading"), statuses.join());
  assert.deepEqual(statuses.slice(-2), ["verifying", "completed"]);
  assert.ok(server.requests().some((line) => /^GET \/v1\/packages\/ssw1-lodging\/manifest /.test(line)),
    server.requests().join("\n"));
  assert.ok(server.requests().some((line) => /^GET \/cdn\/packages\/ssw1-lodging\/.+ 200 /.test(line)));
  await ui.click("css:[data-testid=pack-download-dialog] .zv-dl-foot button");

  await ui.click("practice-start");
  await ui.element("question-runner");
  const questions = practiceQuestions("hotel");
  const plan = [true, false, true];
  for (const [i, correct] of plan.entries()) {
    const shown = await answerChoice(ui, questions, { correct });
    await ui.click("runner-submit");
    const head = await ui.text("css:.zv-runner-result-head");
    assert.match(head, correct ? /回答正确|正确/ : /回答错误|错误/, `question ${i + 1}: ${head}`);
    const explanation = await ui.text("css:.zv-runner-result");
    assert.ok(explanation.includes(shown.explanation), `question ${i + 1} explains: ${explanation}`);
    if (!correct) await ui.screenshot("wrong-answer-explained");
    await ui.click("runner-next");
  }

  // What was practised is stored: three answers, one of them wrong.
  const progress = await storedProgress(ui.app);
  const practice = progress.evidence.filter((e) => e.mode === "practice");
  assert.equal(practice.length, 3);
  assert.deepEqual(practice.map((e) => e.correct), plan);
});
