// The sample Vietnamese locale pack of the crop exam (samples/locale-packs)
// as a learner sees it: practice in Vietnamese shows the overlay's
// translation of the question and its explanation, and the reader offers
// the pack's glossary and the catalogue's official PDF.
import { mkdtempSync, readFileSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { SAMPLE_PACKS_DIR, openApp, startHarness, type Harness } from "./harness";

const LOCALE_PACK = join(SAMPLE_PACKS_DIR, "..", "locale-packs", "crop", "vi");
const CATALOG = JSON.parse(readFileSync(join(SAMPLE_PACKS_DIR, "..", "catalog", "locales.json"), "utf8")) as { items: unknown[] };
const overlay = JSON.parse(readFileSync(join(LOCALE_PACK, "overlay.json"), "utf8")) as {
  questions: Record<string, { stem: string; options?: Record<string, string>; explanation: { overall: string } }>;
};
const bundle = JSON.parse(readFileSync(join(SAMPLE_PACKS_DIR, "crop", "bundle.json"), "utf8")) as { practiceBank: { questions: { id: string; options: { id: string }[] }[] } };
const first = bundle.practiceBank.questions[0]!;
const entry = overlay.questions[first.id]!;

let h: Harness;
let banks: string;
beforeAll(async () => {
  banks = mkdtempSync(join(tmpdir(), "zv-sample-locale-"));
  symlinkSync(join(SAMPLE_PACKS_DIR, "crop"), join(banks, "crop"));
  // The textbooks of crop are asked for under their area, as the application serves them.
  symlinkSync(join(SAMPLE_PACKS_DIR, "crop"), join(banks, "agri"));
  symlinkSync(LOCALE_PACK, join(banks, "crop-vi"));
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  rmSync(banks, { recursive: true, force: true });
});

const shell = {
  handlers: {
    get_pack_state: () => ({ installedPacks: { crop: { tier: "full" } }, availableUpdates: [] }),
    ensure_exam_pack: () => ({ examId: "ssw1-agriculture-crop", categoryId: "crop", tier: "full", version: "1.0.0", downloaded: false, updateDiff: null }),
    get_locale_catalog: () => CATALOG,
    ensure_locale_pack: () => ({
      version: "1.0.0",
      tier: "full",
      overlayUrl: "/zv-banks/crop-vi/overlay.json?v=sample",
      companionUrl: "/zv-banks/crop-vi/companion-textbooks.json?v=sample",
    }),
    ensure_locale_font: () => null,
    ensure_official_pdf: (args: unknown) => {
      const { examId, locale, filename } = args as { examId: string; locale: string; filename: string };
      return `/zv-assets/official-pdfs/${examId}/${locale}/${filename}`;
    },
  },
};

describe("sample Vietnamese locale pack", () => {
  it("shows the crop practice question and its explanation in Vietnamese", async () => {
    const app = await openApp(h, { storage: { local: { zorvik_user_prefs_v1: { appLocale: "vi" } } }, shell, banks, assets: join(SAMPLE_PACKS_DIR, "..", "public-assets") });
    await app.page.getByTestId("home-practice").click();
    await app.page.getByTestId("industry-agri").click();
    await app.page.getByTestId("exam-crop").click();
    await app.page.getByTestId("practice-start").first().click();
    await app.page.getByTestId("question-runner").waitFor();
    const translation = app.page.locator(".zv-runner-translation-body");
    await translation.getByText(entry.stem).waitFor();
    for (const option of first.options) await translation.getByText(entry.options![option.id]!).waitFor();
    await app.screenshot("sample-locale-vi-practice");
    await app.page.getByRole("radio").first().click();
    await app.page.getByTestId("runner-submit").click();
    await app.page.getByText(entry.explanation.overall).waitFor();
    await app.page.locator(".zv-runner-content").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
    await app.screenshot("sample-locale-vi-explained");

    // The reader lists the pack's glossary and the catalogue's official PDF beside the textbooks.
    await app.page.getByRole("button", { name: "Mở trang liên quan" }).click();
    const reader = app.page.getByTestId("textbook-reader");
    await reader.waitFor();
    await reader.locator(".zv-picker-button").first().click();
    const list = reader.locator(".zv-picker-list").first();
    await list.getByText("Từ vựng nông nghiệp trồng trọt (mẫu)").waitFor();
    await list.getByText("Hướng dẫn kỳ thi nông nghiệp trồng trọt (mẫu)").click();
    await app.page.waitForTimeout(1500);
    await app.screenshot("sample-locale-vi-official-pdf");
    await reader.locator(".zv-picker-button").first().click();
    await reader.locator(".zv-picker-list").first().getByText("Từ vựng nông nghiệp trồng trọt (mẫu)").click();
    await reader.getByText("phân ủ, phân hữu cơ").waitFor();
    await app.screenshot("sample-locale-vi-glossary");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
