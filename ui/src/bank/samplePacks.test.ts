// The sample packs are content that other tests and the native side build
// on: ids must be unique across banks and every media path must resolve.
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { bankOfCategory } from "../catalog";
import { SAMPLE_PACKS, readSampleBundle } from "./testPacks";
import type { PackBundle, SourceQuestion } from "./types";

const categories = readdirSync(SAMPLE_PACKS).sort();

function questionsOf(bundle: PackBundle): SourceQuestion[] {
  return [...(bundle.practiceBank?.questions ?? []), ...(bundle.mockPapers ?? []).flatMap((p) => p.bank.questions)];
}

describe("sample packs", () => {
  it("cover six known categories", () => {
    expect(categories).toEqual(["crop", "foodmfg", "hotel", "jft-basic", "kaigo-ja", "kaigo-skill"]);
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
          ...(q.stem?.audio ?? []).map((a) => (typeof a === "string" ? (a.endsWith(".wav") ? a : "") : (a.path ?? ""))),
        ].filter(Boolean);
        for (const p of paths) expect(existsSync(join(folder, p)), `${c}/${p}`).toBe(true);
      }
    }
  });
});
