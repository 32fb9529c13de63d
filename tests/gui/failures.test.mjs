// What the learner is told when something goes wrong, in the real
// application: progress saves on a nearly full disk (a small tmpfs, just
// large enough for the pack install's spare room, holds the data directory;
// mounting it needs root, so the test is skipped with its reason
// otherwise), and an installed pack damaged on disk, which the exam's menu
// offers to repair by downloading only the damaged chunk again.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, closeSync, mkdirSync, openSync, readFileSync, readdirSync, rmSync, statSync, writeSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { BINARY, DATA_ID, startApp, tempDir, serveLoopback, waitFor } from "./lib/harness.mjs";
import { SMALL_DISK_NEEDS_ROOT, smallDisk } from "./lib/smallDisk.mjs";
import { storedProgress } from "./lib/storedProgress.mjs";

const EXAM_ID = "ssw1-agriculture-crop";
const PACK_BUILDER = path.join(path.dirname(BINARY ?? "."), "pack_builder");
const SAMPLE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../samples/packs/crop");

// The sample crop pack, built in 32 KiB chunks and served with its manifest
// by one loopback server; `hits` counts the requests per path.
async function servePack(t, work) {
  const published = path.join(work, "server");
  const hits = new Map();
  const origin = await serveLoopback(t, (request, response) => {
    const url = new URL(request.url, "http://x");
    hits.set(url.pathname, (hits.get(url.pathname) ?? 0) + 1);
    let file = null;
    if (url.pathname === `/v1/packages/${EXAM_ID}/manifest`) file = path.join(published, "manifest.json");
    else if (url.pathname.startsWith("/cdn/") && !url.pathname.includes("..")) {
      file = path.join(published, url.pathname.slice("/cdn/".length));
    }
    try {
      response.end(readFileSync(file));
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  execFileSync(PACK_BUILDER, ["--source", SAMPLE, "--exam-id", EXAM_ID, "--version", "1.0.0",
    "--chunk-size", String(32 * 1024), "--server", published, "--cdn-base", `${origin}/cdn`]);
  const manifest = JSON.parse(readFileSync(path.join(published, "manifest.json"), "utf8"));
  return { origin, hits, manifest };
}

// A learner past the first-run wizard, in English; the page is reloaded.
async function onboard(app) {
  await app.exec(`
    localStorage.setItem("zorvik_onboarding_consent_v1", JSON.stringify({ termsVersion: "2026.12-v3", agreedTerms: true, agreedAt: 1767225600000, uiLang: "en" }));
    localStorage.setItem("zorvik_user_prefs_v1", JSON.stringify({ appLocale: "en", completedWizard: true }));
    location.reload();`);
  await waitForSelector(app, "[data-testid=home-practice]");
}

function waitForSelector(app, selector, what = selector) {
  return waitFor(() => app.poll("return document.querySelector(arguments[0]) !== null;", selector), { timeout: 30000, what });
}

async function click(app, selector) {
  await waitForSelector(app, selector);
  await app.exec("document.querySelector(arguments[0]).click();", selector);
}

function text(app, selector) {
  return app.exec("const e = document.querySelector(arguments[0]); return e ? e.innerText : null;", selector);
}

// Home → practice → agriculture → crop: the exam's practice menu.
async function openCropPractice(app) {
  await click(app, "[data-testid=home-practice]");
  await click(app, "[data-testid=industry-agri]");
  await click(app, "[data-testid=exam-crop]");
}

// Installs the pack through the download dialog the exam opens.
async function installFromMenu(app) {
  await openCropPractice(app);
  await waitFor(() => app.exec(`
    const d = document.querySelector("[data-testid=pack-download-dialog]");
    return d && d.querySelector(".zv-dl-wide") !== null;`), { timeout: 60000, what: "the completed download" });
  await click(app, "[data-testid=pack-download-dialog] .zv-dl-wide");
}

async function storedEvidence(app) {
  return (await storedProgress(app)).evidence.map((e) => e.questionId);
}

// Answers the shown question with its first option and moves on.
async function answerAndNext(app) {
  await click(app, ".zv-runner-option");
  await click(app, "[data-testid=runner-next]");
}

test("a nearly full disk is told to the learner and the last good record survives a restart", async (t) => {
  const disk = smallDisk(t);
  if (!disk) {
    t.skip(SMALL_DISK_NEEDS_ROOT);
    return;
  }
  const { work, home } = disk;
  const { origin } = await servePack(t, work);
  const env = { ZORVIK_API_URL: origin };

  let app = await startApp(t, { dataHome: home, env });
  await onboard(app);
  await installFromMenu(app);
  await click(app, "[data-testid=practice-start]");
  await answerAndNext(app);
  // The record is written by the page just after the click; wait for it.
  const good = await waitFor(async () => {
    const stored = await storedEvidence(app);
    return stored.length > 0 ? stored : null;
  }, { what: "the first answer in storage" });
  assert.equal(good.length, 1, "the first answer is recorded");
  // A clean stop writes the web view's storage to disk.
  await app.stop();

  app = await startApp(t, { dataHome: home, env });
  assert.deepEqual(await storedEvidence(app), good, "the first answer is on disk");

  disk.fill();

  await openCropPractice(app);
  await click(app, "[data-testid=practice-start]");
  await answerAndNext(app);
  await answerAndNext(app);
  const toast = await waitFor(async () => {
    const shown = await text(app, ".zv-toast");
    return shown && shown.includes("disk is nearly full") ? shown : null;
  }, { timeout: 20000, what: "the disk-full toast" });
  assert.match(toast, /What was saved before is kept\. Delete some files/);

  // Room comes back while the app runs: the next save goes through and the warning goes.
  disk.free();
  await answerAndNext(app);
  await waitFor(async () => ((await text(app, ".zv-toast")) ?? "").includes("disk is nearly full") ? null : true, {
    timeout: 20000,
    what: "the disk-full toast to go once saves resume",
  });
  await app.stop();

  // The learner starts again: the last good record is there.
  app = await startApp(t, { dataHome: home, env });
  const after = await storedEvidence(app);
  assert.ok(after.length >= 1 && after[0] === good[0], JSON.stringify(after));
});

// Chunk 1 overwritten with zeros of the same size, or grown by bytes at its
// end: either way the pack still opens and its bank no longer loads.
const DAMAGES = [
  ["overwritten with zeros", (file, size) => {
    const fd = openSync(file, "r+");
    writeSync(fd, Buffer.alloc(size, 0), 0, size, 0);
    closeSync(fd);
  }],
  ["longer than its layout", (file) => appendFileSync(file, "extra bytes")],
];

for (const [damage, spoil] of DAMAGES) test(`a pack with a chunk ${damage} is offered for repair and only that chunk is fetched again`, async (t) => {
  const work = tempDir("zorvik-gui-damaged-");
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const { origin, hits, manifest } = await servePack(t, work);
  assert.ok(manifest.chunks.length >= 3, "the pack has several chunks");
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const env = { ZORVIK_API_URL: origin };

  let app = await startApp(t, { dataHome: home, env });
  await onboard(app);
  const installed = await app.invoke("ensure_exam_pack", { categoryId: "crop" });
  assert.equal(installed.ok, true, JSON.stringify(installed));
  await app.stop();

  const chunks = path.join(home, DATA_ID, "packs", EXAM_ID, "1.0.0", "chunks");
  const damaged = path.join(chunks, "00001.chk");
  spoil(damaged, statSync(damaged).size);
  assert.equal(readdirSync(chunks).length, manifest.chunks.length);
  const before = new Map(hits);

  app = await startApp(t, { dataHome: home, env });
  await openCropPractice(app);
  await waitForSelector(app, "[data-testid=pack-damaged]", "the damaged-pack notice");
  assert.match(await text(app, "[data-testid=pack-damaged]"), /is damaged and can't be opened\. Download it again/);
  await click(app, "[data-testid=pack-damaged] button");
  await waitFor(() => app.exec(`
    const d = document.querySelector("[data-testid=pack-download-dialog]");
    return d && d.querySelector(".zv-dl-wide") !== null;`), { timeout: 60000, what: "the completed repair" });
  await click(app, "[data-testid=pack-download-dialog] .zv-dl-wide");
  await waitForSelector(app, "[data-testid=practice-start]", "the repaired exam's menu");

  const fetchedAgain = manifest.chunks
    .map((c, i) => [i, (hits.get(`/cdn/${c.r2_key}`) ?? 0) - (before.get(`/cdn/${c.r2_key}`) ?? 0)])
    .filter(([, n]) => n > 0)
    .map(([i]) => i);
  assert.deepEqual(fetchedAgain, [1]);
});
