import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, readLocalStorage, startHarness, STORAGE_KEYS, type Harness } from "./harness";
import { chime } from "../../../samples/tools/media.mjs";
import { makePdf, type PdfText } from "../../../samples/tools/pdf.mjs";

let h: Harness;
let banks: string;

function bookPages(title: string, count: number, codes: Record<number, string[]>): PdfText[][] {
  return Array.from({ length: count }, (_, i) => {
    const page = i + 1;
    const texts: PdfText[] = [
      { x: 56, y: 764, size: 26, text: `${title} - page ${page}` },
      { x: 56, y: 690, size: 14, text: "Lesson text for the reader tests, drawn in a standard font." },
      { x: 56, y: 60, size: 11, text: `${page} / ${count}` },
    ];
    (codes[page] ?? []).forEach((code, k) => texts.push({ x: 90, y: 600 - k * 60, size: 16, text: `${code}  Listen and repeat` }));
    return texts;
  });
}

beforeAll(async () => {
  banks = mkdtempSync(join(tmpdir(), "zv-textbooks-"));
  const jft = join(banks, "jft-basic");
  mkdirSync(join(jft, "textbooks"), { recursive: true });
  mkdirSync(join(jft, "irodori-audio", "X"), { recursive: true });
  writeFileSync(join(jft, "textbooks", "irodori-starter-zh.pdf"), makePdf(bookPages("Starter", 6, { 1: ["01-01", "01-02"], 2: ["02-01"] })));
  writeFileSync(join(jft, "textbooks", "irodori-elementary01-zh.pdf"), makePdf(bookPages("Elementary", 4, {})));
  writeFileSync(
    join(jft, "irodori-audio", "manifest.json"),
    JSON.stringify({
      X: {
        tracks: {
          "01-01": { file: "01-01.wav", labelZh: "问候", labelJa: "あいさつ" },
          "01-02": { file: "01-02.wav", labelZh: "自我介绍", labelJa: "自己紹介" },
          "02-01": { file: "02-01.wav", labelZh: "购物", labelJa: "買い物" },
        },
      },
    }),
  );
  for (const code of ["01-01", "01-02", "02-01"]) writeFileSync(join(jft, "irodori-audio", "X", `${code}.wav`), chime(4, 440));
  h = await startHarness({ banks });
});

afterAll(async () => {
  await h?.close();
  rmSync(banks, { recursive: true, force: true });
});

const starter = "/index.html?standalone=textbook&examId=jft-basic&docId=jft-irodori-starter-zh&page=2&lang=en&tone=blue";

