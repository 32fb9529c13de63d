// The application holds its bounds against the page: answers do not pile up
// in memory, and a frame without the shell's token is refused.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";

import { serveLoopback, startApp } from "./lib/harness.mjs";

function residentBytes(pid) {
  const line = readFileSync(`/proc/${pid}/status`, "latin1").split("\n").find((l) => l.startsWith("VmRSS:"));
  return Number(line.split(/\s+/)[1]) * 1024;
}

// A script of the page may run this long: each round carries 2 MiB through
// the bridge, and a machine busy with several times its cores of other work
// takes many times longer than a quiet one.
const SCRIPT_BUDGET_MS = 300_000;
const ROUNDS_PER_SCRIPT = 10;

// Asks for the locale catalogue `rounds` times inside the page, a few rounds
// per script, and answers how many answers came back whole.
async function bigAnswers(app, rounds, size) {
  await app.setTimeouts({ script: SCRIPT_BUDGET_MS });
  let seen = 0;
  for (let done = 0; done < rounds; done += ROUNDS_PER_SCRIPT) {
    const answer = await bigRounds(app, Math.min(ROUNDS_PER_SCRIPT, rounds - done), size);
    if (typeof answer !== "number") return seen + " " + answer;
    seen += answer;
  }
  return seen;
}

function bigRounds(app, rounds, size) {
  return app.execAsync(`const [rounds, size, done] = arguments;
    let seen = 0;
    let last = "";
    (async () => {
      for (let i = 0; i < rounds; i++) {
        try {
          const catalog = await window.__ZORVIK_SHELL__.invoke("get_locale_catalog", {});
          if (JSON.stringify(catalog).length >= size) seen++;
        } catch (e) { last = String(e); }
      }
      done(seen === rounds ? seen : seen + " " + last.slice(0, 120));
    })();`, rounds, size);
}

test("resident memory does not grow across many large answers", async (t) => {
  // A catalogue of 2 MiB, fetched once, then answered from its cache.
  const items = [];
  for (let i = 0; i < 8000; i++) items.push({ examId: "ssw1-bus", locale: "vi", version: String(i), note: "x".repeat(250) });
  const catalog = JSON.stringify({ items });
  const api = await serveLoopback(t, (request, response) => {
    response.setHeader("content-type", "application/json");
    response.end(request.url === "/v1/locales/catalog" ? catalog : "{}");
  });
  const app = await startApp(t, { env: { ZORVIK_API_URL: api } });
  const [pid] = app.pids();
  assert.ok(pid, "the application's process");
  // A first round lets the allocator and the script engine settle.
  assert.equal(await bigAnswers(app, 20, catalog.length), 20);
  const before = residentBytes(pid);
  assert.equal(await bigAnswers(app, 100, catalog.length), 100);
  const grown = residentBytes(pid) - before;
  // Kept answers would add 100 x 2 MiB; allow for the allocator.
  assert.ok(grown < 128 * 1024 * 1024, `grew by ${Math.round(grown / 1048576)} MiB`);
  assert.deepEqual(await app.invoke("hash_question_source", { canonical: "abc" }), { ok: true, value: "ba7816bf" });
});

test("a sandboxed frame without the token is refused", async (t) => {
  const app = await startApp(t);
  const answer = await app.execAsync(`const done = arguments[0];
    const frame = document.createElement("iframe");
    frame.setAttribute("sandbox", "allow-scripts");
    window.addEventListener("message", (e) => { if (e.source === frame.contentWindow) done(e.data); });
    frame.srcdoc = \`<script>
      const post = (v) => parent.postMessage(v, "*");
      const handler = window.webkit && window.webkit.messageHandlers;
      const names = handler ? Object.keys(handler) : [];
      const tries = [];
      for (const n of ["zorvik", ...names]) {
        if (handler && handler[n]) tries.push(handler[n].postMessage({ name: "hash_question_source", args: '{"canonical":"abc"}' })
          .then((v) => "answered " + JSON.stringify(v), (e) => "refused " + String(e)));
      }
      Promise.all(tries).then((r) => post({ shell: typeof window.__ZORVIK_SHELL__, results: r }));
    <\\/script>\`;
    document.body.appendChild(frame);`);
  assert.equal(answer.shell, "undefined");
  for (const r of answer.results) assert.match(r, /^refused /);
});
