// The main window's size limits under a real window manager: a resize far
// below the readable minimum stops at it, a resize far beyond the screen
// stops inside the work area, and the 16:10 shape holds either way. Also the
// backup dialog titled in the language the page gives.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";

import { startApp, waitFor, windowTitles } from "./lib/harness.mjs";
import { Ui } from "./lib/journey.mjs";

const MAIN_TITLE = /ZORVIK/;

function geometry(id) {
  const out = execFileSync("xwininfo", ["-id", id], { encoding: "utf8" });
  const field = (name) => Number(out.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return { x: field("Absolute upper-left X"), y: field("Absolute upper-left Y"), width: field("Width"), height: field("Height") };
}

function screenSize() {
  const out = execFileSync("xwininfo", ["-root"], { encoding: "utf8" });
  return { width: Number(out.match(/Width:\s+(\d+)/)[1]), height: Number(out.match(/Height:\s+(\d+)/)[1]) };
}

test("a resize stops at the readable minimum and inside the screen", async (t) => {
  const app = await startApp(t);
  const main = await waitFor(() => windowTitles().find((w) => MAIN_TITLE.test(w.title) && !w.title.includes("Save")), { what: "the main window" });
  const screen = screenSize();
  const settle = async (want) =>
    waitFor(() => {
      const g = geometry(main.id);
      return want(g) ? g : null;
    }, { timeout: 20000, what: "the window to settle" });

  execFileSync("xdotool", ["windowsize", "--sync", main.id, "500", "312"]);
  const small = await settle((g) => g.width < 1280);
  assert.ok(small.width >= 960 && small.height >= 600, `too small: ${JSON.stringify(small)}`);
  assert.ok(Math.abs(small.width / small.height - 1.6) < 0.02, `not 16:10: ${JSON.stringify(small)}`);
  const inner = await app.exec("return [window.innerWidth, window.innerHeight];");
  assert.ok(inner[0] >= 960 && inner[1] >= 600, `page: ${inner}`);
  const ui = new Ui(app, t);
  await ui.screenshot("minimum-size");

  execFileSync("xdotool", ["windowsize", main.id, "3200", "1400"]);
  const large = await settle((g) => g.width > small.width);
  assert.ok(large.x >= 0 && large.y >= 0, `off the screen: ${JSON.stringify(large)}`);
  assert.ok(large.x + large.width <= screen.width && large.y + large.height <= screen.height, `past the screen: ${JSON.stringify(large)} on ${JSON.stringify(screen)}`);
  assert.ok(Math.abs(large.width / large.height - 1.6) < 0.02, `not 16:10: ${JSON.stringify(large)}`);
  await ui.screenshot("largest-size");
  // The page's footer stays on the screen.
  const footerBottom = await app.exec("const f = document.querySelector('footer'); return f ? f.getBoundingClientRect().bottom : 0;");
  assert.ok(footerBottom <= large.height + 1, `footer at ${footerBottom} in ${large.height}`);
});

test("the backup dialogs carry the title the page gives", async (t) => {
  const app = await startApp(t, { env: { GTK_USE_PORTAL: "0" } });
  const answer = app.invoke("pick_backup_file", { dialogTitle: "打开备份", acceptLabel: "打开", cancelLabel: "取消" });
  const dialog = await waitFor(() => windowTitles().find((w) => w.title === "打开备份"), { what: "the open dialog titled in Chinese" });
  execFileSync("xdotool", ["windowactivate", "--sync", dialog.id, "key", "--clearmodifiers", "Escape"]);
  assert.deepEqual(await answer, { ok: true, value: { picked: false, cancelled: true, fileName: null, content: null } });
});
