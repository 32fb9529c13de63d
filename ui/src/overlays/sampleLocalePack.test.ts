// The sample Vietnamese locale pack (samples/locale-packs/crop/vi) is what the
// application shows when a learner switches to Vietnamese: the page must
// accept every overlay entry against the crop sample, by the bank check and
// the per-question check alike, and read its glossary.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { normalizeQuestion } from "../bank/normalize";
import { SAMPLE_PACKS, readSampleBundle } from "../bank/testPacks";
import type { PackBundle, SourceQuestion } from "../bank/types";
import { parseCompanionTextbooks } from "../documents/companionTextbooks";
import { parseLocaleOverlay } from "./overlayFile";
import { questionHashSource, rawHashSource, verifyOverlayEntry } from "./sourceHash";

const localeDir = join(SAMPLE_PACKS, "..", "locale-packs", "crop", "vi");
const readJson = (name: string) => JSON.parse(readFileSync(join(localeDir, name), "utf8")) as unknown;

describe("sample Vietnamese locale pack of the crop exam", () => {
  it("translates every crop question with an entry both checks accept", async () => {
    const bundle = readSampleBundle("crop") as unknown as PackBundle;
    const questions = new Map<string, SourceQuestion>();
    for (const q of [...(bundle.practiceBank?.questions ?? []), ...(bundle.mockPapers ?? []).flatMap((p) => p.bank.questions)]) questions.set(q.id, q);
    const overlay = parseLocaleOverlay(readJson("overlay.json"), "ssw1-agriculture-crop", "vi");
    expect(overlay).toBeDefined();
    expect([...overlay!.questions.keys()].sort()).toEqual([...questions.keys()].sort());
    for (const [id, source] of questions) {
      const entry = overlay!.questions.get(id)!;
      expect(entry.stem, id).toBeTruthy();
      expect(await verifyOverlayEntry(rawHashSource(source), entry), id).toBe(entry);
      const shown = normalizeQuestion(source, { mediaBase: "/zv-banks/crop" });
      expect(await verifyOverlayEntry(questionHashSource(shown), entry), id).toBe(entry);
    }
  });

  it("carries a glossary the reader can list", () => {
    const books = parseCompanionTextbooks(readJson("companion-textbooks.json"), "vi");
    expect(books).toHaveLength(1);
    expect(books[0]!.entries.length).toBeGreaterThanOrEqual(10);
    expect(books[0]!.entries.every((e) => e.meaning && e.categoryTitle)).toBe(true);
  });
});
