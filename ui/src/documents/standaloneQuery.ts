// The standalone textbook window's query and the record by which it tells the
// main window which document and page it shows.
import { isUiLanguage, type UiLanguage } from "../locale/uiLanguages";

export interface StandaloneQuery {
  examId: string;
  docId: string;
  page: number;
  lang: UiLanguage;
  tone: "blue" | "green";
}

export const STANDALONE_SYNC_KEY = "zorvik_standalone_textbook_sync_v1";

export function parseStandaloneQuery(text: string): StandaloneQuery {
  const params = new URLSearchParams(text.replace(/^\?+/, ""));
  const lang = params.get("lang");
  const page = Math.trunc(Number(params.get("page") ?? ""));
  return {
    examId: params.get("examId") ?? "",
    docId: params.get("docId") ?? "",
    page: Number.isFinite(page) && page >= 1 ? page : 1,
    lang: isUiLanguage(lang) ? lang : "zh",
    tone: params.get("tone") === "green" ? "green" : "blue",
  };
}

export interface StandaloneSyncRecord {
  examId: string;
  docId: string;
  page: number;
  ts: number;
}

export function writeSyncRecord(examId: string, docId: string, page: number, now: number = Date.now()): void {
  const record: StandaloneSyncRecord = { examId, docId, page: Math.max(1, Math.trunc(page)), ts: now };
  try {
    window.localStorage.setItem(STANDALONE_SYNC_KEY, JSON.stringify(record));
  } catch {
    // A full or refused storage only loses the main window's follow-up.
  }
}

/** A sync value another window wrote, when it is for this exam. */
export function readSyncValue(value: string | null, examId: string): { docId: string; page: number | undefined } | undefined {
  if (value === null) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(value);
  } catch {
    return undefined;
  }
  if (!parsed || typeof parsed !== "object") return undefined;
  const r = parsed as Record<string, unknown>;
  if (r.examId !== examId) return undefined;
  const page = typeof r.page === "number" && Number.isFinite(r.page) && r.page >= 1 ? r.page : undefined;
  return { docId: typeof r.docId === "string" ? r.docId : "", page };
}
