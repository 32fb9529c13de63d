// The translated content of one category in one locale: its overlay, the
// entries that match the loaded raw bank, and its companion books. Loads of
// one key share a request; at most eight contents are kept, the oldest stored
// dropped first; a load whose key was dropped while it ran is not stored.
// Every failure stays here: a console line, and no content (the questions then
// show the pack's own translations).
import type { LocalePackResult } from "../bridge/types";
import type { RawBank } from "../bank/types";
import type { CompanionBook } from "../reader/glossary";
import { parseCompanionTextbooks } from "./companion";
import { parseLocaleOverlay, type LocaleOverlay, type OverlayEntry } from "./overlayFile";
import { rawHashSource, verifyOverlayEntry, type SourceHasher } from "./sourceHash";

export interface LocaleContent {
  categoryId: string;
  locale: string;
  overlayUrl: string;
  overlay: LocaleOverlay;
  /** Question id to accepted entry, for the raw questions of the bank when it was loaded. */
  verifiedQuestions: Map<string, OverlayEntry>;
  books: CompanionBook[];
}

export interface LocaleContentDeps {
  /** The exam id of a category of the bank catalogue, or nothing for an unknown category. */
  examIdOf(categoryId: string): string | undefined;
  ensureLocalePack(categoryId: string, locale: string): Promise<LocalePackResult | undefined>;
  fetchLocaleFile(address: string): Promise<unknown>;
  /** Reads a companion file; by default with `fetchLocaleFile`, unshared. */
  readCompanionBooks?(address: string, locale: string): Promise<CompanionBook[]>;
  rawBank(categoryId: string): RawBank | undefined;
  hasher: SourceHasher;
  warn(...args: unknown[]): void;
}

export const OVERLAY_IDENTITY_MISMATCH = "Locale overlay identity mismatch.";
export const OVERLAY_UNREADABLE = "Locale overlay could not be opened.";
export const COMPANION_UNREADABLE = "Companion textbook could not be opened.";
export const MAX_STORED_CONTENTS = 8;

export interface LocaleContentStore {
  loadLocaleContent(categoryId: string, locale: string): Promise<LocaleContent | undefined>;
  cachedLocaleContent(categoryId: string, locale: string): LocaleContent | undefined;
  /** Forgets the contents and loads of a category, or of every category. */
  dropCategory(categoryId?: string): void;
}

export function contentKey(categoryId: string, locale: string): string {
  return `${categoryId}:${locale}`;
}

export function createLocaleContentStore(deps: LocaleContentDeps): LocaleContentStore {
  // Insertion order is storage order: the first key is the oldest stored.
  const stored = new Map<string, LocaleContent>();
  const inFlight = new Map<string, { token: object; promise: Promise<LocaleContent | undefined> }>();

  async function verifyBank(bank: RawBank | undefined, overlay: LocaleOverlay): Promise<Map<string, OverlayEntry>> {
    const verified = new Map<string, OverlayEntry>();
    if (!bank) return verified;
    for (const source of bank.questions) {
      const id = String(source?.id ?? "");
      const entry = overlay.questions.get(id);
      if (!entry) continue;
      const accepted = await verifyOverlayEntry(rawHashSource(source), entry, deps.hasher);
      if (accepted) verified.set(id, accepted);
    }
    return verified;
  }

  async function readBooks(address: string | null | undefined, locale: string): Promise<CompanionBook[]> {
    if (!address) return [];
    try {
      if (deps.readCompanionBooks) return await deps.readCompanionBooks(address, locale);
      return parseCompanionTextbooks(await deps.fetchLocaleFile(address), locale);
    } catch (error) {
      deps.warn(COMPANION_UNREADABLE, error);
      return [];
    }
  }

  async function run(categoryId: string, locale: string, key: string, token: object): Promise<LocaleContent | undefined> {
    try {
      const examId = deps.examIdOf(categoryId);
      if (examId === undefined) return undefined;
      const pack = await deps.ensureLocalePack(categoryId, locale);
      if (!pack || typeof pack.overlayUrl !== "string" || pack.overlayUrl === "") return undefined;
      const known = stored.get(key);
      if (known && known.overlayUrl === pack.overlayUrl) return known;
      const overlay = parseLocaleOverlay(await deps.fetchLocaleFile(pack.overlayUrl), examId, locale);
      if (!overlay) throw new Error(OVERLAY_IDENTITY_MISMATCH);
      const verifiedQuestions = await verifyBank(deps.rawBank(categoryId), overlay);
      const books = await readBooks(pack.companionUrl, locale);
      const content: LocaleContent = { categoryId, locale, overlayUrl: pack.overlayUrl, overlay, verifiedQuestions, books };
      if (inFlight.get(key)?.token === token) {
        stored.delete(key);
        stored.set(key, content);
        while (stored.size > MAX_STORED_CONTENTS) stored.delete(stored.keys().next().value as string);
      }
      return content;
    } catch (error) {
      deps.warn(OVERLAY_UNREADABLE, error);
      return undefined;
    } finally {
      if (inFlight.get(key)?.token === token) inFlight.delete(key);
    }
  }

  return {
    loadLocaleContent(categoryId, locale) {
      const key = contentKey(categoryId, locale);
      const running = inFlight.get(key);
      if (running) return running.promise;
      const token = {};
      const entry = { token, promise: Promise.resolve<LocaleContent | undefined>(undefined) };
      inFlight.set(key, entry);
      entry.promise = run(categoryId, locale, key, token);
      return entry.promise;
    },
    cachedLocaleContent: (categoryId, locale) => stored.get(contentKey(categoryId, locale)),
    dropCategory(categoryId) {
      const prefix = categoryId === undefined ? "" : `${categoryId}:`;
      for (const key of Array.from(stored.keys())) if (key.startsWith(prefix)) stored.delete(key);
      for (const key of Array.from(inFlight.keys())) if (key.startsWith(prefix)) inFlight.delete(key);
    },
  };
}
