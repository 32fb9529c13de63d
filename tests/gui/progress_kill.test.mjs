// The progress record in the web view's own storage: a record stored whole
// by an earlier version loads after a restart and is split by the next
// write, and the application killed (SIGKILL) right after a write starts
// again with the record before or after that write, never a broken one.
import assert from "node:assert/strict";
import { readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { sleep, startApp, tempDir } from "./lib/harness.mjs";
import { closeApp } from "./lib/journey.mjs";
import { pageBundle } from "./lib/pageBundle.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const WHOLE = readFileSync(path.join(root, "ui/src/progress/fixtures/stored-single-record.json"), "utf8").trim();

test("a killed application keeps its progress record whole, from an earlier version's record on", async (t) => {
  const script = pageBundle(path.join(here, "lib/progressPage.ts"), "progressPage");
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const call = async (app, body, ...args) => app.exec(`${script}\n${body}`, ...args);

  let app = await startApp(t, { dataHome: home });
  await call(app, "progressPage.storeWhole(arguments[0]);", WHOLE);
  await closeApp(app);

  app = await startApp(t, { dataHome: home });
  const upgraded = await call(app, "return progressPage.stored();");
  assert.match(upgraded, /"id":4,/);
  assert.match(upgraded, /"sequence":8}$/);
  // Kills at several moments after a write: before, during and after the storage is flushed.
  for (const [n, delay] of [[10, 0], [11, 300], [12, 1500]]) {
    const change = await call(app, "return progressPage.writeChange(arguments[0], arguments[1]);", n, 200);
    assert.equal(change.ok, true);
    await sleep(delay);
    for (const pid of app.pids()) process.kill(pid, "SIGKILL");
    await app.stop();
    app = await startApp(t, { dataHome: home });
    const after = await call(app, "return progressPage.stored();");
    assert.ok(after === change.after || after === change.before, `killed ${delay} ms after write ${n}: the record is neither the one before nor the one after`);
    t.diagnostic(`killed ${delay} ms after a write: the record ${after === change.after ? "after" : "before"} it`);
  }
  const head = JSON.parse(await app.exec("return localStorage.getItem(arguments[0]);", "zorvik_pilot_progress_v1"));
  assert.equal(typeof head.parts, "string", "the record is stored split");
  await closeApp(app);
});
