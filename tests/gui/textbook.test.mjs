// The textbook reader in the real web view: the standalone window opens a
// PDF of an installed pack through zorvik-bank, draws its pages with the PDF
// renderer's worker from the page's own origin, places a play badge beside a
// printed track code, plays the track from a blob address, and tells the main
// window what it shows through local storage.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { chime } from "../../samples/tools/media.mjs";
import { makePdf } from "../../samples/tools/pdf.mjs";
import { BINARY, DATA_ID, startApp, tempDir, waitFor } from "./lib/harness.mjs";

const PACK_BUILDER = path.join(path.dirname(BINARY ?? ""), "pack_builder");
const EXAM = "jft-basic";
// Drawing a PDF page and reading a track through the scheme take many times
// longer on a machine busy with several times its cores of other work.
const LOADED_MS = 120_000;

function installJftPack(dataDir) {
  const source = tempDir("zorvik-pack-src-");
  try {
    mkdirSync(path.join(source, "textbooks"), { recursive: true });
    mkdirSync(path.join(source, "irodori-audio", "X"), { recursive: true });
    writeFileSync(path.join(source, "bundle.json"), JSON.stringify({ exam: EXAM }));
    const pages = Array.from({ length: 6 }, (_, i) => [
      { x: 56, y: 764, size: 26, text: `Starter - page ${i + 1}` },
      ...(i === 1 ? [{ x: 90, y: 600, size: 16, text: "01-01  Listen and repeat" }] : []),
    ]);
    writeFileSync(path.join(source, "textbooks", "irodori-starter-zh.pdf"), makePdf(pages));
    writeFileSync(path.join(source, "irodori-audio", "manifest.json"),
      JSON.stringify({ X: { tracks: { "01-01": { file: "01-01.wav", labelZh: "问候", labelJa: "あいさつ" } } } }));
    writeFileSync(path.join(source, "irodori-audio", "X", "01-01.wav"), chime(2, 440));
    const packDir = path.join(dataDir, "packs", EXAM, "1.0.0");
    execFileSync(PACK_BUILDER, [
      "--source", source, "--exam-id", EXAM, "--version", "1.0.0", "--chunk-size", "65536", "--installed", packDir,
    ]);
    const meta = JSON.parse(readFileSync(path.join(packDir, "meta.seal"), "utf8"));
    mkdirSync(path.join(dataDir, "vault"), { recursive: true });
    const record = { exam_id: EXAM, tier: "full", version: "1.0.0", total_bytes: meta.total_bytes };
    writeFileSync(path.join(dataDir, "vault", "installed_packs.json"), JSON.stringify({ [EXAM]: record }, null, 2));
  } finally {
    rmSync(source, { recursive: true, force: true });
  }
}

test("the standalone reader draws a pack PDF and plays its track", async (t) => {
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  installJftPack(path.join(home, DATA_ID));
  const app = await startApp(t, { dataHome: home });
  const main = await app.windowHandle();
  // The main window hears what the standalone window shows through storage events.
  await app.exec(`window.__syncs = [];
    window.addEventListener("storage", (e) => e.key === "zorvik_standalone_textbook_sync_v1" && window.__syncs.push(JSON.parse(e.newValue)));`);
  const query = "standalone=textbook&examId=jft-basic&docId=jft-irodori-starter-zh&page=2&lang=en&tone=blue";
  assert.deepEqual(await app.invoke("open_textbook_window", { query, title: null }), { ok: true, value: null });
  const handles = await waitFor(async () => {
    const all = await app.windowHandles();
    return all.length === 2 && all;
  }, { timeout: LOADED_MS, what: "the textbook window" });
  await app.switchTo(handles.find((h) => h !== main));

  // Page 2 is drawn: its canvas holds dark pixels of the printed text.
  const drawn = await waitFor(async () => {
    try {
      return await app.exec(`
        const canvas = document.querySelector('.zv-pdf-page[data-page="2"] canvas');
        if (!canvas || !canvas.width) return null;
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let dark = 0;
        for (let i = 0; i < data.length; i += 4) if (data[i] < 80 && data[i + 3] > 200) dark++;
        const field = document.querySelector('input[aria-label="Page number"]');
        return dark > 100 ? { count: document.body.innerText.includes("/ 6"), page: field && field.value } : null;`);
    } catch {
      return null;
    }
  }, { timeout: LOADED_MS, what: "page 2 drawn" });
  assert.deepEqual(drawn, { count: true, page: "2" });

  const label = await waitFor(() => app.exec(`
    const badge = document.querySelector(".zv-track-badge");
    if (!badge) return null;
    badge.click();
    return badge.getAttribute("aria-label");`), { timeout: LOADED_MS, what: "the track badge" });
  assert.equal(label, "Play 01-01 问候");
  const src = await waitFor(() => app.exec(`
    const audio = document.querySelector(".zv-player audio");
    return audio && audio.src.startsWith("blob:") ? audio.src : null;`), { timeout: LOADED_MS, what: "the blob address of the track" });
  assert.match(src, /^blob:/);

  await app.switchTo(main);
  const sync = await waitFor(() => app.exec("return window.__syncs.length ? window.__syncs[window.__syncs.length - 1] : null;"),
    { timeout: LOADED_MS, what: "the sync record in the main window" });
  assert.deepEqual({ examId: sync.examId, docId: sync.docId, page: sync.page }, { examId: "jft-basic", docId: "jft-irodori-starter-zh", page: 2 });
});
