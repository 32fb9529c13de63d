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
  // Open Sans comes from its embedded faces; the embedded Noto Sans JP files,
  // the fallback where the system lacks the font, are loaded here directly.
  const faces = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     const sheetFace = [...document.styleSheets].flatMap((s) => [...s.cssRules])
       .find((r) => r instanceof CSSFontFaceRule && /Noto Sans JP/.test(r.style.getPropertyValue("font-family")));
     const embedded = sheetFace.cssText.match(/url\\("?([^")]+)"?\\)/)[1];
     Promise.all([
       new FontFace("Embedded JP", "url(" + embedded + ")").load().then((face) => [face.family + " " + face.status]),
       document.fonts.load("700 16px 'Open Sans'", "Hello"),
     ]).then(
       ([jp, latin]) => done([jp, latin.map((face) => face.family + " " + face.weight + " " + face.status)]),
       (error) => done(String(error)));`,
  );
  assert.ok(Array.isArray(faces), String(faces));
  const [jp, latin] = faces;
  assert.deepEqual(jp, ["Embedded JP loaded"]);
  assert.ok(latin.length > 0 && latin.every((f) => f.endsWith(" loaded")), JSON.stringify(latin));
});

test("the page's Noto Sans JP faces draw with the system's Noto Sans CJK JP, bold with its bold face", async (t) => {
  const app = await startApp(t);
  const drawn = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     // Latin letters of the face: proportional, so a weight shows in the width.
     const text = "Hamburgefonstiv 2026 試験";
     const width = (font) => {
       const span = document.createElement("span");
       span.style.cssText = "position:absolute;white-space:pre;visibility:hidden;font:" + font;
       span.textContent = text;
       document.body.appendChild(span);
       const w = span.getBoundingClientRect().width;
       span.remove();
       return w;
     };
     const sources = [...document.styleSheets].flatMap((s) => [...s.cssRules])
       .filter((r) => r instanceof CSSFontFaceRule && /Noto Sans JP/.test(r.style.getPropertyValue("font-family")))
       .map((r) => r.cssText.match(/src: ([^;]+);/)?.[1] ?? "");
     Promise.all([document.fonts.load("400 40px 'Noto Sans JP'", text), document.fonts.load("700 40px 'Noto Sans JP'", text),
                  new FontFace("System JP", 'local("Noto Sans CJK JP")').load()])
       .then(([, , system]) => done({
         localFound: system.status,
         sources: sources.length,
         localFirst: sources.filter((s) => /^local\\("?Noto Sans CJK JP"?\\)/.test(s)).length,
         page: [width("400 40px 'Noto Sans JP'"), width("700 40px 'Noto Sans JP'")],
         system: [width("400 40px 'Noto Sans CJK JP'"), width("700 40px 'Noto Sans CJK JP'")],
       }), (error) => done(String(error)));`,
  );
  assert.equal(typeof drawn, "object", String(drawn));
  assert.ok(drawn.sources > 100, JSON.stringify(drawn));
  assert.equal(drawn.localFirst, drawn.sources, "every Noto Sans JP face names the system face first");
  assert.equal(drawn.localFound, "loaded", "the web view finds the system face by that name");
  // Bold draws with the system's bold face (not a synthesised bold of the regular one).
  assert.deepEqual(drawn.page.map(Math.round), drawn.system.map(Math.round), JSON.stringify(drawn));
  assert.ok(drawn.page[1] > drawn.page[0] + 5, JSON.stringify(drawn));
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
