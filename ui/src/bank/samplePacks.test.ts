// The sample packs are content that other tests and the native side build
// on: ids must be unique across banks and every media path must resolve.
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { samplePathResolver } from "../../build-tools/samplePaths";
import { bankOfCategory } from "../catalog";
import { catalogDocsForExam } from "../documents/documentList";
import { loadBuiltInReadings, resetReadingsForTests } from "../readings/readings";
import { resolveSegments } from "../readings/RubyText";
import { SAMPLE_PACKS, readSampleBundle, sampleBankLoader } from "./testPacks";
import type { PackBundle, SourceQuestion } from "./types";

const categories = readdirSync(SAMPLE_PACKS).sort();

function questionsOf(bundle: PackBundle): SourceQuestion[] {
  return [...(bundle.practiceBank?.questions ?? []), ...(bundle.mockPapers ?? []).flatMap((p) => p.bank.questions)];
}

describe("sample packs", () => {
  it("cover seven known categories", () => {
    expect(categories).toEqual(["building", "crop", "foodmfg", "hotel", "jft-basic", "kaigo-ja", "kaigo-skill"]);
    for (const c of categories) expect(bankOfCategory(c), c).toBeDefined();
  });

  it("use each paper id once and each question id for one question only", () => {
    const paperIds = new Set<string>();
    const questions = new Map<string, string>();
    for (const c of categories) {
      const bundle = readSampleBundle(c) as unknown as PackBundle;
      for (const p of bundle.mockPapers ?? []) {
        expect(paperIds.has(p.id), p.id).toBe(false);
        paperIds.add(p.id);
      }
      for (const q of questionsOf(bundle)) {
        const text = JSON.stringify(q);
        const seen = questions.get(q.id);
        // A question may stand in a mock paper and the practice bank, unchanged.
        if (seen !== undefined) expect(seen, q.id).toBe(text);
        questions.set(q.id, text);
      }
    }
    expect(questions.size).toBeGreaterThan(100);
  });

  it("ship every picture and clip they name", () => {
    for (const c of categories) {
      const bundle = readSampleBundle(c) as unknown as PackBundle;
      const folder = join(SAMPLE_PACKS, c);
      for (const q of questionsOf(bundle)) {
        const paths = [
          ...(q.stem?.images ?? []),
          ...q.options.flatMap((o) => o.images ?? []),
          ...(q.stem?.audio ?? []).map((a) => (typeof a === "string" ? (/\.(wav|mp3)$/.test(a) ? a : "") : (a.path ?? ""))),
        ].filter(Boolean);
        for (const p of paths) expect(existsSync(join(folder, p)), `${c}/${p}`).toBe(true);
      }
    }
  });

  it("serve every catalogue document of their exams, and every track of the listening workbook", () => {
    const resolve = samplePathResolver(join(SAMPLE_PACKS, ".."), join(SAMPLE_PACKS, "..", "..", "config", "exam_categories.json"));
    for (const c of categories) {
      const docs = catalogDocsForExam(bankOfCategory(c)!.groupId);
      expect(docs.length, c).toBeGreaterThan(0);
      for (const doc of docs) {
        const file = resolve(doc.url!.replace(/^\/zv-banks\//, ""));
        expect(file, doc.url).toBeDefined();
        expect(readFileSync(file!).subarray(0, 5).toString("latin1"), doc.url).toBe("%PDF-");
      }
    }
    const workbook = catalogDocsForExam("ssw1-agriculture-crop").find((d) => d.id === "agri-listening")!;
    const manifestFile = resolve(workbook.audioOverlay!.manifestUrl.replace(/^\/zv-banks\//, ""));
    const manifest = JSON.parse(readFileSync(manifestFile!, "utf8")) as { tracks: Record<string, { file: string }> };
    const pdf = readFileSync(resolve(workbook.url!.replace(/^\/zv-banks\//, ""))!, "latin1");
    expect(Object.keys(manifest.tracks).length).toBeGreaterThan(0);
    for (const [code, track] of Object.entries(manifest.tracks)) {
      expect(pdf, code).toContain(`(${code}) Tj`);
      expect(resolve(`${workbook.audioOverlay!.baseUrl.replace(/^\/zv-banks\//, "")}/${track.file}`), code).toBeDefined();
    }
  });

  it("never show the reading of the word a reading question asks for", async () => {
    // Readings come from the question, its pack's readings file and the
    // built-in table, as the runner and the review draw them.
    resetReadingsForTests();
    await loadBuiltInReadings();
    const loader = sampleBankLoader();
    const givenAway: string[] = [];
    let readingQuestions = 0;
    for (const c of categories) {
      const bank = await loader.loadBank(c);
      expect(bank, c).toBeDefined();
      const papers = [...bank!.mockPapers, ...(bank!.practicePaper ? [bank!.practicePaper] : [])];
      for (const q of papers.flatMap((p) => p.sections.flatMap((s) => s.questions))) {
        const asked = [...q.text.matchAll(/「([^「」]+)」の読み/g)].map((m) => ({ start: m.index + 1, end: m.index + 1 + m[1]!.length }));
        if (asked.length === 0) continue;
        readingQuestions += 1;
        let at = 0;
        for (const part of resolveSegments(q.text, q.ruby?.stem, true) ?? []) {
          const base = typeof part === "string" ? part : part[0];
          if (typeof part !== "string" && asked.some((w) => at < w.end && at + base.length > w.start)) givenAway.push(`${q.id}: ${part[0]} (${part[1]})`);
          at += base.length;
        }
      }
    }
    expect(readingQuestions).toBeGreaterThanOrEqual(4);
    expect(givenAway).toEqual([]);
  });
});
