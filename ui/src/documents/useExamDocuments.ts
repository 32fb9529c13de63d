// The document list of one exam as React state: the built-in catalogue at
// once, then the official PDFs of the locale catalogue when it arrives. The
// catalogue is kept for 300 seconds; a failed load counts as empty and is
// tried again on the next use.
import { useEffect, useMemo, useState } from "react";
import { getLocaleCatalog } from "../bridge/backendBridge";
import type { LocaleCatalogEntry } from "../bridge/types";
import type { CompanionBook } from "../reader/glossary";
import { listExamDocuments } from "./documentList";
import type { TextbookDoc } from "./textbookCatalog";

const CATALOG_TTL_MS = 300_000;
let cached: { at: number; entries: LocaleCatalogEntry[] } | undefined;
let pending: Promise<LocaleCatalogEntry[]> | undefined;

export function loadLocaleCatalogCached(now: number = Date.now()): Promise<LocaleCatalogEntry[]> {
  if (cached && now - cached.at < CATALOG_TTL_MS) return Promise.resolve(cached.entries);
  if (!pending) {
    pending = getLocaleCatalog().then(
      (entries) => {
        cached = { at: Date.now(), entries };
        pending = undefined;
        return entries;
      },
      () => {
        pending = undefined;
        return [];
      },
    );
  }
  return pending;
}

export function useExamDocuments(examId: string, locale: string, enabled: boolean, companionBooks: readonly CompanionBook[] = []): TextbookDoc[] {
  const [catalog, setCatalog] = useState<LocaleCatalogEntry[]>(() => cached?.entries ?? []);
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    void loadLocaleCatalogCached().then((entries) => live && setCatalog(entries));
    return () => {
      live = false;
    };
  }, [enabled, examId]);
  return useMemo(
    () => listExamDocuments(examId, locale, enabled, { localeCatalog: catalog, companionBooks }),
    [examId, locale, enabled, catalog, companionBooks],
  );
}
