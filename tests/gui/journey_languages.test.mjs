// The real application in several interface languages: a checked practice
// question (its labels and explanation headings in the language, none of the
// English fallbacks), the strip renamed after a switch made inside the run,
// and a screenshot of each at 1280 x 800 for a look.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp, waitFor } from "./lib/harness.mjs";
import { answerChoice, onboard, practiceQuestions, startSampleServer, Ui } from "./lib/journey.mjs";

const ENGLISH = ["Your Choice", "Why This Answer Is Correct", "Why Your Answer Is Incorrect", "No explanation is available"];
const LANGUAGES = ["th", "km", "mn", "vi", "my"];

async function setLanguage(ui, code) {
  await ui.app.exec(`document.querySelector('[data-testid="question-runner"] button.zv-locale-select').click();`);
  await ui.app.exec(`const items = [...document.querySelectorAll('.zv-locale-list [role="option"]')];
    items.find((li) => li.getAttribute('lang') === arguments[0] || li.getAttribute('lang')?.startsWith(arguments[0]))?.querySelector('button').click();`, code);
}

test("practice labels and the strip follow the interface language", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);
  await onboard(ui, { industry: "agri", exam: "crop", mode: "practice" });
  await ui.click("practice-start");
  const questions = practiceQuestions("crop");

  let previousStrip = "";
  for (const code of LANGUAGES) {
    await setLanguage(ui, code);
    const strip = await waitFor(async () => {
      const shown = await ui.text("css:.zv-candidate-test");
      return shown && shown !== previousStrip ? shown : null;
    }, { timeout: 20000, what: `the strip in ${code}` });
    previousStrip = strip;
    await answerChoice(ui, questions, { correct: false });
    await ui.click("runner-submit");
    await ui.element("css:.zv-expl");
    const runner = await ui.text("question-runner");
    for (const english of ENGLISH) assert.ok(!runner.includes(english), `${code}: "${english}" on screen`);
    await ui.screenshot(`languages-${code}-checked`);
    await ui.click("runner-next");
  }
});
