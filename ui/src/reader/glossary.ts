// Companion books of a locale pack as the glossary browser reads them: entries
// with texts that are plain or given per language, their categories in order
// of first appearance, and the search filter (NFKC, lower case, trimmed).

/** Plain text, or the text by language code. */
export type LocalizedText = string | Readonly<Record<string, string>>;

export interface GlossaryPair {
  text: LocalizedText;
  meaning: LocalizedText;
}

export interface CompanionEntry {
  id: string;
  term: LocalizedText;
  reading?: LocalizedText;
  category?: string;
  categoryTitle?: LocalizedText;
  meaning?: LocalizedText;
  definition?: LocalizedText;
  collocations?: readonly GlossaryPair[];
  examples?: readonly GlossaryPair[];
  confusables?: readonly GlossaryPair[];
  audio?: string;
}

export interface CompanionBook {
  id: string;
  title: LocalizedText;
  entries: readonly CompanionEntry[];
}

/** The text in the locale, else Japanese, else English, else empty. */
export function localized(value: LocalizedText | undefined, locale: string): string {
  if (value === undefined) return "";
  if (typeof value === "string") return value;
  return value[locale] ?? value.ja ?? value.en ?? "";
}

export function normalizeQuery(text: string): string {
  return text.normalize("NFKC").toLowerCase().trim();
}

export interface GlossaryCategory {
  id: string;
  label: string;
}

export function glossaryCategories(book: CompanionBook, locale: string): GlossaryCategory[] {
  const seen = new Map<string, GlossaryCategory>();
  for (const entry of book.entries) {
    if (!entry.category || seen.has(entry.category)) continue;
    seen.set(entry.category, { id: entry.category, label: localized(entry.categoryTitle, locale) || entry.category });
  }
  return Array.from(seen.values());
}

function searchable(entry: CompanionEntry, locale: string): string[] {
  const texts = [entry.term, entry.reading, entry.meaning, entry.definition, entry.categoryTitle].map((t) => localized(t, locale));
  for (const list of [entry.collocations, entry.examples, entry.confusables]) {
    for (const pair of list ?? []) texts.push(localized(pair.text, locale), localized(pair.meaning, locale));
  }
  return texts;
}

/** Entries of the chosen category (a category that no longer exists counts as
 *  all) containing the query in any of their texts. */
export function filterGlossary(book: CompanionBook, locale: string, query: string, category: string): CompanionEntry[] {
  const known = category !== "all" && book.entries.some((e) => e.category === category);
  const q = normalizeQuery(query);
  return book.entries.filter((entry) => {
    if (known && entry.category !== category) return false;
    if (q === "") return true;
    return searchable(entry, locale).some((t) => normalizeQuery(t).includes(q));
  });
}

/** The address of an entry's audio: absolute pack paths stay, relative ones
 *  go under the category's pack; every segment is percent-encoded. Other
 *  absolute paths (such as "//host/a.mp3") give none, so a book can never
 *  point the player at another origin. */
export function companionAudioPath(path: string, audioCategory: string): string | undefined {
  const encoded = path
    .split("/")
    .map((s) => encodeURIComponent(s))
    .join("/");
  if (path.startsWith("/")) return path.startsWith("/zv-banks/") ? encoded : undefined;
  return `/zv-banks/${encodeURIComponent(audioCategory)}/${encoded}`;
}
