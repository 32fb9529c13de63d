// The main window's size limits under a real window manager: a resize far
// below the readable minimum stops at it, a resize far beyond the screen
// stops inside the work area, and the 16:10 shape holds either way, while
// fullscreen and maximise take the whole screen and the whole work area.
// Also the backup dialog titled in the language the page gives.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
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

// Outer geometry of a client window: its own plus the frame around it.
function outerGeometry(id) {
  const g = geometry(id);
  const out = execFileSync("xprop", ["-id", id, "_NET_FRAME_EXTENTS"], { encoding: "utf8" });
  const [left, right, top, bottom] = (out.match(/=\s*(.*)/)?.[1] ?? "0, 0, 0, 0").split(",").map(Number);
  return { x: g.x - left, y: g.y - top, width: g.width + left + right, height: g.height + top + bottom };
}

function workArea() {
  const out = execFileSync("xprop", ["-root", "_NET_WORKAREA"], { encoding: "utf8" });
  const [x, y, width, height] = out.match(/=\s*(.*)/)[1].split(",").map(Number);
  return { x, y, width, height };
}

// A display of its own with a window manager, for the length of test t:
// the screen size is what this test is about. The X tools and the
// application started after this call use it.
async function ownScreen(t, size) {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${size}x24`, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const number = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    xvfb.on("exit", () => reject(new Error("Xvfb ended before it opened a display")));
  });
  const before = process.env.DISPLAY;
  process.env.DISPLAY = `:${number}`;
  const wm = spawn("openbox", ["--sm-disable"], { stdio: "ignore" });
  t.after(() => {
    wm.kill();
    xvfb.kill();
    process.env.DISPLAY = before;
  });
  await waitFor(() => {
    try {
      return execFileSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { encoding: "utf8" }).includes("window id");
    } catch {
      return false;
    }
  }, { what: "the window manager" });
}

test("fullscreen covers a 1280 x 800 screen and maximise its work area", async (t) => {
  await ownScreen(t, "1280x800");
  const app = await startApp(t);
  const main = await waitFor(() => windowTitles().find((w) => MAIN_TITLE.test(w.title)), { what: "the main window" });
  const screen = screenSize();
  const same = (a, b) => a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
  const settleTo = (what, read, want) =>
    waitFor(() => same(read(), want), { timeout: 20000, what }).catch(() => {
      throw new Error(`${what}: ${JSON.stringify(read())}, not ${JSON.stringify(want)}`);
    });
  const ui = new Ui(app, t);
  const fitted = geometry(main.id);
  assert.ok(fitted.width < screen.width, `the fit already fills the screen: ${JSON.stringify(fitted)}`);
  // An ordinary window: 16:10, inside the work area. (Where exactly the
  // window manager puts it back after fullscreen or maximise is its own
  // affair.)
  const ordinary = (g) => {
    const outer = outerGeometry(main.id);
    const area = workArea();
    return g.width < screen.width && Math.abs(g.width / g.height - 1.6) < 0.02 && outer.x >= area.x && outer.y >= area.y &&
      outer.x + outer.width <= area.x + area.width && outer.y + outer.height <= area.y + area.height;
  };
  const settleOrdinary = (what) =>
    waitFor(() => ordinary(geometry(main.id)), { timeout: 20000, what }).catch(() => {
      throw new Error(`${what}: ${JSON.stringify(outerGeometry(main.id))} in ${JSON.stringify(workArea())}`);
    });

  // The page's own command, as F11 and the fullscreen button send it.
  assert.deepEqual(await app.invoke("set_window_fullscreen", { fullscreen: true }), { ok: true, value: true });
  await settleTo("fullscreen", () => geometry(main.id), { x: 0, y: 0, ...screen });
  // The page follows once the web view has its new size.
  await waitFor(async () => {
    const [width, height] = await app.exec("return [window.innerWidth, window.innerHeight];");
    return width === screen.width && height === screen.height;
  }, { timeout: 20000, what: "the page to take the whole screen" });
  await ui.screenshot("fullscreen-1280x800");
  assert.deepEqual(await app.invoke("set_window_fullscreen", { fullscreen: false }), { ok: true, value: false });
  await settleOrdinary("back from fullscreen");

  // Maximise as a learner does it: a double click on the title bar.
  const frame = outerGeometry(main.id);
  execFileSync("xdotool", ["mousemove", "--sync", String(frame.x + 200), String(frame.y + 8), "click", "--repeat", "2", "1"]);
  await settleTo("maximised", () => outerGeometry(main.id), workArea());
  await ui.screenshot("maximised-1280x800");

  // Restored, an ordinary resize is held inside the work area again.
  execFileSync("xdotool", ["mousemove", "--sync", String(workArea().x + 200), String(workArea().y + 8), "click", "--repeat", "2", "1"]);
  await settleOrdinary("restored");
  execFileSync("xdotool", ["windowsize", main.id, "500", "312"]);
  await waitFor(() => geometry(main.id).width < 1100, { timeout: 20000, what: "the window to shrink" });
  execFileSync("xdotool", ["windowsize", main.id, "3200", "1400"]);
  await waitFor(() => geometry(main.id).width > 1100, { timeout: 20000, what: "the window to grow" });
  await settleOrdinary("grown");
});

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
