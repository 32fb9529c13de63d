// Dead ends a learner may meet around exam packs, in the real application:
// a damaged media chunk told and repaired (also in the live mock exam), a
// failed download left with its retry after "Later", an exam the server has
// no pack for told plainly, a pack whose server copy is itself bad never
// offered the same repair twice, and a paused mock exam whose bank fails at
// start-up told, kept, brought back after the repair, and never replaced
// without asking. Packs are built from the samples by the pack builder and
// served by a loopback server that counts its requests. (A wrong installer
// digest is told in the update dialog's own test: the self-update downloads
// only over HTTPS from the content host.)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { closeSync, openSync, readFileSync, rmSync, statSync, writeSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { BINARY, DATA_ID, startApp, tempDir, serveLoopback, waitFor } from "./lib/harness.mjs";
import { passPreExam, Ui } from "./lib/journey.mjs";

const SAMPLES = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../samples/packs");
const PACK_BUILDER = path.join(path.dirname(BINARY ?? "."), "pack_builder");
const CROP = { category: "crop", examId: "ssw1-agriculture-crop", industry: "agri", paper: "zv-crop-mock-01" };
const FOOD = { category: "foodmfg", examId: "ssw1-food-manufacturing", industry: "foodmfg", paper: "zv-foodmfg-mock-01" };
const ACTIVE_EXAM = "zorvik_pilot_active_exam_v1";

