// Reads the companion textbooks of a locale pack ("companion-textbooks.json")
// into the books the glossary browser shows, and searches them. The file is
// downloaded content: books without an id or title, entries without a term,
// repeated ids and audio paths that could leave the pack are dropped.
import { filterGlossary, type CompanionBook, type CompanionEntry, type GlossaryPair, type LocalizedText } from "../reader/glossary";
import { isRecord } from "./overlayFile";

function trimmed(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : undefined;
}

/** A non-blank text (trimmed), or an object keyed by locale with its blank values dropped. */
export function readLocalizedText(value: unknown): LocalizedText | undefined {
  const plain = trimmed(value);
  if (plain !== undefined) return plain;
  if (!isRecord(value)) return undefined;
  const out: Record<string, string> = {};
  for (const [key, item] of Object.entries(value)) {
    const t = trimmed(item);
    if (t !== undefined) out[key] = t;
  }
  return Object.keys(out).length ? out : undefined;
}

/** The text of a localised value in the locale (a plain text counts as any locale's). */
function textIn(value: LocalizedText | undefined, locale: string): string | undefined {
  if (value === undefined) return undefined;
  return typeof value === "string" ? value : value[locale];
}

function first(record: Record<string, unknown>, keys: readonly string[]): unknown {
  for (const key of keys) {
    if (record[key] !== undefined && record[key] !== null) return record[key];
  }
  return undefined;
}

function readPhrase(value: unknown): GlossaryPair | undefined {
  if (!isRecord(value)) {
    const t = readLocalizedText(value);
    return t === undefined ? undefined : { text: t, meaning: "" };
  }
  const text = readLocalizedText(first(value, ["text", "phrase", "sentence", "term", "ja"]));
  if (text === undefined) return undefined;
  return { text, meaning: readLocalizedText(first(value, ["meaning", "translation", "note", "difference"])) ?? "" };
}

function readPhrases(value: unknown): GlossaryPair[] {
  const list = Array.isArray(value) ? value : value !== undefined && value !== null ? [value] : [];
  return list.map(readPhrase).filter((p): p is GlossaryPair => p !== undefined);
}

const AUDIO_CHARS = /^[\p{L}\p{N}._ /-]+$/u;
const AUDIO_EXTENSION = /\.(mp3|wav|ogg|m4a|aac)$/i;

/** An entry's audio path when it stays inside the packs: no "..", only safe characters,
 *  and either absolute under "/zv-banks/" or relative to an audio file. */
export function safeAudioPath(value: unknown): string | undefined {
  if (typeof value !== "string" || value.includes("..") || !AUDIO_CHARS.test(value)) return undefined;
  if (value.startsWith("/")) return value.startsWith("/zv-banks/") ? value : undefined;
  return AUDIO_EXTENSION.test(value) ? value : undefined;
}

interface Category {
  id?: string;
  title?: LocalizedText;
}

function readCategory(raw: Record<string, unknown>): Category {
  const given = raw.subcategory ?? raw.category;
  if (isRecord(given)) {
    const id = trimmed(given.id);
    const title = readLocalizedText(given.title ?? given.name);
    return { ...(id !== undefined ? { id } : {}), ...(title !== undefined ? { title } : {}) };
  }
  const title = readLocalizedText(given);
  if (title !== undefined) return { title };
  const id = trimmed(first(raw, ["subcategoryId", "subcategory_id", "categoryId", "category_id"]));
  return id !== undefined ? { id } : {};
}

function readEntry(raw: unknown, position: number, locale: string, subcategories: Map<string, LocalizedText>): CompanionEntry | undefined {
  if (!isRecord(raw)) return undefined;
  const termValue = readLocalizedText(first(raw, ["term", "word", "surface", "ja"]));
  const term = typeof termValue === "string" ? termValue : termValue ? (termValue.ja ?? termValue.en) : undefined;
  if (term === undefined) return undefined;
  const entry: CompanionEntry = { id: trimmed(raw.id) ?? `entry-${position}`, term };
  const reading = readLocalizedText(raw.reading ?? raw.kana);
  if (reading !== undefined) entry.reading = reading;
  const meaning = readLocalizedText(first(raw, ["meaning", "gloss", "translation"]));
  if (meaning !== undefined) entry.meaning = meaning;
  const definition = readLocalizedText(first(raw, ["definition", "oneSentenceDefinition", "one_sentence_definition"]));
  if (definition !== undefined) entry.definition = definition;

  const category = readCategory(raw);
  const key = category.id ?? textIn(category.title, locale);
  if (key !== undefined) entry.category = key;
  const categoryTitle = category.title ?? (category.id !== undefined ? subcategories.get(category.id) : undefined);
  entry.categoryTitle = categoryTitle ?? "";

  entry.collocations = readPhrases(raw.collocations);
  entry.examples = readPhrases(raw.examples ?? raw.example);
  entry.confusables = readPhrases(first(raw, ["confusables", "confusableTerms", "confusable_terms"]));

  const audio = isRecord(raw.audio) ? raw.audio.path : first(raw, ["audio", "audioPath", "audio_path"]);
  const path = safeAudioPath(audio);
  if (path !== undefined) entry.audio = path;
  return entry;
}

function readBook(raw: unknown, locale: string): CompanionBook | undefined {
  if (!isRecord(raw)) return undefined;
  const id = trimmed(raw.id);
  const title = readLocalizedText(raw.title);
  if (id === undefined || title === undefined) return undefined;
  const subcategories = new Map<string, LocalizedText>();
  for (const sub of Array.isArray(raw.subcategories) ? raw.subcategories : []) {
    if (!isRecord(sub)) continue;
    const subId = trimmed(sub.id);
    const subTitle = readLocalizedText(first(sub, ["title", "name", "titleJa"]));
    if (subId !== undefined && subTitle !== undefined && !subcategories.has(subId)) subcategories.set(subId, subTitle);
  }
  const list = first(raw, ["entries", "terms", "items"]);
  const entries: CompanionEntry[] = [];
  const seen = new Set<string>();
  (Array.isArray(list) ? list : []).forEach((item, i) => {
    const entry = readEntry(item, i + 1, locale, subcategories);
    if (!entry || seen.has(entry.id)) return;
    seen.add(entry.id);
    entries.push(entry);
  });
  return { id, title, entries };
}

/** The books of a companion-textbooks file; none unless `schemaVersion` is 1. */
export function parseCompanionTextbooks(json: unknown, locale: string): CompanionBook[] {
  if (!isRecord(json) || json.schemaVersion !== 1 || !Array.isArray(json.books)) return [];
  const books: CompanionBook[] = [];
  const seen = new Set<string>();
  for (const raw of json.books) {
    const book = readBook(raw, locale);
    if (!book || seen.has(book.id)) continue;
    seen.add(book.id);
    books.push(book);
  }
  return books;
}

/**
 * Entries of a book matching a query (NFKC, lower case, trimmed) in their
 * term, reading, meaning, definition, category title or any phrase; with a
 * category, only that category's entries ("" or "all" for every entry).
 */
export function searchCompanionEntries(book: CompanionBook, locale: string, query: string, category = ""): CompanionEntry[] {
  return filterGlossary(book, locale, query, category === "" ? "all" : category);
}
