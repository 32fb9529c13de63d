// Companion textbooks of a locale pack: the books come from the document
// list's reader of "companion-textbooks.json"; searching them is the glossary
// filter with "no category" meaning every entry.
import { filterGlossary, type CompanionBook, type CompanionEntry } from "../reader/glossary";

export { parseCompanionTextbooks } from "../documents/companionTextbooks";

/**
 * Entries of a book matching a query (NFKC, lower case, trimmed) in their
 * term, reading, meaning, definition, category title or any phrase; with a
 * category, only that category's entries ("" or "all" for every entry).
 */
export function searchCompanionEntries(book: CompanionBook, locale: string, query: string, category = ""): CompanionEntry[] {
  return filterGlossary(book, locale, query, category === "" ? "all" : category);
}