// Sample packs built in small chunks and served with their manifests by one
// loopback server. `answer(examId)` may stand in for a manifest: a status
// number, or undefined to serve it. `hits` counts requests per path.
async function servePacks(t, work, packs, { chunkSize = 4096 } = {}) {
  const hits = new Map();
  const control = { answer: () => undefined };
  const origin = await serveLoopback(t, (request, response) => {
    const url = new URL(request.url, "http://x");
    hits.set(url.pathname, (hits.get(url.pathname) ?? 0) + 1);
    const manifest = /^\/v1\/packages\/([^/]+)\/manifest$/.exec(url.pathname);
    let file = null;
    if (manifest) {
      const status = control.answer(manifest[1]);
      if (status) {
        response.statusCode = status;
        response.end();
        return;
      }
      file = path.join(work, manifest[1], "manifest.json");
    } else if (url.pathname.startsWith("/cdn/") && !url.pathname.includes("..")) {
      file = path.join(work, url.pathname.slice("/cdn/".length));
    }
    try {
      response.end(readFileSync(file));
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  const manifests = {};
  for (const pack of packs) {
    const published = path.join(work, pack.examId);
    execFileSync(PACK_BUILDER, ["--source", pack.source ?? path.join(SAMPLES, pack.category), "--exam-id", pack.examId,
      "--version", "1.0.0", "--chunk-size", String(chunkSize), "--server", published,
      "--cdn-base", `${origin}/cdn/${pack.examId}`]);
    manifests[pack.examId] = JSON.parse(readFileSync(path.join(published, "manifest.json"), "utf8"));
  }
  return { origin, hits, control, manifests, env: { ZORVIK_API_URL: origin } };
}

// A learner past the first-run wizard, in English; the page is reloaded.
async function onboard(app) {
  await app.exec(`
    localStorage.setItem("zorvik_onboarding_consent_v1", JSON.stringify({ termsVersion: "2026.12-v3", agreedTerms: true, agreedAt: 1767225600000, uiLang: "en" }));
    localStorage.setItem("zorvik_user_prefs_v1", JSON.stringify({ appLocale: "en", completedWizard: true }));
    location.reload();`);
  await waitFor(() => app.poll("return document.querySelector('[data-testid=home-practice]') !== null"),
    { timeout: 30000, what: "the home screen" });
}

async function install(app, pack) {
  const installed = await app.invoke("ensure_exam_pack", { categoryId: pack.category });
  assert.equal(installed.ok, true, JSON.stringify(installed));
}

function chunksDir(home, pack) {
  return path.join(home, DATA_ID, "packs", pack.examId, "1.0.0", "chunks");
}

// The chunk holding the first byte of a file of the pack, checked to hold
// nothing but media files.
function chunkOfFile(manifest, file) {
  const entry = manifest.files.find((f) => f.path === file);
  assert.ok(entry, `${file} is in the pack`);
  const index = Math.floor(entry.offset / manifest.chunk_size);
  const start = index * manifest.chunk_size;
  const end = start + manifest.chunks[index].bytes;
  const sharing = manifest.files.filter((f) => f.length > 0 && f.offset < end && f.offset + f.length > start);
  return { index, sharing: sharing.map((f) => f.path) };
}

function zeroChunk(home, pack, index) {
  const file = path.join(chunksDir(home, pack), `${String(index).padStart(5, "0")}.chk`);
  const size = statSync(file).size;
  const fd = openSync(file, "r+");
  writeSync(fd, Buffer.alloc(size, 0), 0, size, 0);
  closeSync(fd);
}

// Chunks requested again since `before`, by index.
function fetchedAgain(server, pack, before) {
  const manifest = server.manifests[pack.examId];
  return manifest.chunks
    .map((c, i) => [i, (server.hits.get(`/cdn/${pack.examId}/${c.r2_key}`) ?? 0) - (before.get(`/cdn/${pack.examId}/${c.r2_key}`) ?? 0)])
    .filter(([, n]) => n > 0)
    .map(([i]) => i);
}

async function toastText(ui, pattern) {
  return ui.waitText("css:.zv-toast", pattern, 60000);
}

async function completeDownload(ui) {
  await ui.element("css:[data-testid=pack-download-dialog] .zv-dl-wide", { timeout: 60000 });
  await ui.screenshot("download-complete");
  await ui.click("css:[data-testid=pack-download-dialog] .zv-dl-wide");
}

// Home → mock exams → the exam's paper list, then its first paper's pre-exam pages.
async function openMockPapers(ui, pack) {
  await ui.click("home-exam");
  await ui.click(`industry-${pack.industry}`);
  await ui.click(`exam-${pack.category}`);
}

// A learner in English opening the crop exam's practice page, the packs
// served with their manifests answered by `answer` (see servePacks).
async function openCropPractice(t, name, { answer = () => undefined, packs = () => [CROP] } = {}) {
  const work = tempDir(`zorvik-gui-${name}-`);
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const server = await servePacks(t, work, packs(work));
  server.control.answer = answer;
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);
  await onboard(app);
  await ui.click("home-practice");
  await ui.click(`industry-${CROP.industry}`);
  await ui.click(`exam-${CROP.category}`);
  return { server, app, ui };
}

function dialogButtons(app) {
  return app.exec(`return [...document.querySelectorAll("[data-testid=pack-download-dialog] button")].map((b) => b.innerText)`);
}

test("a zeroed media chunk is told with the repair in the live mock exam, and repaired", async (t) => {
  const work = tempDir("zorvik-gui-media-");
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const server = await servePacks(t, work, [CROP]);
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));

  let app = await startApp(t, { dataHome: home, env: server.env });
  await onboard(app);
  await install(app, CROP);
  await app.stop();

  // The clip of the mock's first question loses its first chunk (its header): the bank still loads.
  const manifest = server.manifests[CROP.examId];
  const { index, sharing } = chunkOfFile(manifest, "media/crop-listen-start.wav");
  assert.ok(sharing.every((f) => f.startsWith("media/")), `chunk ${index} holds media only: ${sharing}`);
  zeroChunk(home, CROP, index);
  const before = new Map(server.hits);

  app = await startApp(t, { dataHome: home, env: server.env });
  const ui = new Ui(app, t);
  await openMockPapers(ui, CROP);
  await ui.click(`paper-${CROP.paper}`);
  await passPreExam(ui);
  await ui.click("css:.zv-audio-btn");
  const told = await ui.waitText("pack-file-damaged", /damaged/, 60000);
  assert.match(told, /The exam clock keeps running/);
  assert.match(told, /the failed play was not counted/);
  await ui.screenshot("media-damaged-live");
  const plays = async () => (await ui.storage(ACTIVE_EXAM)).progress.played.filter((id) => id === "zv-crop-q001").length;
  assert.equal(await plays(), 0, "the failed play is given back");

  await ui.click("css:[data-testid=pack-file-damaged] button");
  await completeDownload(ui);
  assert.deepEqual(fetchedAgain(server, CROP, before), [index], "only the damaged chunk is fetched again");
  await waitFor(async () => !(await ui.has("pack-file-damaged")), { what: "the notice to go once repaired" });
  // The failure goes with the repair: no line asks to play again before the next play.
  await waitFor(async () => !(await ui.has("css:.zv-runner-audio-failed")), { timeout: 5000, what: "the failure line to go with the repair" });
  await ui.screenshot("media-repaired-before-play");

  // Played again, the clip now plays: no failure is told.
  await ui.click("css:.zv-audio-btn");
  await waitFor(async () => (await plays()) === 1, { timeout: 30000, what: "the play to be counted" });
  await ui.screenshot("media-repaired");
  assert.equal(await ui.has("pack-file-damaged"), false);
});

