// Fullscreen of the calling window and the textbook window's life cycle.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp, waitFor, windowTitles } from "./lib/harness.mjs";

const fullscreenTitles = () =>
  windowTitles().filter((w) => w.state.includes("_NET_WM_STATE_FULLSCREEN")).map((w) => w.title);

test("fullscreen goes on and off and is answered after the change", async (t) => {
  const app = await startApp(t);
  assert.deepEqual(await app.invoke("get_window_fullscreen"), { ok: true, value: false });
  assert.deepEqual(await app.invoke("set_window_fullscreen", { fullscreen: true }), { ok: true, value: true });
  assert.deepEqual(await app.invoke("get_window_fullscreen"), { ok: true, value: true });
  assert.deepEqual(fullscreenTitles(), ["岚途 ZORVIK v1.0.3"]);
  assert.deepEqual(await app.invoke("set_window_fullscreen", { fullscreen: false }), { ok: true, value: false });
  assert.deepEqual(await app.invoke("get_window_fullscreen"), { ok: true, value: false });
  assert.deepEqual(fullscreenTitles(), []);
});

test("the textbook window opens, is re-targeted through the event, and closes", async (t) => {
  const app = await startApp(t);
  const main = await app.windowHandle();
  assert.deepEqual(await app.invoke("open_textbook_window", { query: "??standalone=textbook&page=2", title: null }),
    { ok: true, value: null });
  const handles = await waitFor(async () => {
    const all = await app.windowHandles();
    return all.length === 2 && all;
  }, { what: "the textbook window" });
  const reader = handles.find((h) => h !== main);
  await app.switchTo(reader);
  await waitFor(async () => (await app.url()) === "zorvik://localhost/index.html?standalone=textbook&page=2",
    { what: "the textbook page" });
  await waitFor(async () => {
    try {
      return await app.exec("return typeof window.__ZORVIK_SHELL__ === 'object';");
    } catch {
      return false;
    }
  }, { what: "the textbook page's shell handle" });
  await app.exec(`window.__navigations = [];
    window.__ZORVIK_SHELL__.listen("textbook-window-navigate", (e) => window.__navigations.push(e));`);
  assert.ok(windowTitles().some((w) => w.title === "岚途 ZORVIK v1.0.3 · 教材阅读" &&
    w.state.includes("_NET_WM_STATE_FULLSCREEN")));

  await app.switchTo(main);
  assert.deepEqual(await app.invoke("open_textbook_window", { query: "?standalone=textbook&page=5", title: "x" }),
    { ok: true, value: null });
  assert.equal((await app.windowHandles()).length, 2);
  await app.switchTo(reader);
  const received = await waitFor(() => app.exec("return window.__navigations.length ? window.__navigations : null;"),
    { what: "the navigate event" });
  assert.deepEqual(received, [{ event: "textbook-window-navigate", payload: "standalone=textbook&page=5" }]);
  assert.equal(await app.url(), "zorvik://localhost/index.html?standalone=textbook&page=2");

  await app.switchTo(main);
  assert.deepEqual(await app.invoke("close_textbook_window"), { ok: true, value: null });
  await waitFor(async () => (await app.windowHandles()).length === 1, { what: "the textbook window to close" });
  assert.deepEqual(await app.invoke("close_textbook_window"), { ok: true, value: null });
});
