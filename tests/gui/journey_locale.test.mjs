// Switching to Vietnamese installs the sample locale pack of the crop exam
// from the sample server (over plain http on this machine) and shows its
// overlay: the question on screen gets its Vietnamese text.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { startApp, waitFor } from "./lib/harness.mjs";
import { onboard, practiceQuestions, readQuestion, startSampleServer, Ui } from "./lib/journey.mjs";

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const overlay = JSON.parse(readFileSync(path.join(ROOT, "samples/locale-packs/crop/vi/overlay.json"), "utf8"));

test("switching to Vietnamese shows the sample locale pack's overlay", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);

  await onboard(ui, { industry: "agri", exam: "crop", mode: "practice" });
  await ui.click("practice-start");
  const questions = practiceQuestions("crop");
  // On to a question that the overlay translates.
  let shown = await readQuestion(ui, questions);
  for (let i = 0; i < questions.length && !overlay.questions[shown.question.id]; i += 1) {
    await ui.click("runner-next");
    const before = shown.question.id;
    shown = await waitFor(async () => {
      const next = await readQuestion(ui, questions);
      return next.question.id !== before && next;
    }, { what: "the next question" });
  }
  const translated = overlay.questions[shown.question.id];
  assert.ok(translated, "a question with a Vietnamese overlay is on screen");

  await ui.click("css:.zv-locale-select");
  await ui.clickText(/Tiếng Việt/, "[role=option]");
  await ui.waitText("question-runner", new RegExp(translated.stem.slice(0, 20).replace(/[.*+?^${}()|[\]\\]/g, "\\$&")), 60000);
  await ui.screenshot("vietnamese-overlay");
  assert.ok(server.requests().some((line) =>
    /^GET \/v1\/packages\/ssw1-agriculture-crop\/locales\/vi\/manifest 200 /.test(line)), server.requests().join("\n"));
  assert.ok(server.requests().some((line) => /^GET \/cdn\/locale-packages\/ssw1-agriculture-crop\/vi\/.+ 200 /.test(line)));
});
