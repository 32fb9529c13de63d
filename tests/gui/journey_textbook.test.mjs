// The sample textbook opened from a question's reference and one of its
// tracks played: a crop mock exam handed in at once, its review opened on a
// listening question that points at a page of the listening workbook, the
// reader showing that page with its track badges, and a track fetched from
// the sample server's textbook audio and played.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp, waitFor } from "./lib/harness.mjs";
import { mockQuestions, onboard, passPreExam, startSampleServer, takeMock, Ui } from "./lib/journey.mjs";

const PAPER = "zv-crop-mock-01";

test("a question's textbook reference opens the workbook and plays a track", async (t) => {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);

  await onboard(ui, { industry: "agri", exam: "crop", mode: "exam" });
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);
  await takeMock(ui, mockQuestions("crop", PAPER), { plan: () => "finish" });
  await ui.clickText(/复盘全部题目/);
  await ui.element("question-runner");

  // The first question that points at a page of the workbook.
  await waitFor(async () => {
    const panel = await ui.app.exec(`const el = document.querySelector(".zv-runner-textbook");
                                     return el ? el.innerText : ""`);
    if (/第 4 页/.test(panel)) return true;
    await ui.click("runner-next");
    return false;
  }, { what: "a question with a workbook reference", timeout: 60000 });
  await ui.screenshot("reference");
  const main = await app.windowHandle();
  await ui.click("css:.zv-runner-textbook button");

  // The reader opens in the page, or in the textbook window.
  const reader = await waitFor(async () => {
    const handles = await app.windowHandles();
    if (handles.length > 1) return handles.find((h) => h !== main);
    return (await ui.has("textbook-reader").catch(() => false)) && main;
  }, { what: "the textbook reader", timeout: 30000 });
  if (reader !== main) await app.switchTo(reader);
  await ui.element("textbook-reader", { timeout: 30000 });
  await ui.element("css:.zv-track-badge", { timeout: 30000 });
  await ui.screenshot("reader-with-badges");
  await ui.click("css:.zv-track-badge");
  const played = await waitFor(() => ui.app.exec(`const audio = document.querySelector(".zv-player audio");
      return audio && audio.currentTime > 0 ? { time: audio.currentTime, src: audio.currentSrc } : false;`),
  { what: "the track to play", timeout: 30000 });
  await ui.screenshot("track-playing");
  assert.ok(played.time > 0);
  assert.ok(server.requests().some((line) => /^GET \/public-assets\/textbook-audio\/agri\/textbooks\/audio\/T\d\d-\d\d\.mp3 200 /.test(line)),
    server.requests().filter((line) => line.includes("textbook")).join("\n"));
});
