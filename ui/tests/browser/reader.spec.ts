// The textbook reader against documents that arrive late or change under it
// (a standalone window whose locale catalogue answers after the reader is up,
// and the sync record it writes meanwhile) and the ways into it (the review
// of a wrong answer).
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { chime } from "../../../samples/tools/media.mjs";
import { makePdf, type PdfText } from "../../../samples/tools/pdf.mjs";
import { openApp, openSavedQuestionReview, SAMPLE_PACKS_DIR, startHarness, STORAGE_KEYS, type AppHandle, type Harness } from "./harness";

let h: Harness;
let banks: string;
let assets: string;

function pages(title: string, count: number): PdfText[][] {
  return Array.from({ length: count }, (_, i) => [
    { x: 56, y: 764, size: 26, text: `${title} - page ${i + 1}` },
    { x: 56, y: 60, size: 11, text: `${i + 1} / ${count}` },
  ]);
}

beforeAll(async () => {
  banks = mkdtempSync(join(tmpdir(), "zv-reader-banks-"));
  assets = mkdtempSync(join(tmpdir(), "zv-reader-assets-"));
  const jft = join(banks, "jft-basic");
  mkdirSync(join(jft, "textbooks"), { recursive: true });
  mkdirSync(join(jft, "i18n", "en"), { recursive: true });
  // A track code in the middle of a line of Helvetica 16 at (90, 600), and
  // the book's manifest in its plain several-book form.
  const starter = pages("Starter", 2);
  starter[0]!.push({ x: 90, y: 600, size: 16, text: "Listen to 03-12 now" });
  writeFileSync(join(jft, "textbooks", "irodori-starter-zh.pdf"), makePdf(starter));
  mkdirSync(join(jft, "irodori-audio", "X"), { recursive: true });
  writeFileSync(join(jft, "irodori-audio", "manifest.json"), JSON.stringify({ X: { "03-12": { file: "03-12.wav", labelZh: "问路", labelJa: "道を聞く" } } }));
  writeFileSync(join(jft, "irodori-audio", "X", "03-12.wav"), chime(6, 440));
  writeFileSync(
    join(jft, "i18n", "en", "companion-textbooks.json"),
    JSON.stringify({ schemaVersion: 1, books: [{ id: "words", title: { en: "Word book" }, entries: [{ id: "w1", term: "駅", meaning: { en: "station" } }] }] }),
  );
  // The sample hotel exam, its second question citing page 3 of the English textbook.
  const hotel = join(banks, "hotel");
  mkdirSync(join(hotel, "textbooks"), { recursive: true });
  const bundle = JSON.parse(readFileSync(join(SAMPLE_PACKS_DIR, "hotel", "bundle.json"), "utf8"));
  const cited = bundle.practiceBank.questions.find((q: { id: string }) => q.id === "zv-hotel-q002");
  cited.textbook_mapping = { references: [{ title: "Hotel textbook", language: "en", pdf_file_name: "hotel-en.pdf", pdf_page: 3 }] };
  writeFileSync(join(hotel, "bundle.json"), JSON.stringify(bundle));
  writeFileSync(join(hotel, "questionReadings.json"), readFileSync(join(SAMPLE_PACKS_DIR, "hotel", "questionReadings.json")));
  writeFileSync(join(hotel, "textbooks", "hotel-ja.pdf"), makePdf(pages("Hotel ja", 4)));
  writeFileSync(join(hotel, "textbooks", "hotel-en.pdf"), makePdf(pages("Hotel en", 4)));
  mkdirSync(join(assets, "official"), { recursive: true });
  writeFileSync(join(assets, "official", "guide.pdf"), makePdf(pages("Official guide", 5)));
  h = await startHarness({ banks });
});

afterAll(async () => {
  await h?.close();
  rmSync(banks, { recursive: true, force: true });
  rmSync(assets, { recursive: true, force: true });
});

/** Records every value the page writes under the sync key, before the page's own script runs. */
async function recordSyncWrites(page: AppHandle["page"]): Promise<void> {
  await page.addInitScript((key) => {
    const writes: string[] = [];
    (window as unknown as { __syncWrites: string[] }).__syncWrites = writes;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (this: Storage, k: string, v: string) {
      if (k === key) writes.push(v);
      return setItem.call(this, k, v);
    };
  }, STORAGE_KEYS.textbookSync);
}

