// The locale catalogue for screens that offer languages: one shared request
// for five minutes (the document list's cache), an empty list until it
// answers or when it fails, and the locale packs the catalogue names for one exam.
import { useEffect, useState } from "react";
import type { LocaleCatalogEntry } from "../bridge/types";
import { loadLocaleCatalogCached } from "../documents/useExamDocuments";

export function useLocaleCatalog(enabled: boolean): LocaleCatalogEntry[] {
  const [entries, setEntries] = useState<LocaleCatalogEntry[]>([]);
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    void loadLocaleCatalogCached().then((found) => live && setEntries(found));
    return () => {
      live = false;
    };
  }, [enabled]);
  return enabled ? entries : [];
}

/** The catalogue's entries of one exam, in catalogue order. */
export function catalogEntriesOfExam(entries: readonly LocaleCatalogEntry[], examId: string): LocaleCatalogEntry[] {
  return entries.filter((e) => e.examId === examId);
}
