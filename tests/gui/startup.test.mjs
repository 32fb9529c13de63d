// Start-up: the data directory, the title, a failing start, and local
// storage across a restart.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { BINARY, DATA_ID, isRunning, startApp, tempDir, waitFor, windowTitles } from "./lib/harness.mjs";

test("a fresh data directory gets packs and vault, the window its versioned title", async (t) => {
  const app = await startApp(t);
  assert.ok(statSync(path.join(app.dataDir, "packs")).isDirectory());
  assert.ok(statSync(path.join(app.dataDir, "vault")).isDirectory());
  assert.equal(existsSync(path.join(app.dataDir, "public-assets")), false);
  const titles = await waitFor(() => windowTitles().filter((w) => w.title.startsWith("岚途 ZORVIK")), {
    what: "the main window",
  });
  assert.deepEqual(titles.map((w) => w.title), ["岚途 ZORVIK v1.0.3"]);
  assert.equal(await app.url(), "zorvik://localhost/index.html");
});

test("the page's bundled fonts load from the embedded files", async (t) => {
  const app = await startApp(t);
  // Open Sans comes from its embedded faces. The embedded Noto Sans JP faces,
  // the fallback where the system lacks Noto Sans CJK JP, sit in a style
  // sheet of their own that the script names; its first file is loaded here
  // directly.
  const faces = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     (async () => {
       const script = await (await fetch(document.querySelector("script[type=module]").src)).text();
       const sheet = script.match(/assets\\/bundledCjkFaces-[\\w-]+\\.css/)[0];
       const css = await (await fetch("/" + sheet)).text();
       const embedded = css.match(/url\\("?([^")]+\\.woff2)"?\\)/)[1];
       const jp = await new FontFace("Embedded JP", "url(" + embedded + ")").load();
       const latin = await document.fonts.load("700 16px 'Open Sans'", "Hello");
       return [[jp.family + " " + jp.status], latin.map((face) => face.family + " " + face.weight + " " + face.status)];
     })().then(done, (error) => done(String(error)));`,
  );
  assert.ok(Array.isArray(faces), String(faces));
  const [jp, latin] = faces;
  assert.deepEqual(jp, ["Embedded JP loaded"]);
  assert.ok(latin.length > 0 && latin.every((f) => f.endsWith(" loaded")), JSON.stringify(latin));
});

test("Japanese text draws with the system's Noto Sans CJK JP, bold with its bold face, no bundled copy declared", async (t) => {
  const app = await startApp(t);
  const drawn = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     // CJK glyphs are all one em wide, so the faces are told apart by their
     // ink: the dark pixels of the text drawn on a canvas.
     const text = "試験問題を解く前に";
     const ink = (font) => {
       const canvas = document.createElement("canvas");
       canvas.width = 480;
       canvas.height = 60;
       const ctx = canvas.getContext("2d");
       ctx.font = font;
       ctx.fillText(text, 0, 45);
       const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
       let sum = 0;
       for (let i = 3; i < data.length; i += 4) sum += data[i];
       return sum;
     };
     const stack = getComputedStyle(document.body).fontFamily;
     const declared = [...document.styleSheets].flatMap((s) => [...s.cssRules])
       .filter((r) => r instanceof CSSFontFaceRule && /Noto Sans JP/.test(r.style.getPropertyValue("font-family"))).length
       + [...document.fonts].filter((f) => /Noto Sans JP/.test(f.family)).length;
     document.fonts.ready.then(() => done({
       declared,
       page: [ink("400 40px " + stack), ink("700 40px " + stack)],
       system: [ink("400 40px 'Noto Sans CJK JP'"), ink("700 40px 'Noto Sans CJK JP'")],
     }), (error) => done(String(error)));`,
  );
  assert.equal(typeof drawn, "object", String(drawn));
  // The system has the family (fonts-noto-cjk), so the bundled faces are never declared.
  assert.equal(drawn.declared, 0, JSON.stringify(drawn));
  // Bold draws with the system's bold face (not a synthesised bold of the regular one).
  assert.deepEqual(drawn.page, drawn.system, JSON.stringify(drawn));
  assert.ok(drawn.page[1] > drawn.page[0] * 1.2, JSON.stringify(drawn));
});

// The dialog's X window id, once it is mapped.
function dialogWindow() {
  return windowTitles().find((w) => w.title === "ZORVIK");
}

test("a file named packs stops start-up with the step's text, in a dialog and on standard error", async (t) => {
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  mkdirSync(path.join(home, DATA_ID));
  writeFileSync(path.join(home, DATA_ID, "packs"), "in the way");
  const child = spawn(BINARY, [], {
    env: { ...process.env, XDG_DATA_HOME: home, LANG: "zh_CN.UTF-8", LANGUAGE: "" },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on("exit", (c) => resolve(c)));
  t.after(() => child.kill("SIGKILL"));
  // A learner who started it from the desktop sees why, not just nothing.
  const dialog = await waitFor(dialogWindow, { timeout: 60000, what: "the start-up failure dialog" });
  assert.match(stderr, /start-up failed: create packs dir: \S/);
  if (process.env.ZORVIK_GUI_SHOTS) {
    execFileSync("import", ["-window", dialog.id, path.join(process.env.ZORVIK_GUI_SHOTS, "startup-failure-zh.png")]);
  }
  // Closing the dialog ends the application, with a failure status.
  execFileSync("xdotool", ["windowactivate", "--sync", dialog.id, "key", "Escape"]);
  const code = await exited;
  assert.equal(code, 1);
  assert.equal(existsSync(path.join(home, DATA_ID, "vault")), false);
});

test("local storage written by the page survives a restart", async (t) => {
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const first = await startApp(t, { dataHome: home });
  await first.exec("localStorage.setItem('zorvik_gui_probe', JSON.stringify({ saved: '学习记录' }));");
  const [pid] = first.pids();
  // Close the window as the user would: the application ends by itself.
  await first.request("DELETE", "/window");
  await waitFor(() => !isRunning(pid), { what: "the application to end", timeout: 20000 });
  await first.stop();

  const second = await startApp(t, { dataHome: home });
  const value = await second.exec("return localStorage.getItem('zorvik_gui_probe');");
  assert.deepEqual(JSON.parse(value), { saved: "学习记录" });
});