async function syncWrites(app: AppHandle): Promise<{ docId: string; page: number }[]> {
  const raw = await app.page.evaluate(() => (window as unknown as { __syncWrites: string[] }).__syncWrites);
  return raw.map((v) => JSON.parse(v) as { docId: string; page: number });
}

/** A locale catalogue that answers only when the test lets it. */
function lateCatalog(entries: unknown[]): { handler: () => Promise<unknown>; answer: () => void } {
  let answer = () => undefined as void;
  const ready = new Promise<void>((ok) => (answer = ok));
  return { handler: () => ready.then(() => entries), answer };
}

describe("standalone window with a late catalogue", () => {
  it.each([
    {
      name: "an official PDF",
      docId: "official:vi:guide.pdf",
      entries: [{ examId: "jft-basic", locale: "vi", version: "1", officialPdfs: ["guide.pdf"], hasCompanionTextbook: false }],
      shown: async (app: AppHandle) => app.page.getByText("/ 5").waitFor(),
      page: 3,
    },
    {
      name: "a companion book",
      docId: "companion:words",
      entries: [{ examId: "jft-basic", locale: "en", version: "1", officialPdfs: [], hasCompanionTextbook: true }],
      shown: async (app: AppHandle) => app.page.getByText("station").waitFor(),
      page: 1,
    },
  ])("waits for $name instead of showing and reporting the first book", async ({ docId, entries, shown, page }) => {
    const catalog = lateCatalog(entries);
    const app = await openApp(h, {
      path: `/index.html?standalone=textbook&examId=jft-basic&docId=${encodeURIComponent(docId)}&page=${page}&lang=en&tone=blue`,
      shell: {
        handlers: {
          get_locale_catalog: catalog.handler,
          ensure_official_pdf: () => "/zv-assets/official/guide.pdf",
          ensure_locale_pack: () => ({ version: "1", tier: "full", overlayUrl: "", companionUrl: "/zv-banks/jft-basic/i18n/en/companion-textbooks.json" }),
        },
      },
      banks,
      assets,
      beforeLoad: recordSyncWrites,
    });
    const reader = app.page.getByTestId("textbook-reader");
    await reader.waitFor();
    await app.page.getByRole("status").getByText("Loading textbook...").waitFor();
    expect(await reader.getAttribute("data-doc-id")).toBe("");
    expect(await app.page.locator(".zv-pdf-page canvas").count()).toBe(0);

    catalog.answer();
    await expect.poll(() => reader.getAttribute("data-doc-id")).toBe(docId);
    await shown(app);
    if (page > 1) await expect.poll(() => app.page.getByRole("textbox", { name: "Page number" }).inputValue()).toBe(String(page));
    await expect.poll(() => syncWrites(app)).not.toEqual([]);
    const writes = await syncWrites(app);
    expect(writes.map((w) => w.docId)).toEqual(writes.map(() => docId));
    expect(writes.at(-1)).toMatchObject({ docId, page });
    expect(app.errors).toEqual([]);
    await app.close();
  });
});

/** Practice answers of the sample hotel exam: the second question answered wrong twice. */
function wrongAnswerRecord() {
  const evidence = [
    { questionId: "zv-hotel-q001", value: 0, correct: true, mode: "practice", runId: 1, sequence: 1 },
    { questionId: "zv-hotel-q002", value: 3, correct: false, mode: "practice", runId: 1, sequence: 2 },
  ];
  return { evidence, attempts: [], favorites: [], reviewed: [], resetAt: {}, lastPracticePos: { hotel: "zv-hotel-q002" }, practiceSpeedByExam: {}, abandonedMockIds: [], sequence: 2 };
}

