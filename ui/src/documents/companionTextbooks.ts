// Reads companion-textbooks.json of a locale pack into the books the glossary
// browser shows. The file is outside input: every field is checked, several
// spellings of a key are accepted, unusable entries are skipped, and an audio
// path is kept only when it stays inside the packs.
import type { CompanionBook, CompanionEntry, GlossaryPair, LocalizedText } from "../reader/glossary";
import { localized } from "../reader/glossary";

type Json = Record<string, unknown>;

function isObject(v: unknown): v is Json {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

function first(record: Json, keys: readonly string[]): unknown {
  for (const key of keys) if (record[key] !== undefined && record[key] !== null) return record[key];
  return undefined;
}

/** A non-blank text (trimmed), or an object of non-blank texts by locale. */
function localizedText(value: unknown): LocalizedText | undefined {
  if (typeof value === "string") return value.trim() === "" ? undefined : value.trim();
  if (!isObject(value)) return undefined;
  const out: Record<string, string> = {};
  for (const [locale, text] of Object.entries(value)) {
    if (typeof text === "string" && text.trim() !== "") out[locale] = text.trim();
  }
  return Object.keys(out).length > 0 ? out : undefined;
}

function phrase(value: unknown): GlossaryPair | undefined {
  if (typeof value === "string") {
    const text = localizedText(value);
    return text ? { text, meaning: "" } : undefined;
  }
  if (!isObject(value)) return undefined;
  const text = localizedText(first(value, ["text", "phrase", "sentence", "term", "ja"]));
  if (!text) return undefined;
  return { text, meaning: localizedText(first(value, ["meaning", "translation", "note", "difference"])) ?? "" };
}

function phrases(value: unknown): GlossaryPair[] {
  const list = Array.isArray(value) ? value : value === undefined ? [] : [value];
  return list.map(phrase).filter((p): p is GlossaryPair => p !== undefined);
}

const SAFE_AUDIO_CHARS = /^[A-Za-z0-9._ /-]+$/;
const AUDIO_EXTENSION = /\.(mp3|wav|ogg|m4a|aac)$/i;

/** An entry's audio path when it cannot leave the packs. */
export function safeAudioPath(path: unknown): string | undefined {
  if (typeof path !== "string" || path === "" || path.includes("..") || !SAFE_AUDIO_CHARS.test(path)) return undefined;
  if (path.startsWith("/")) return path.startsWith("/zv-banks/") ? path : undefined;
  return AUDIO_EXTENSION.test(path) ? path : undefined;
}

function audioOf(entry: Json): string | undefined {
  const raw = first(entry, ["audio", "audioPath", "audio_path"]);
  return safeAudioPath(isObject(raw) ? raw.path : raw);
}

interface CategoryRef {
  id?: string;
  title?: LocalizedText;
}

function categoryOf(entry: Json): CategoryRef {
  const raw = first(entry, ["subcategory", "category"]);
  if (isObject(raw)) {
    const id = typeof raw.id === "string" && raw.id !== "" ? raw.id : undefined;
    return { id, title: localizedText(first(raw, ["title", "name"])) };
  }
  const idKey = first(entry, ["subcategoryId", "subcategory_id", "categoryId", "category_id"]);
  const title = localizedText(raw);
  return { id: typeof idKey === "string" && idKey !== "" ? idKey : undefined, title };
}

function termOf(entry: Json): string | undefined {
  const raw = localizedText(first(entry, ["term", "word", "surface", "ja"]));
  if (raw === undefined) return undefined;
  const text = typeof raw === "string" ? raw : (raw.ja ?? raw.en ?? "");
  return text.trim() === "" ? undefined : text;
}

function parseEntries(list: unknown[], subcategories: Map<string, LocalizedText>, locale: string): CompanionEntry[] {
  const seen = new Set<string>();
  const entries: CompanionEntry[] = [];
  list.forEach((raw, index) => {
    if (!isObject(raw)) return;
    const id = typeof raw.id === "string" && raw.id !== "" ? raw.id : `entry-${index + 1}`;
    const term = termOf(raw);
    if (!term || seen.has(id)) return;
    seen.add(id);
    const ref = categoryOf(raw);
    const categoryTitle = ref.title ?? (ref.id ? subcategories.get(ref.id) : undefined);
    const category = ref.id ?? (ref.title ? localized(ref.title, locale) : undefined);
    const entry: CompanionEntry = {
      id,
      term,
      collocations: phrases(raw.collocations),
      examples: phrases(first(raw, ["examples", "example"])),
      confusables: phrases(first(raw, ["confusables", "confusableTerms", "confusable_terms"])),
    };
    const reading = localizedText(first(raw, ["reading", "kana"]));
    const meaning = localizedText(first(raw, ["meaning", "gloss", "translation"]));
    const definition = localizedText(first(raw, ["definition", "oneSentenceDefinition", "one_sentence_definition"]));
    const audio = audioOf(raw);
    if (reading) entry.reading = reading;
    if (meaning) entry.meaning = meaning;
    if (definition) entry.definition = definition;
    if (category) entry.category = category;
    if (categoryTitle) entry.categoryTitle = categoryTitle;
    if (audio) entry.audio = audio;
    entries.push(entry);
  });
  return entries;
}

export function parseCompanionTextbooks(value: unknown, locale: string): CompanionBook[] {
  if (!isObject(value) || value.schemaVersion !== 1 || !Array.isArray(value.books)) return [];
  const seen = new Set<string>();
  const books: CompanionBook[] = [];
  for (const raw of value.books) {
    if (!isObject(raw) || typeof raw.id !== "string" || raw.id === "" || seen.has(raw.id)) continue;
    const title = localizedText(raw.title);
    if (!title) continue;
    seen.add(raw.id);
    const subcategories = new Map<string, LocalizedText>();
    if (Array.isArray(raw.subcategories)) {
      for (const sub of raw.subcategories) {
        if (!isObject(sub) || typeof sub.id !== "string") continue;
        const subTitle = localizedText(first(sub, ["title", "name", "titleJa"]));
        if (subTitle) subcategories.set(sub.id, subTitle);
      }
    }
    const list = first(raw, ["entries", "terms", "items"]);
    books.push({ id: raw.id, title, entries: parseEntries(Array.isArray(list) ? list : [], subcategories, locale) });
  }
  return books;
}
