// A mock exam's result in Khmer, the script with the tallest lines, in the
// real application: every button of the result lies clear of the footer and
// can be scrolled fully into view.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp } from "./lib/harness.mjs";
import { mockQuestions, onboard, passPreExam, startSampleServer, takeMock, Ui } from "./lib/journey.mjs";

const PAPER = "zv-jft-basic-mock-01";

test("the Khmer result keeps its buttons clear of the footer", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);

  await onboard(ui, { industry: "jft", mode: "exam" });
  await ui.click("css:button.zv-locale-select");
  await ui.click("css:.zv-locale-list li[lang=km] button");
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);
  await takeMock(ui, mockQuestions("jft-basic", PAPER), { plan: () => "open" });
  await ui.element("result-summary", { timeout: 30000 });
  const cut = await app.exec(`
    const main = document.querySelector('[data-testid="result-summary"]').closest('main');
    main.scrollTop = main.scrollHeight;
    const footer = document.querySelector('footer').getBoundingClientRect();
    const view = main.getBoundingClientRect();
    return [...main.querySelectorAll('button')].filter((b) => {
      const box = b.getBoundingClientRect();
      return box.bottom > Math.min(footer.top, view.bottom) - 1;
    }).map((b) => b.innerText);`);
  await ui.screenshot("khmer-result");
  assert.deepEqual(cut, []);
});
