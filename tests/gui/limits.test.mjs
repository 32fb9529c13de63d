// The application holds its bounds against the page: answers do not pile up
// in memory, and a frame without the shell's token is refused.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";

import { startApp } from "./lib/harness.mjs";

function residentBytes(pid) {
  const line = readFileSync(`/proc/${pid}/status`, "latin1").split("\n").find((l) => l.startsWith("VmRSS:"));
  return Number(line.split(/\s+/)[1]) * 1024;
}

// Calls a command whose failure text repeats its 4 MiB name, `rounds` times,
// inside the page, and answers how many failures came back.
function bigAnswers(app, rounds) {
  return app.execAsync(`const [rounds, done] = arguments;
    const name = "x".repeat(4 * 1024 * 1024);
    let seen = 0;
    (async () => {
      for (let i = 0; i < rounds; i++) {
        try { await window.__ZORVIK_SHELL__.invoke(name, {}); } catch (e) { if (String(e).length > name.length) seen++; }
      }
      done(seen);
    })();`, rounds);
}

test("resident memory does not grow across many large answers", async (t) => {
  const app = await startApp(t);
  const [pid] = app.pids();
  assert.ok(pid, "the application's process");
  // A first round lets the allocator and the script engine settle.
  assert.equal(await bigAnswers(app, 20), 20);
  const before = residentBytes(pid);
  assert.equal(await bigAnswers(app, 80), 80);
  const grown = residentBytes(pid) - before;
  // Kept answers would add 80 x 4 MiB = 320 MiB; allow for the allocator.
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
