// The page calls commands through the shell handle and gets results and
// failure texts as plain strings.
import assert from "node:assert/strict";
import { chmodSync, mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { startApp, tempDir, waitFor } from "./lib/harness.mjs";

// A stand-in xdg-open on PATH that records what it was asked to open.
function fakeOpener() {
  const dir = tempDir("zorvik-opener-");
  const log = path.join(dir, "opened.txt");
  mkdirSync(path.join(dir, "bin"));
  const script = path.join(dir, "bin", "xdg-open");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$@" >> '${log}'\n`);
  chmodSync(script, 0o755);
  return { env: { PATH: `${path.join(dir, "bin")}:${process.env.PATH}` }, log };
}

test("commands answer results and failure texts", async (t) => {
  const app = await startApp(t);
  const cases = [
    ["hash_question_source", { canonical: "abc" }, { ok: true, value: "ba7816bf" }],
    ["hash_question_source", { canonical: "" }, { ok: true, value: "e3b0c442" }],
    ["hash_question_source", { canonical: "x".repeat(262145) },
      { ok: false, error: "Question source is too large", type: "string" }],
    ["no_such_command", {}, { ok: false, error: "command no_such_command not found", type: "string" }],
    ["Hash_Question_Source", { canonical: "abc" },
      { ok: false, error: "command Hash_Question_Source not found", type: "string" }],
    ["hash_question_source", {},
      { ok: false, error: "invalid args `canonical` for command `hash_question_source`: missing required key", type: "string" }],
    ["ensure_exam_pack", { categoryId: 7 },
      { ok: false, error: "invalid args `categoryId` for command `ensure_exam_pack`: expected a string, got a number", type: "string" }],
    ["set_window_fullscreen", [],
      { ok: false, error: "invalid args for command `set_window_fullscreen`: expected an object, got an array", type: "string" }],
    ["open_external_url", { url: "ftp://files.example/a" },
      { ok: false, error: "unsupported url scheme: ftp", type: "string" }],
    ["open_external_url", { url: "not a url" },
      { ok: false, error: "invalid url: relative URL without a base", type: "string" }],
    // Answered as an object, not a JSON text; the scheme's statuses inside.
    ["fetch_bank_file", { path: "/zv-banks/hotel/bundle.json" },
      { ok: true, value: { status: 404, contentType: "text/plain", body: "" } }],
    ["fetch_bank_file", { path: "/zv-assets/fonts/th/x.woff2" },
      { ok: false, error: "not a bank file: /zv-assets/fonts/th/x.woff2", type: "string" }],
    ["fetch_bank_file", {},
      { ok: false, error: "invalid args `path` for command `fetch_bank_file`: missing required key", type: "string" }],
  ];
  for (const [name, args, want] of cases) {
    assert.deepEqual(await app.invoke(name, args), want, `${name} ${JSON.stringify(args).slice(0, 60)}`);
  }
});

test("bad input never hangs the main thread", async (t) => {
  const app = await startApp(t);
  // A lone surrogate and a cycle cannot travel as JSON; a huge text can.
  const odd = await app.execAsync(`const done = arguments[0];
    const shell = window.__ZORVIK_SHELL__;
    const cyclic = {}; cyclic.self = cyclic;
    const answer = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e: String(e).slice(0, 90) }));
    Promise.all([
      answer(shell.invoke("hash_question_source", { canonical: "\\ud800" })),
      answer(shell.invoke("hash_question_source", cyclic)),
      answer(shell.invoke("open_external_url", { url: "https://a.test/" + "x".repeat(8 * 1024 * 1024) })),
    ]).then(done);`);
  assert.deepEqual(odd[0], { ok: false, e: "invalid args for command `hash_question_source`: the argument object is not valid JSON" });
  assert.equal(odd[1].ok, false);
  assert.match(odd[1].e, /^invalid args for command `hash_question_source`: /);
  assert.equal(typeof odd[2].ok, "boolean");
  // Still responsive afterwards.
  assert.deepEqual(await app.invoke("hash_question_source", { canonical: "abc" }), { ok: true, value: "ba7816bf" });
});

test("open_external_url hands the normalised address to xdg-open", async (t) => {
  const opener = fakeOpener();
  const app = await startApp(t, { env: opener.env });
  assert.deepEqual(await app.invoke("open_external_url", { url: "  HTTPS://Example.COM/a b  " }), { ok: true, value: null });
  const opened = await waitFor(() => existsSync(opener.log) && readFileSync(opener.log, "utf8"), { what: "xdg-open" });
  assert.equal(opened, "https://example.com/a%20b\n");
});

test("zorvik-bank answers the app origin across origins", async (t) => {
  const app = await startApp(t);
  // No pack is installed in a fresh data directory: a plain 404 that the
  // page can read (a missing CORS header would reject the fetch instead).
  const status = await app.execAsync(`const done = arguments[0];
    fetch("zorvik-bank://localhost/zv-banks/crop/bundle.json").then((r) => done(r.status), (e) => done(String(e)));`);
  assert.equal(status, 404);
});
