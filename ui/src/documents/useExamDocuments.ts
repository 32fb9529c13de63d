// The document list of one exam as React state: the built-in catalogue at
// once, then the official PDFs of the locale catalogue and the companion
// books of the locale pack when they arrive. The catalogue is kept for 300
// seconds; a failed load counts as empty and is tried again on the next use.
// Companion books are asked for only when the catalogue announces them for
// the exam and locale, and are kept per category and locale.
import { useEffect, useMemo, useState } from "react";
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

/** Reads and parses one companion file, once for every screen that asks for
 *  it (the document list and the locale content); a failure rejects and is
 *  read again next time. */
export function readCompanionBooks(address: string, locale: string): Promise<CompanionBook[]> {
  const key = `${locale}|${address}`;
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

/** Companion books of a category's locale pack; a failure gives none and is
 *  tried again next time. */
export function loadCompanionBooks(categoryId: string, locale: string): Promise<CompanionBook[]> {
  const key = `${categoryId}:${locale}`;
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

export function useExamDocuments(code: string, locale: string, enabled: boolean): TextbookDoc[] {
  const [catalog, setCatalog] = useState<LocaleCatalogEntry[]>(() => cached?.entries ?? []);
  const [companion, setCompanion] = useState<{ key: string; books: readonly CompanionBook[] }>({ key: "", books: NO_BOOKS });
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    void loadLocaleCatalogCached().then((entries) => live && setCatalog(entries));
    return () => {
      live = false;
    };
  }, [enabled, code]);

  const row = BANK_CATALOG.find((r) => r.categoryId === code || r.groupId === code);
  const announced = enabled && !!row && catalog.some((e) => e.examId === row.groupId && e.locale === locale && e.hasCompanionTextbook);
  const key = row ? `${row.categoryId}:${locale}` : "";
  useEffect(() => {
    if (!announced || !row) return;
    let live = true;
    void loadCompanionBooks(row.categoryId, locale).then((found) => live && setCompanion({ key, books: found }));
    return () => {
      live = false;
    };
  }, [announced, row, locale, key]);

  const companionBooks = announced && companion.key === key ? companion.books : NO_BOOKS;
  return useMemo(
    () => listExamDocuments(code, locale, enabled, { localeCatalog: catalog, companionBooks }),
    [code, locale, enabled, catalog, companionBooks],
  );
}
