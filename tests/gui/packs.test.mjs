// An exam pack as the page installs it: a loopback API server answers the
// crop manifest and a loopback download server its chunks (made with the
// pack builder); the page calls ensure_exam_pack while listening to
// "pack-download-progress", then reads bundle.json through zorvik-bank.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { BINARY, DATA_ID, startApp, tempDir, serveLoopback } from "./lib/harness.mjs";

const EXAM_ID = "ssw1-agriculture-crop";
const PACK_BUILDER = path.join(path.dirname(BINARY ?? "."), "pack_builder");

test("the page installs an exam pack with progress and reads it through the scheme", async (t) => {
  const work = tempDir("zorvik-gui-pack-");
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const source = path.join(work, "source");
  const published = path.join(work, "server");
  const bundle = { version: "2.1.0", questions: [{ id: "q1", stem: "りんごはどれですか" }] };
  mkdirSync(path.join(source, "media"), { recursive: true });
  writeFileSync(path.join(source, "bundle.json"), JSON.stringify(bundle));
  writeFileSync(path.join(source, "media", "noise.bin"), Buffer.alloc(600_000, 7));

  const requests = [];
  const origin = await serveLoopback(t, (request, response) => {
    requests.push(request.url);
    const url = new URL(request.url, "http://x");
    let file = null;
    if (url.pathname === `/v1/packages/${EXAM_ID}/manifest`) file = path.join(published, "manifest.json");
    else if (url.pathname.startsWith("/cdn/") && !url.pathname.includes("..")) {
      file = path.join(published, url.pathname.slice("/cdn/".length));
    }
    try {
      const body = readFileSync(file);
      response.end(body);
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  execFileSync(PACK_BUILDER, ["--source", source, "--exam-id", EXAM_ID, "--version", "2.1.0",
    "--chunk-size", String(256 * 1024), "--server", published, "--cdn-base", `${origin}/cdn`]);

  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const app = await startApp(t, { dataHome: home, env: { ZORVIK_API_URL: origin } });

  const run = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     const shell = window.__ZORVIK_SHELL__;
     const events = [];
     shell.listen("pack-download-progress", (event) => events.push(event.payload)).then((id) =>
       shell.invoke("ensure_exam_pack", { categoryId: "crop" }).then(
         (value) => { shell.unlisten(id); done({ ok: true, value, events }); },
         (error) => { shell.unlisten(id); done({ ok: false, error, events }); }));`);
  assert.equal(run.ok, true, JSON.stringify(run));
  assert.deepEqual(run.value, {
    examId: EXAM_ID, categoryId: "crop", tier: "full", version: "2.1.0", downloaded: true, updateDiff: null,
  });
  const statuses = run.events.map((e) => e.status);
  assert.equal(statuses[0], "preparing");
  assert.ok(statuses.includes("downloading"), statuses.join());
  assert.deepEqual(statuses.slice(-2), ["verifying", "completed"]);
  const completed = run.events.at(-1);
  assert.equal(completed.percent, 100);
  assert.equal(completed.downloadedBytes, completed.totalBytes);
  assert.equal(completed.categoryId, "crop");
  assert.ok(requests.some((r) => r === `/v1/packages/${EXAM_ID}/manifest`), requests.join());

  const fetched = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     fetch("zorvik-bank://localhost/zv-banks/crop/bundle.json")
       .then(async (r) => done({ status: r.status, body: await r.json() }))
       .catch((e) => done({ error: String(e) }));`);
  assert.deepEqual(fetched, { status: 200, body: bundle });

  // The pack state now lists the category; a second call reuses the pack.
  const state = await app.invoke("get_pack_state", {});
  assert.deepEqual(state.value.installedPacks, { crop: { tier: "full" } });
  const again = await app.invoke("ensure_exam_pack", { categoryId: "crop" });
  assert.equal(again.value.downloaded, false);
  const recorded = JSON.parse(readFileSync(path.join(home, DATA_ID, "vault", "installed_packs.json"), "utf8"));
  assert.equal(recorded[EXAM_ID].version, "2.1.0");
});
