// A locale pack as the page gets it: an installed crop exam pack and an
// installed Vietnamese locale pack on disk (made with the pack builder), the
// catalogue naming that version on a loopback API server; the page asks
// for the pack and loads its overlay through the zorvik-bank scheme.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { gzipSync } from "node:zlib";

import { BINARY, DATA_ID, startApp, tempDir, serveLoopback } from "./lib/harness.mjs";

const EXAM_ID = "ssw1-agriculture-crop";
const PACK_BUILDER = path.join(path.dirname(BINARY ?? "."), "pack_builder");

function buildPack(t, files, args) {
  const source = tempDir("zorvik-gui-src-");
  t.after(() => rmSync(source, { recursive: true, force: true }));
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(source, name)), { recursive: true });
    writeFileSync(path.join(source, name), bytes);
  }
  execFileSync(PACK_BUILDER, ["--source", source, "--exam-id", EXAM_ID, ...args]);
}

test("the page gets a locale pack and loads its overlay through the scheme", async (t) => {
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const data = path.join(home, DATA_ID);

  // The exam pack, installed and recorded, so start-up mounts it.
  const examDir = path.join(data, "packs", EXAM_ID, "3.0.0");
  buildPack(t, { "bundle.json": "{}" }, ["--version", "3.0.0", "--installed", examDir]);
  const examMeta = JSON.parse(readFileSync(path.join(examDir, "meta.seal"), "utf8"));
  mkdirSync(path.join(data, "vault"), { recursive: true });
  writeFileSync(path.join(data, "vault", "installed_packs.json"), JSON.stringify({
    [EXAM_ID]: { exam_id: EXAM_ID, tier: "full", version: "3.0.0", total_bytes: examMeta.total_bytes },
  }, null, 2));

  // The locale pack in its own install directory, named by `active`.
  const overlay = {
    schemaVersion: 1, examId: EXAM_ID, locale: "vi",
    questions: { q1: { sourceHash: "0a1b2c3d", stem: "Câu hỏi một" } },
  };
  const installName = randomUUID();
  const root = path.join(data, "lang-packs", EXAM_ID, "vi", "full");
  buildPack(t, { "overlay.json.gz": gzipSync(JSON.stringify(overlay)) },
    ["--locale", "vi", "--version", "7", "--chunk-size", String(8 << 20),
      "--installed", path.join(root, installName)]);
  writeFileSync(path.join(root, "active"), installName);

  let catalogRequests = 0;
  const api = await serveLoopback(t, (request, response) => {
    if (request.url === "/v1/locales/catalog") {
      catalogRequests += 1;
      response.setHeader("content-type", "application/json");
      response.end(JSON.stringify({ items: [{ examId: EXAM_ID, locale: "vi", version: "7" }] }));
    } else {
      response.statusCode = 404;
      response.end();
    }
  });
  const app = await startApp(t, { dataHome: home, env: { ZORVIK_API_URL: api } });

  const result = await app.invoke("ensure_locale_pack", { categoryId: "crop", locale: "vi" });
  assert.equal(result.ok, true, JSON.stringify(result));
  assert.deepEqual(result.value, {
    version: "7",
    tier: "full",
    overlayUrl: `/zv-banks/crop/i18n/vi/overlay.json?v=${installName}`,
    companionUrl: null,
  });
  assert.equal(catalogRequests, 1);

  const fetched = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     fetch("zorvik-bank://localhost" + arguments[0])
       .then(async (r) => done({ status: r.status, type: r.headers.get("content-type"), body: await r.json() }))
       .catch((e) => done({ error: String(e) }));`,
    result.value.overlayUrl);
  assert.deepEqual(fetched, { status: 200, type: "application/json", body: overlay });

  // A category without a mounted exam pack gets null.
  const none = await app.invoke("ensure_locale_pack", { categoryId: "livestock", locale: "vi" });
  assert.deepEqual(none, { ok: true, value: null });
});
