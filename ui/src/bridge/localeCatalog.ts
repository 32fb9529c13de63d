// Normalises the locale catalogue as the server sent it (a list, or an object
// holding the list under one of four keys, in camel or snake case) into the
// entries the page reads. Entries with an unknown locale or without an exam
// id or version are dropped; unsafe PDF file names are dropped.
import { isUiLanguage } from "../locale/uiLanguages";
import type { LocaleCatalogEntry, OfficialPdfRef } from "./types";

const LIST_KEYS = ["items", "releases", "entries", "locales"] as const;

function catalogList(raw: unknown): unknown[] {
  if (Array.isArray(raw)) return raw;
  if (raw && typeof raw === "object") {
    for (const key of LIST_KEYS) {
      const value = (raw as Record<string, unknown>)[key];
      if (Array.isArray(value)) return value;
    }
  }
  return [];
}

/** A bare PDF file name: ends in ".pdf", no path, query or escape characters. */
export function isSafePdfFilename(name: unknown): name is string {
  if (typeof name !== "string" || !name.endsWith(".pdf")) return false;
  if (/[\\/:?%#]/.test(name)) return false;
  return !name.includes("..");
}

function officialPdf(item: unknown): OfficialPdfRef | undefined {
  if (typeof item === "string") return isSafePdfFilename(item) ? { filename: item } : undefined;
  if (!item || typeof item !== "object") return undefined;
  const record = item as Record<string, unknown>;
  if (!isSafePdfFilename(record.filename)) return undefined;
  const ref: OfficialPdfRef = { filename: record.filename };
  if (typeof record.title === "string") ref.title = record.title;
  if (typeof record.groupId === "string") ref.groupId = record.groupId;
  return ref;
}

export function normalizeLocaleCatalog(raw: unknown): LocaleCatalogEntry[] {
  const entries: LocaleCatalogEntry[] = [];
  for (const item of catalogList(raw)) {
    if (!item || typeof item !== "object") continue;
    const r = item as Record<string, unknown>;
    const examId = typeof r.examId === "string" ? r.examId : r.exam_id;
    if (typeof examId !== "string" || !isUiLanguage(r.locale) || typeof r.version !== "string") continue;
    const pdfs = Array.isArray(r.officialPdfs) ? r.officialPdfs : Array.isArray(r.official_pdfs) ? r.official_pdfs : [];
    const companion = "hasCompanionTextbook" in r ? r.hasCompanionTextbook : r.has_companion_textbook;
    entries.push({
      examId,
      locale: r.locale,
      version: r.version,
      officialPdfs: pdfs.map(officialPdf).filter((p): p is OfficialPdfRef => p !== undefined),
      hasCompanionTextbook: companion === true,
    });
  }
  return entries;
}