test("after a failed download and Later the exam page keeps a retry that installs the pack", async (t) => {
  const { server, ui } = await openCropPractice(t, "later", { answer: () => 503 });
  await ui.waitText("pack-download-status", /refused the download \(503 Service Unavailable\)/, 60000);
  await ui.clickText(/^Later$/);
  const line = await ui.waitText("pack-download-failed", /was not downloaded/);
  assert.match(line, /503 Service Unavailable/);
  await ui.screenshot("later-leaves-retry");

  server.control.answer = () => undefined;
  await ui.click("css:[data-testid=pack-download-failed] button");
  await completeDownload(ui);
  await ui.element("practice-start", { timeout: 60000 });
  assert.equal(await ui.has("pack-download-failed"), false);
});

test("an exam the server has no pack for says so plainly, without a retry", async (t) => {
  const { app, ui } = await openCropPractice(t, "404", { answer: () => 404 });
  const status = await ui.waitText("pack-download-status", /no question bank/, 60000);
  assert.doesNotMatch(status, /retry|later|404/i);
  assert.deepEqual(await dialogButtons(app), ["Close"]);
  // Nothing downloads: the title and the ring say the bank is not available.
  assert.equal(await ui.text("css:#zv-dl-title"), "\"Crop Farming\" bank not available");
  assert.equal((await ui.text("pack-download-ring")).trim(), "✕\nUnavailable");
  await ui.screenshot("no-pack-on-server");
  await ui.click("pack-download-close");
  const line = await ui.waitText("pack-unavailable", /the server has no question bank for this exam yet/);
  assert.doesNotMatch(line, /retry|later/i);
  assert.equal(await app.exec("return document.querySelectorAll('[data-testid=pack-unavailable] button').length"), 0);
});

test("a pack whose server copy is bad is told as the server's damage, not repaired in a loop", async (t) => {
  // The published bundle is cut in half before the pack is built: its digests match what the server serves.
  const packs = (work) => {
    const source = path.join(work, "source");
    execFileSync("cp", ["-r", path.join(SAMPLES, CROP.category), source]);
    const bundle = readFileSync(path.join(source, "bundle.json"));
    execFileSync("truncate", ["-s", String(Math.floor(bundle.length / 2)), path.join(source, "bundle.json")]);
    return [{ ...CROP, source }];
  };
  const { app, ui } = await openCropPractice(t, "badserver", { packs });
  const status = await ui.waitText("pack-download-status", /on the server is damaged/, 60000);
  assert.doesNotMatch(status, /Retry/);
  assert.deepEqual(await dialogButtons(app), ["Close"]);
  assert.match(await ui.text("css:#zv-dl-title"), /bank not available$/);
  await ui.click("pack-download-close");
  await ui.waitText("pack-server-damaged", /on the server is damaged/);
  assert.equal(await ui.has("pack-damaged"), false, "no repair is offered");
  await ui.screenshot("server-pack-damaged");
});

