// A learner who studied on until the web view's storage was full to its last
// bytes, in the real application: a mock answered and handed in waits for
// room (told so), one finished mock is cleared from the attempts menu (told
// as cleared only when the store took it), and after a restart the handed-in
// result is there with every answer, as it was handed in.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { test } from "node:test";

import { startApp, tempDir, waitFor } from "./lib/harness.mjs";
import { closeApp, mockQuestions, onboard, openPracticeMenu, passPreExam, resultFigures, startSampleServer, takeMock, Ui } from "./lib/journey.mjs";

const FIRST = "zv-crop-mock-01";
const HANDED_IN = "zv-jft-basic-mock-01";
const PROGRESS_KEY = "zorvik_pilot_progress_v1";

// Fills the storage with a key of its own up to `left` characters below what
// the web view takes, found by halving.
const FILL = `
  const key = "zv-filler";
  localStorage.removeItem(key);
  let low = 0, high = 6 * 1024 * 1024;
  while (high - low > 16) {
    const mid = Math.floor((low + high) / 2);
    try { localStorage.setItem(key, "f".repeat(mid)); low = mid; } catch (e) { high = mid; }
  }
  localStorage.setItem(key, "f".repeat(Math.max(0, low - arguments[0])));
  return low;`;

// The stored attempt parts of an attempt id (the record keeps one part per attempt).
const attemptStored = (ui, id) =>
  ui.app.exec(`return Object.keys(localStorage).some((k) => k.startsWith(arguments[0] + ".a." + arguments[1] + "."));`, PROGRESS_KEY, id);

const toastText = (ui) => ui.app.exec(`return document.querySelector(".zv-toast")?.innerText ?? "";`);

test("a mock handed in on a full store keeps its result through a clear and a restart", async (t) => {
  const server = await startSampleServer(t);
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));

  const first = await startApp(t, { dataHome: home, env: server.env });
  const ui = new Ui(first, t);
  await onboard(ui, { industry: "agri", exam: "crop", mode: "exam" });
  // A finished mock with room in the store.
  await ui.click(`paper-${FIRST}`);
  await passPreExam(ui);
  await takeMock(ui, mockQuestions("crop", FIRST), { plan: () => "open" });
  await ui.element("result-summary");
  assert.equal(await attemptStored(ui, 1), true);

  // Another exam's pack installed; then the storage full but for 2,500 characters, and the next
  // mock answered and handed in.
  await ui.click("css:.zv-logo-btn");
  await ui.click("home-exam");
  await ui.click("industry-jft");
  await ui.click("exam-jft-basic");
  await ui.element("pack-download-dialog");
  await ui.waitText("pack-download-status", /校验通过/, 60000);
  await ui.click("css:[data-testid=pack-download-dialog] .zv-dl-foot button");
  await ui.element(`paper-${HANDED_IN}`);
  const filled = await ui.app.exec(FILL, 2500);
  t.diagnostic(`storage filled with ${filled} characters`);
  await ui.click(`paper-${HANDED_IN}`);
  await passPreExam(ui);
  const questions = mockQuestions("jft-basic", HANDED_IN);
  const given = await takeMock(ui, questions, { plan: () => "right" });
  assert.equal(given.length, questions.length);
  const handedIn = await resultFigures(ui);
  await ui.screenshot("handed-in-on-full-store");
  const stored = await attemptStored(ui, 2);
  const afterHandIn = await toastText(ui);
  t.diagnostic(`after the hand-in the result is ${stored ? "stored" : "held"}: ${afterHandIn}`);
  // A result not stored is told, never passed over.
  if (!stored) assert.match(afterHandIn, /存储空间已满/);

  // One clear from the attempts menu: told as cleared only when the store no longer holds it.
  await ui.click("css:.zv-logo-btn");
  await openPracticeMenu(ui, "agri", "crop");
  await ui.click("menu-attempts");
  await ui.click(`clear-${FIRST}`);
  await ui.click("clear-mock-confirm");
  const told = await waitFor(() => toastText(ui), { what: "what the clear did" });
  const gone = !(await attemptStored(ui, 1));
  t.diagnostic(`the clear is ${gone ? "stored" : "not stored"}: ${told}`);
  // The clear is written alone first, so it reaches the store however full it is.
  assert.equal(gone, true, "the clear reached the store");
  assert.match(told, /已清除「/);
  await ui.screenshot("after-clear");
  await closeApp(first);

  // After a restart, long after the exam's time: the result as handed in, every answer counted.
  const second = await startApp(t, { dataHome: home, env: server.env });
  const again = new Ui(second, t, "-restarted");
  await again.element("home-exam", { timeout: 60000 }).catch(() => undefined);
  const summary = await again.has("result-summary");
  if (!summary) {
    await again.click("home-practice");
    await again.click("industry-jft");
    await again.click("exam-jft-basic");
    await again.click("menu-attempts");
  }
  const record = await waitFor(() => second.exec(`
    const exam = localStorage.getItem("zorvik_pilot_active_exam_v1");
    return { exam, attempt: Object.keys(localStorage).some((k) => k.startsWith(arguments[0] + ".a.2.")) };`, PROGRESS_KEY), { what: "the storage" });
  t.diagnostic(`after the restart the result is ${record.attempt ? "stored" : "still held"}`);
  if (summary) {
    const figures = await resultFigures(again);
    assert.deepEqual(figures.tiles, handedIn.tiles);
    assert.doesNotMatch(figures.tiles.join(" "), /超时/);
  } else {
    assert.equal(record.attempt, true, "the result is stored");
    assert.match(await again.text(`attempt-${HANDED_IN}`), new RegExp(`${questions.length} / ${questions.length}`));
  }
  await again.screenshot("after-restart");
});
