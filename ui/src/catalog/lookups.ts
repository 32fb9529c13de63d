// Lookups over the catalogues: which category an id belongs to, display
// names in the interface language, and the lists derived once at load.
import { BANK_CATALOG, type BankCatalogEntry } from "./bankCatalog";
import { CATEGORY_NAMES, INDUSTRY_NAMES, type NameRecord } from "./displayNames";
import { EXAM_CATALOG, type ExamCatalogEntry } from "./examCatalog";
import { INDUSTRY_CATALOG, PLANNED_INDUSTRY_IDS, type IndustryCatalogEntry, type IndustryCategory } from "./industryCatalog";

/** The bank loader's index of loaded questions and papers: the category an
 *  id was loaded under, or undefined. Registered by the bank loader. */
export type LoadedIdIndex = (id: string) => string | undefined;

let loadedIdIndex: LoadedIdIndex = () => undefined;

export function setLoadedIdIndex(index: LoadedIdIndex | undefined): void {
  loadedIdIndex = index ?? (() => undefined);
}

const BANK_BY_CATEGORY = new Map(BANK_CATALOG.map((b) => [b.categoryId, b]));

export function bankOfCategory(categoryId: string): BankCatalogEntry | undefined {
  return BANK_BY_CATEGORY.get(categoryId);
}

export function examOfCategory(categoryId: string): ExamCatalogEntry | undefined {
  const bank = BANK_BY_CATEGORY.get(categoryId);
  return bank ? EXAM_CATALOG[bank.groupId] : undefined;
}

export function categoryOfExam(examId: string): string | undefined {
  return BANK_CATALOG.find((b) => b.groupId === examId)?.categoryId;
}

export function isKnownCategory(id: string): boolean {
  return id !== "" && BANK_BY_CATEGORY.has(id);
}

/** The category a question, paper, exam or category id belongs to. */
export function categoryOfId(id: string): string | undefined {
  if (!id) return undefined;
  const loaded = loadedIdIndex(id);
  if (loaded) return loaded;
  for (const b of BANK_CATALOG) {
    if (
      id === b.categoryId ||
      id === b.bundleCategoryId ||
      id === b.groupId ||
      id.startsWith(`${b.groupId}-`) ||
      id.startsWith(`zv-${b.categoryId}-`) ||
      id.startsWith(`zorvik-${b.groupId}-`)
    ) {
      return b.categoryId;
    }
  }
  if (id.startsWith("agri-listening-")) return "livestock";
  return undefined;
}

const SHARED_AGRICULTURE_PREFIXES = ["zorvik-ssw1-agriculture-", "self-agriculture-", "agri-listening-"];

/** Every category a question id may stand in (agriculture questions may stand in both banks). */
export function categoriesOfId(id: string): string[] {
  if (!id) return [];
  const loaded = loadedIdIndex(id);
  if (loaded) return [loaded];
  if (SHARED_AGRICULTURE_PREFIXES.some((p) => id.startsWith(p))) return ["crop", "livestock"];
  const one = categoryOfId(id);
  return one ? [one] : [];
}

const INDUSTRY_BY_ID = new Map(INDUSTRY_CATALOG.map((i) => [i.id, i]));

export function industryById(id: string): IndustryCatalogEntry | undefined {
  return INDUSTRY_BY_ID.get(id);
}

function nameIn(record: NameRecord | undefined, language: string): string | undefined {
  if (!record) return undefined;
  return record[language] ?? record.en;
}

/** Every category of every industry, keyed by its id. */
export const CATEGORY_RECORDS: ReadonlyMap<string, IndustryCategory & { industryId: string }> = new Map(
  INDUSTRY_CATALOG.flatMap((i) => i.categories.map((c) => [c.id, { ...c, industryId: i.id }] as const)),
);

export function industryDisplayName(industryId: string, language: string): string {
  const named = nameIn(INDUSTRY_NAMES[industryId], language);
  if (named) return named;
  const record = INDUSTRY_BY_ID.get(industryId);
  return record?.ja || record?.name || industryId;
}

export function categoryDisplayName(categoryId: string, language: string): string {
  const named = nameIn(CATEGORY_NAMES[categoryId], language);
  if (named) return named;
  const record = CATEGORY_RECORDS.get(categoryId);
  return record?.ja || record?.name || categoryId;
}

/** Industries with banks, in the order of their first bank. */
export const SUPPORTED_INDUSTRIES: readonly IndustryCatalogEntry[] = Array.from(new Set(BANK_CATALOG.map((b) => b.subjectId)))
  .map((id) => INDUSTRY_BY_ID.get(id))
  .filter((i): i is IndustryCatalogEntry => i !== undefined);

export const PLANNED_INDUSTRIES: readonly IndustryCatalogEntry[] = PLANNED_INDUSTRY_IDS.map((id) => INDUSTRY_BY_ID.get(id)).filter(
  (i): i is IndustryCatalogEntry => i !== undefined,
);

export const ALL_INDUSTRIES: readonly IndustryCatalogEntry[] = [...SUPPORTED_INDUSTRIES, ...PLANNED_INDUSTRIES];

export interface CatalogExam {
  id: string;
  name: string;
  industryId: string;
}

/** Every exam with a bank, by supported industry, named in the language. */
export function catalogExamList(language: string): CatalogExam[] {
  return SUPPORTED_INDUSTRIES.flatMap((industry) =>
    industry.categories
      .filter((c) => BANK_BY_CATEGORY.has(c.id))
      .map((c) => ({ id: c.id, name: categoryDisplayName(c.id, language), industryId: industry.id })),
  );
}