test("a paused mock whose bank fails at start-up is told, kept, brought back by the repair, and not replaced silently", async (t) => {
  const work = tempDir("zorvik-gui-paused-");
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const server = await servePacks(t, work, [CROP, FOOD]);
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));

  let app = await startApp(t, { dataHome: home, env: server.env });
  let ui = new Ui(app, t);
  await onboard(app);
  await install(app, CROP);
  await install(app, FOOD);
  await app.exec("location.reload()");
  await openMockPapers(ui, CROP);
  await ui.click(`paper-${CROP.paper}`);
  await ui.click("exam-lang-ja");
  await ui.click("preexam-next");
  await ui.click("confirm-ok");
  await ui.element("rules-read");
  const stored = await ui.storage(ACTIVE_EXAM);
  assert.equal(stored.paperId, CROP.paper);
  await app.stop();

  // The chunk holding the start of bundle.json is zeroed: the bank no longer loads.
  zeroChunk(home, CROP, chunkOfFile(server.manifests[CROP.examId], "bundle.json").index);

  app = await startApp(t, { dataHome: home, env: server.env });
  ui = new Ui(app, t, "-restarted");
  const toast = await toastText(ui, /can't be resumed yet/);
  assert.match(toast, /damaged/);
  assert.match(toast, /Download again/);
  await ui.screenshot("paused-mock-told");
  assert.equal((await ui.storage(ACTIVE_EXAM))?.id, stored.id, "the paused exam is kept");

  // Another exam's mock asks before it would replace the stored one; kept, it stays.
  await openMockPapers(ui, FOOD);
  await ui.click(`paper-${FOOD.paper}`);
  await ui.waitText("css:[role=dialog]", /is still kept, waiting for its question bank/);
  await ui.screenshot("replace-asked");
  await ui.clickText(/^Keep it$/);
  assert.equal((await ui.storage(ACTIVE_EXAM))?.id, stored.id);
  assert.equal(await ui.has("preexam-language"), false);

  // The repair brings the exam back (after a reload, as after another restart).
  await app.exec("location.reload()");
  await toastText(ui, /can't be resumed yet/);
  await ui.click("home-practice", { timeout: 30000 });
  await ui.click(`industry-${CROP.industry}`);
  await ui.click(`exam-${CROP.category}`);
  await ui.click("css:[data-testid=pack-damaged] button");
  await completeDownload(ui);
  await toastText(ui, /is back/);
  await ui.element("active-mock-banner", { timeout: 30000 });
  await ui.screenshot("paused-mock-back");

  // Now restored, a new start asks as for any live exam, and replacing marks the paper abandoned.
  await app.exec("location.reload()");
  await ui.element("active-mock-banner", { timeout: 30000 });
  await openMockPapers(ui, FOOD);
  await ui.click(`paper-${FOOD.paper}`);
  await ui.waitText("css:[role=dialog]", /Mock exam already in progress/);
  await ui.clickText(/^Start fresh$/);
  await ui.element("preexam-language");
  const progress = await ui.storage("zorvik_pilot_progress_v1");
  assert.ok(progress.abandonedMockIds.includes(CROP.paper), JSON.stringify(progress.abandonedMockIds));
});

test("a paused mock whose pack is not on this computer is told, and replacing it asks and marks it abandoned", async (t) => {
  const work = tempDir("zorvik-gui-missing-");
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const server = await servePacks(t, work, [FOOD]);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);
  await install(app, FOOD);
  await app.exec(`localStorage.setItem(arguments[0], JSON.stringify(arguments[1]));`, ACTIVE_EXAM,
    { id: 7, paperId: CROP.paper, categoryId: CROP.category, lang: "ja", volume: 0.8, deadline: Date.now() + 3_600_000, phase: "rules", progress: {} });
  await onboard(app);
  const toast = await toastText(ui, /can't be resumed yet/);
  assert.match(toast, /not available on this computer\. Open the exam to download it/);

  await openMockPapers(ui, FOOD);
  await ui.click(`paper-${FOOD.paper}`);
  await ui.waitText("css:[role=dialog]", /ends it without a score and marks that paper as abandoned/);
  await ui.click("replace-waiting-confirm");
  await ui.element("preexam-language");
  const progress = await ui.storage("zorvik_pilot_progress_v1");
  assert.deepEqual(progress.abandonedMockIds, [CROP.paper]);
  assert.notEqual((await ui.storage(ACTIVE_EXAM))?.paperId, CROP.paper);
});
