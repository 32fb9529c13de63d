// Test support: serves the sample packs (samples/packs/) and in-memory
// overrides as fetch responses, the way the content scheme answers them.
import { readFileSync, existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { BANK_CATALOG, EXAM_CATALOG, bankOfCategory } from "../catalog";
import { createBankLoader, type BankLoader } from "./loader";

// Tests run with ui/ (npm test) or the repository root as the working directory.
export const SAMPLE_PACKS = [resolve(process.cwd(), "..", "samples", "packs"), resolve(process.cwd(), "samples", "packs")].find((dir) =>
  existsSync(dir),
) ?? resolve(process.cwd(), "..", "samples", "packs");

export interface Served {
  status?: number;
  body?: unknown;
  contentType?: string;
}

export function readSampleBundle(categoryId: string): Record<string, unknown> {
  return JSON.parse(readFileSync(join(SAMPLE_PACKS, categoryId, "bundle.json"), "utf8")) as Record<string, unknown>;
}

/** A fetch over "/zv-banks/<path>" answering overrides first, then sample files, else 404. */
export function packFetch(overrides: Record<string, Served> = {}, calls: string[] = []) {
  return async (url: string): Promise<Response> => {
    calls.push(url);
    const o = overrides[url];
    if (o) {
      const text = typeof o.body === "string" ? o.body : JSON.stringify(o.body ?? null);
      return new Response(text, { status: o.status ?? 200, headers: { "content-type": o.contentType ?? "application/json" } });
    }
    const path = url.replace(/^\/zv-banks\//, "");
    const file = join(SAMPLE_PACKS, path);
    if (!url.startsWith("/zv-banks/") || path.includes("..") || !existsSync(file)) {
      return new Response("not found", { status: 404, headers: { "content-type": "text/plain" } });
    }
    return new Response(readFileSync(file), { status: 200, headers: { "content-type": "application/json" } });
  };
}

/** A bank loader over the sample packs, as the page loads installed packs. */
export function sampleBankLoader(): BankLoader {
  return createBankLoader({
    fetch: packFetch(),
    toSchemeUrl: (p) => p,
    bankOf: bankOfCategory,
    examOf: (id) => EXAM_CATALOG[id],
    bankOrder: BANK_CATALOG.map((b) => b.categoryId),
    logError: () => undefined,
  });
}