describe("review of a wrong answer", () => {
  it("opens the textbook at the page its reference cites", async () => {
    const app = await openApp(h, { storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" }, [STORAGE_KEYS.progress]: wrongAnswerRecord() } } });
    await openSavedQuestionReview(app.page, "hotel", "hotel");

    await app.page.getByRole("button", { name: "Open p.3" }).click();
    const reader = app.page.getByTestId("textbook-reader");
    await expect.poll(() => reader.getAttribute("data-doc-id")).toBe("hotel-en");
    await app.page.getByText("/ 4").waitFor();
    await expect.poll(() => app.page.getByRole("textbox", { name: "Page number" }).inputValue()).toBe("3");
    await app.page.locator('.zv-pdf-page[data-page="3"] canvas').waitFor();
    await app.screenshot("review-textbook-en");
    await reader.getByRole("button", { name: "Close" }).click();
    await reader.waitFor({ state: "detached" });

    // The footer button opens the cited page too; the review stays underneath.
    await app.page.getByRole("button", { name: "Open linked page" }).click();
    await expect.poll(() => reader.getAttribute("data-doc-id")).toBe("hotel-en");
    await expect.poll(() => app.page.getByRole("textbox", { name: "Page number" }).inputValue()).toBe("3");
    await reader.getByRole("button", { name: "Close" }).click();
    await app.page.getByTestId("review-screen").waitFor();
    await app.close();
  });
});

/** Where the badge of a code sits on its page, in page units (the page is 595 wide). */
async function badgeInPageUnits(app: AppHandle, name: string): Promise<{ left: number; top: number; size: number }> {
  const badge = app.page.getByRole("button", { name });
  await badge.waitFor();
  return badge.evaluate((el) => {
    const page = el.closest(".zv-pdf-page")!.getBoundingClientRect();
    const box = el.getBoundingClientRect();
    const unit = 595 / page.width;
    return { left: (box.left - page.left) * unit, top: (box.top - page.top) * unit, size: box.width * unit };
  });
}

describe("track badges", () => {
  // "Listen to 03-12 now" is 139.632 units wide in Helvetica 16 and the code
  // starts at character 10 of 19: the badge centre lies 1.432 font sizes left
  // of 90 + 139.632 * 10 / 19 and 0.37 above the baseline (842 - 600), and
  // the badge is 1.98 font sizes across.
  const want = { left: 90 + (139.632 * 10) / 19 - 1.432 * 16 - 0.99 * 16, top: 842 - 600 - 0.37 * 16 - 0.99 * 16, size: 1.98 * 16 };
  const path = "/index.html?standalone=textbook&examId=jft-basic&docId=jft-irodori-starter-zh&page=1&lang=en&tone=blue";

  it.each([
    { name: "a wide window", viewport: { width: 1280, height: 800 }, spread: false },
    { name: "a narrow window", viewport: { width: 560, height: 700 }, spread: false },
    { name: "a two-page spread", viewport: { width: 1280, height: 800 }, spread: true },
  ])("sit on a code in the middle of a line in $name", async ({ viewport, spread }) => {
    const app = await openApp(h, { path, viewport });
    const name = "Play 03-12 问路";
    if (spread) {
      await app.page.getByRole("button", { name }).waitFor();
      await app.page.getByRole("button", { name: "Two-page spread" }).click();
      await app.page.getByText("– 2").waitFor();
      await app.page.locator('.zv-pdf-page[data-page="2"] canvas').waitFor();
    }
    const got = await badgeInPageUnits(app, name);
    expect(got.left).toBeCloseTo(want.left, 0);
    expect(got.top).toBeCloseTo(want.top, 0);
    expect(got.size).toBeCloseTo(want.size, 0);
    expect(await app.page.locator(".zv-pdf-page").first().evaluate((el) => el.getBoundingClientRect().width)).toBeGreaterThan(0);
    await app.screenshot(`textbook-badge-${viewport.width}${spread ? "-spread" : ""}`);
    await app.close();
  });
});

describe("switching the language while reading", () => {
  it("keeps an official PDF open at its page and fetches nothing again", async () => {
    const app = await openApp(h, {
      path: `/index.html?standalone=textbook&examId=jft-basic&docId=${encodeURIComponent("official:vi:guide.pdf")}&page=3&lang=en&tone=blue`,
      shell: {
        handlers: {
          get_locale_catalog: () => [{ examId: "jft-basic", locale: "vi", version: "1", officialPdfs: ["guide.pdf"], hasCompanionTextbook: false }],
          ensure_official_pdf: () => "/zv-assets/official/guide.pdf",
        },
      },
      banks,
      assets,
    });
    const pdfLoads: string[] = [];
    app.page.on("request", (request) => {
      if (request.url().endsWith("/guide.pdf")) pdfLoads.push(request.url());
    });
    const field = app.page.locator(".zv-reader-page-label input");
    await app.page.getByText("/ 5").waitFor();
    await expect.poll(() => field.inputValue()).toBe("3");
    await app.page.locator('.zv-pdf-page[data-page="3"] canvas').waitFor();
    const canvas = await app.page.locator('.zv-pdf-page[data-page="3"] canvas').elementHandle();
    const loadsBefore = pdfLoads.length;

    await app.page.getByRole("button", { name: "App language" }).click();
    await app.page.getByRole("option", { name: "日本語" }).click();
    // The interface is Japanese now, the picker's own name included.
    await app.page.getByRole("button", { name: "表示言語" }).getByText("日本語").waitFor();
    expect(await field.inputValue()).toBe("3");
    // A turn of the page after the switch: anything the switch had started
    // (a fetch, a new viewer back on page 1) shows by then.
    await app.page.getByRole("button", { name: "次へ" }).click();
    await expect.poll(() => field.inputValue()).toBe("4");
    await app.page.locator('.zv-pdf-page[data-page="4"] canvas').waitFor();
    expect(await app.page.getByTestId("textbook-reader").getAttribute("data-doc-id")).toBe("official:vi:guide.pdf");
    expect(app.shell!.calls("ensure_official_pdf")).toHaveLength(1);
    expect(pdfLoads.length).toBe(loadsBefore);
    // The same canvas is still on the page: the viewer was not mounted anew.
    expect(await canvas!.evaluate((el) => el.isConnected)).toBe(true);
    expect(app.errors).toEqual([]);
    await app.close();
  });
});

describe("the reader over the main window", () => {
  it("scales its box with the stage and fills the whole window in fullscreen", async () => {
    // A window wider than the stage's shape: the stage leaves dark bands left and right.
    const app = await openApp(h, { viewport: { width: 1600, height: 900 }, storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" }, [STORAGE_KEYS.progress]: wrongAnswerRecord() } } });
    await openSavedQuestionReview(app.page, "hotel", "hotel");
    await app.page.getByRole("button", { name: "Open p.3" }).click();
    const reader = app.page.getByTestId("textbook-reader");
    await app.page.locator('.zv-pdf-page[data-page="3"] canvas').waitFor();
    const scale = Math.min(1600 / 1280, 900 / 800);
    const box = await reader.boundingBox();
    expect(box!.width).toBeCloseTo(860 * scale, 0);
    expect(box!.height).toBeCloseTo(688 * scale, 0);
    expect(box!.x + box!.width / 2).toBeCloseTo(800, 0);

    await reader.getByRole("button", { name: "Fullscreen" }).click();
    await expect.poll(async () => (await reader.boundingBox())!.width).toBeCloseTo(1600 - 24, 0);
    const full = await reader.boundingBox();
    expect(full!.height).toBeCloseTo(900 - 24, 0);
    expect([full!.x, full!.y]).toEqual([12, 12]);
    await expect.poll(() => app.page.getByRole("textbox", { name: "Page number" }).inputValue()).toBe("3");
    await app.page.locator('.zv-pdf-page[data-page="3"] canvas').waitFor();
    await app.screenshot("textbook-in-page-fullscreen");

    await app.page.keyboard.press("Escape");
    await expect.poll(async () => (await reader.boundingBox())!.width).toBeCloseTo(860 * scale, 0);
    await app.close();
  });
});

describe("the audio bar in the shell", () => {
  it("downloads the page's first track only when it is played", async () => {
    const app = await openApp(h, {
      path: "/index.html?standalone=textbook&examId=jft-basic&docId=jft-irodori-starter-zh&page=1&lang=en&tone=blue",
      shell: {},
      banks,
    });
    const trackLoads: string[] = [];
    app.page.on("request", (request) => {
      if (request.url().endsWith("/03-12.wav")) trackLoads.push(request.url());
    });
    await app.page.getByText("Audio on this page").waitFor();
    await app.page.locator(".zv-reader-player-row").getByText("--:--").waitFor();
    expect(trackLoads).toEqual([]);
    await app.page.locator(".zv-reader-player-row").getByRole("button", { name: "Play", exact: true }).click();
    await expect.poll(() => app.page.evaluate(() => {
      const audio = document.querySelector<HTMLAudioElement>(".zv-player audio");
      return audio ? { blob: audio.src.startsWith("blob:"), playing: !audio.paused && audio.currentTime > 0 } : undefined;
    }), { timeout: 10_000 }).toEqual({ blob: true, playing: true });
    expect(trackLoads).toHaveLength(1);
    await app.page.locator(".zv-reader-player-row").getByText("00:06").waitFor();
    await app.close();
  });
});
