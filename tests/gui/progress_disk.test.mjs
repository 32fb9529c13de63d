// The progress record on a disk that fills up, in the real application: the
// web view's storage takes a write in memory and fails later, quietly, when
// its database cannot grow. A practice check that starts a new part of the
// record, and a mock handed in, while the disk is full; then room comes back,
// the learner goes on, and the application starts again: every answer and
// every result that the page counted as saved is there. The data directory
// is a small tmpfs (mounting it needs root, so the test is skipped with its
// reason otherwise).
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { sleep, startApp, waitFor } from "./lib/harness.mjs";
import { pageBundle } from "./lib/pageBundle.mjs";
import { SMALL_DISK_NEEDS_ROOT, smallDisk } from "./lib/smallDisk.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

const cases = [
  ["a practice check that starts a new part", (call) => call("return diskPage.checkStartingPart(1000);")],
  ["a mock handed in", (call) => call("return diskPage.handIn(2, 250);")],
];

for (const [name, change] of cases) {
  test(`${name} on a full disk loses nothing once room comes back`, async (t) => {
    const disk = smallDisk(t);
    if (!disk) {
      t.skip(SMALL_DISK_NEEDS_ROOT);
      return;
    }
    const script = pageBundle(path.join(here, "lib/diskPage.ts"), "diskPage");
    // The page's modules are loaded once a start, so that what they hold lasts from call to call.
    const on = (app) => {
      let loaded = false;
      return async (body, ...args) => {
        if (!loaded) await app.exec(`${script}\nwindow.diskPage = diskPage;`);
        loaded = true;
        return app.exec(body, ...args);
      };
    };

    // A history stored before: a finished mock and practice answers, flushed by a clean stop.
    let app = await startApp(t, { dataHome: disk.home });
    const seeded = await on(app)("return diskPage.seed(24, 127);");
    assert.equal(seeded.attempts, 1);
    await app.stop();

    app = await startApp(t, { dataHome: disk.home });
    let call = on(app);
    await call("diskPage.begin();");
    assert.deepEqual((await call("return diskPage.summary();")).stored, seeded);
    // A check with room, whose free-space figure the page then has.
    await call("return diskPage.check(0);");
    await sleep(500);
    disk.fill();
    const made = await change(call);
    t.diagnostic(`on the full disk: ${JSON.stringify(made)}`);
    await waitFor(async () => /disk is nearly full/.test((await call("return diskPage.summary();")).toast ?? ""), {
      timeout: 60000,
      what: "the disk-full toast",
    });

    // Room comes back; the learner checks three more answers.
    disk.free();
    for (const n of [1, 2, 3]) {
      await call("return diskPage.check(arguments[0]);", n);
      await sleep(300);
    }
    const held = await waitFor(async () => {
      const now = await call("return diskPage.summary();");
      return now.stored.answers === now.memory.answers && now.stored.attempts === now.memory.attempts ? now : null;
    }, { timeout: 60000, what: "every save written once there is room" });
    await app.stop();

    app = await startApp(t, { dataHome: disk.home });
    call = on(app);
    const after = (await call("return diskPage.summary();")).stored;
    assert.deepEqual(after, held.memory, "after a restart the record holds every answer and result");
    assert.ok(after.answers >= seeded.answers + 4);
    await app.stop();
  });
}
