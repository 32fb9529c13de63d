// The document list of one exam as React state: the built-in catalogue at
// once, then the official PDFs of the locale catalogue and the companion
// books of the locale pack when they arrive. The catalogue is kept for 300
// seconds; a failed load counts as empty and is tried again on the next use.
// Companion books are asked for only when the catalogue announces them for
// the exam and locale, and are kept per category, locale and bank revision:
// a new revision (a pack installed, updated or restored) reads them again,
// showing the books last seen until the new ones are there.
import { useEffect, useMemo, useState } from "react";
import { bankRevision, useBankRevision } from "../bank/revision";
import { ensureLocalePack, failureText, fetchLocaleFile, getLocaleCatalog } from "../bridge/backendBridge";
import type { LocaleCatalogEntry } from "../bridge/types";
import { BANK_CATALOG } from "../catalog/bankCatalog";
import type { CompanionBook } from "../reader/glossary";
import { parseCompanionTextbooks } from "./companionTextbooks";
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

const booksByAddress = new Map<string, Promise<CompanionBook[]>>();

/** Forgets what was read under older bank revisions, so the next read of a
 *  cache keyed by revision finds the current file. */
function dropOlderRevisions(cache: Map<string, unknown>, revision: number): void {
  const prefix = `${revision}|`;
  for (const key of Array.from(cache.keys())) if (!key.startsWith(prefix)) cache.delete(key);
}

/** Reads and parses one companion file, once per bank revision for every
 *  screen that asks for it (the document list and the locale content); a
 *  failure rejects and is read again next time. */
export function readCompanionBooks(address: string, locale: string): Promise<CompanionBook[]> {
  const revision = bankRevision();
  dropOlderRevisions(booksByAddress, revision);
  const key = `${revision}|${locale}|${address}`;
  const known = booksByAddress.get(key);
  if (known) return known;
  const pending = fetchLocaleFile(address).then((value) => parseCompanionTextbooks(value, locale));
  booksByAddress.set(key, pending);
  pending.catch(() => {
    if (booksByAddress.get(key) === pending) booksByAddress.delete(key);
  });
  return pending;
}

const books = new Map<string, Promise<CompanionBook[]>>();
const NO_BOOKS: readonly CompanionBook[] = [];

/** Companion books of a category's locale pack under the current bank
 *  revision; a failure gives none and is tried again next time. */
export function loadCompanionBooks(categoryId: string, locale: string): Promise<CompanionBook[]> {
  const revision = bankRevision();
  dropOlderRevisions(books, revision);
  const key = `${revision}|${categoryId}:${locale}`;
  const known = books.get(key);
  if (known) return known;
  const pending = (async () => {
    const pack = await ensureLocalePack(categoryId, locale);
    if (!pack?.companionUrl) return [];
    return readCompanionBooks(pack.companionUrl, locale);
  })();
  books.set(key, pending);
  return pending.catch((err: unknown) => {
    console.warn("Companion textbook could not be opened.", failureText(err));
    if (books.get(key) === pending) books.delete(key);
    return [];
  });
}

export interface ExamDocumentList {
  docs: TextbookDoc[];
  /** The locale catalogue has answered (or failed) and the companion books it
   *  announces for this locale are read (or failed): the list will not grow
   *  any more until one of its inputs changes. */
  settled: boolean;
}

function catalogFresh(): boolean {
  return !!cached && Date.now() - cached.at < CATALOG_TTL_MS;
}

export function useExamDocumentList(code: string, locale: string, enabled: boolean): ExamDocumentList {
  const revision = useBankRevision();
  const [catalog, setCatalog] = useState<{ entries: LocaleCatalogEntry[]; loaded: boolean }>(() => ({ entries: cached?.entries ?? [], loaded: catalogFresh() }));
  const [companion, setCompanion] = useState<{ key: string; exam: string; books: readonly CompanionBook[] }>({ key: "", exam: "", books: NO_BOOKS });
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    void loadLocaleCatalogCached().then((entries) => live && setCatalog({ entries, loaded: true }));
    return () => {
      live = false;
    };
  }, [enabled, code]);

  const row = BANK_CATALOG.find((r) => r.categoryId === code || r.groupId === code);
  const announced = enabled && !!row && catalog.entries.some((e) => e.examId === row.groupId && e.locale === locale && e.hasCompanionTextbook);
  const exam = row ? `${row.categoryId}:${locale}` : "";
  const key = `${exam}:${revision}`;
  useEffect(() => {
    if (!announced || !row) return;
    let live = true;
    void loadCompanionBooks(row.categoryId, locale).then((found) => live && setCompanion({ key, exam, books: found }));
    return () => {
      live = false;
    };
  }, [announced, row, locale, key, exam]);

  // While the books of a new revision load, those of the same exam and
  // locale last seen stay, so the list does not shrink and grow back.
  const companionBooks = announced && companion.exam === exam ? companion.books : NO_BOOKS;
  const docs = useMemo(
    () => listExamDocuments(code, locale, enabled, { localeCatalog: catalog.entries, companionBooks }),
    [code, locale, enabled, catalog.entries, companionBooks],
  );
  const settled = !enabled || (catalog.loaded && (!announced || companion.key === key));
  return { docs, settled };
}

export function useExamDocuments(code: string, locale: string, enabled: boolean): TextbookDoc[] {
  return useExamDocumentList(code, locale, enabled).docs;
}