describe("standalone textbook window", () => {
  it("opens the document of its query and turns pages", async () => {
    const app = await openApp(h, { path: starter });
    const reader = app.page.getByTestId("textbook-reader");
    await reader.waitFor();
    expect(await reader.getAttribute("data-doc-id")).toBe("jft-irodori-starter-zh");
    await app.page.getByText("/ 6").waitFor();
    const field = app.page.getByRole("textbox", { name: "Page number" });
    expect(await field.inputValue()).toBe("2");
    await app.page.locator('.zv-pdf-page[data-page="2"] canvas').waitFor();
    await app.page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => field.inputValue()).toBe("3");
    await field.fill("5");
    await app.page.getByRole("button", { name: "Go" }).click();
    await expect.poll(() => field.inputValue()).toBe("5");
    await field.fill("abc");
    await app.page.getByRole("button", { name: "Go" }).click();
    await expect.poll(() => field.inputValue()).toBe("1");
    expect(await readLocalStorage(app.page, STORAGE_KEYS.textbookSync)).toMatchObject({ examId: "jft-basic", docId: "jft-irodori-starter-zh", page: 1 });
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("shows two-page spreads and badges for the track codes", async () => {
    const app = await openApp(h, { path: starter.replace("page=2", "page=1") });
    await app.page.getByRole("button", { name: "Play 01-01 问候" }).waitFor();
    await app.page.getByRole("button", { name: "Play 01-02 自我介绍" }).waitFor();
    await app.page.getByText("Audio on this page").waitFor();
    await app.screenshot("textbook-standalone-en");
    await app.page.getByRole("button", { name: "Two-page spread" }).click();
    await app.page.getByText("– 2").waitFor();
    await app.page.locator('.zv-pdf-page[data-page="2"] canvas').waitFor();
    await app.page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => app.page.getByRole("textbox", { name: "Page number" }).inputValue()).toBe("3");
    await app.page.getByText("– 4").waitFor();
    await app.screenshot("textbook-spread-en");
    // The wheel turns one spread per turn; a flick moves nothing.
    const field = app.page.getByRole("textbox", { name: "Page number" });
    await app.page.mouse.move(640, 400);
    await app.page.mouse.wheel(0, 2);
    await app.page.waitForTimeout(400);
    expect(await field.inputValue()).toBe("3");
    await app.page.mouse.wheel(0, 120);
    await app.page.mouse.wheel(0, 120);
    await expect.poll(() => field.inputValue()).toBe("5");
    await app.page.waitForTimeout(600);
    expect(await field.inputValue()).toBe("5");
    await app.page.mouse.wheel(0, -120);
    await expect.poll(() => field.inputValue()).toBe("3");
    await app.close();
  });

  it("plays a track from its badge through the playable address", async () => {
    const app = await openApp(h, { path: starter.replace("page=2", "page=1").replace("lang=en", "lang=zh") });
    const badge = app.page.getByRole("button", { name: "播放 01-02 自我介绍" });
    await badge.click();
    await expect.poll(() => app.page.evaluate(() => {
      const audio = document.querySelector<HTMLAudioElement>(".zv-player audio");
      return audio ? { src: new URL(audio.src).pathname, playing: !audio.paused && audio.currentTime > 0 } : undefined;
    }), { timeout: 10_000 }).toEqual({ src: "/zv-banks/jft-basic/irodori-audio/X/01-02.wav", playing: true });
    await app.page.getByRole("button", { name: "暂停" }).first().waitFor();
    await app.page.getByText("00:04", { exact: false }).first().waitFor();
    await app.screenshot("textbook-standalone-zh");
    // Another track while one plays starts the new file from its beginning.
    await app.page.getByRole("button", { name: "播放 01-01 问候" }).click();
    await expect.poll(() => app.page.evaluate(() => {
      const audio = document.querySelector<HTMLAudioElement>(".zv-player audio");
      return audio ? { src: new URL(audio.src).pathname, playing: !audio.paused && audio.currentTime > 0 } : undefined;
    }), { timeout: 10_000 }).toEqual({ src: "/zv-banks/jft-basic/irodori-audio/X/01-01.wav", playing: true });
    await app.close();
  });

  it("shows its notice without a known exam", async () => {
    const app = await openApp(h, { path: "/index.html?standalone=textbook&lang=en" });
    await app.page.getByRole("button", { name: "Exit fullscreen" }).waitFor();
    expect(await app.page.getByTestId("zv-stage").count()).toBe(0);
    await app.close();
  });
});

describe("standalone textbook window in the shell", () => {
  it("follows a textbook-window-navigate event to a fresh reader", async () => {
    const app = await openApp(h, { path: starter, shell: {}, banks });
    const reader = app.page.getByTestId("textbook-reader");
    await app.page.getByText("/ 6").waitFor();
    await expect.poll(() => app.shell!.listening()).toContain("textbook-window-navigate");
    await app.shell!.emit("textbook-window-navigate", "standalone=textbook&examId=jft-basic&docId=jft-irodori-e1-zh&page=3&lang=zh&tone=green");
    await expect.poll(() => reader.getAttribute("data-doc-id")).toBe("jft-irodori-e1-zh");
    await app.page.getByText("/ 4").waitFor();
    await expect.poll(() => app.page.getByRole("textbox", { name: "输入页码" }).inputValue()).toBe("3");
    await app.shell!.emit("textbook-window-navigate", "");
    await app.page.getByRole("button", { name: "关闭" }).click();
    await expect.poll(() => app.shell!.calls("close_textbook_window")).toHaveLength(1);
    expect(app.shell!.calls("get_window_fullscreen").length).toBeGreaterThan(0);
    await app.close();
  });
});
