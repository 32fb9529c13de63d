// An AAC track (.m4a) of the sample listening workbook played in the real
// web view: the crop pack installed, the workbook opened in the textbook
// window on the page of lesson 3, the badge of track 03-02 clicked, and the
// track fetched from the sample server's textbook audio and decoded (on
// Debian by gstreamer1.0-libav, which the package recommends).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { BINARY, DATA_ID, startApp, tempDir, waitFor } from "./lib/harness.mjs";
import { startSampleServer, Ui } from "./lib/journey.mjs";

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const PACK_BUILDER = path.join(path.dirname(BINARY ?? ""), "pack_builder");
const EXAM = "ssw1-agriculture-crop";

function installCropPack(dataDir) {
  const packDir = path.join(dataDir, "packs", EXAM, "1.0.0");
  execFileSync(PACK_BUILDER, [
    "--source", path.join(ROOT, "samples/packs/crop"), "--exam-id", EXAM, "--version", "1.0.0",
    "--chunk-size", "65536", "--installed", packDir,
  ]);
  const meta = JSON.parse(readFileSync(path.join(packDir, "meta.seal"), "utf8"));
  mkdirSync(path.join(dataDir, "vault"), { recursive: true });
  const record = { exam_id: EXAM, tier: "full", version: "1.0.0", total_bytes: meta.total_bytes };
  writeFileSync(path.join(dataDir, "vault", "installed_packs.json"), JSON.stringify({ [EXAM]: record }, null, 2));
}

test("the workbook's AAC track plays", async (t) => {
  const server = await startSampleServer(t);
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  installCropPack(path.join(home, DATA_ID));
  const app = await startApp(t, { dataHome: home, env: server.env });
  const ui = new Ui(app, t);
  const main = await app.windowHandle();

  const query = "standalone=textbook&examId=crop&docId=agri-listening&page=4&lang=zh&tone=blue";
  assert.deepEqual(await app.invoke("open_textbook_window", { query, title: null }), { ok: true, value: null });
  const handles = await waitFor(async () => {
    const all = await app.windowHandles();
    return all.length === 2 && all;
  }, { what: "the textbook window" });
  await app.switchTo(handles.find((h) => h !== main));

  // A click through WebDriver, as a learner's: the page may start playback.
  const badge = 'css:.zv-track-badge[aria-label*="03-02"]';
  await ui.element(badge, { timeout: 60000 });
  await ui.screenshot("workbook-lesson-3");
  await ui.click(badge);

  const played = await ui.shootOnFailure(() => waitFor(() => app.exec(`
    const audio = document.querySelector(".zv-player audio");
    if (!audio) return null;
    if (audio.error) return { error: audio.error.code, message: audio.error.message };
    return audio.currentTime > 0 && audio.duration > 0 ? { time: audio.currentTime, duration: audio.duration } : null;`),
  { what: `the AAC track to play (${server.requests().filter((line) => line.includes("textbook")).join("; ")})`, timeout: 60000 }));
  await ui.screenshot("aac-track-playing");
  assert.equal(played.error, undefined, `the track failed to decode: ${JSON.stringify(played)}`);
  assert.ok(played.time > 0 && played.duration > 1, JSON.stringify(played));
  assert.ok(server.requests().some((line) => /^GET \/public-assets\/textbook-audio\/agri\/textbooks\/audio\/T03-02\.m4a 200 /.test(line)),
    server.requests().filter((line) => line.includes("textbook")).join("\n"));
});
