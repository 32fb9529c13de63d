// The run-time document list of one exam (catalogue documents, then official
// PDFs announced by the locale catalogue, then companion books of the locale
// pack) and the match of a question's textbook reference to one document.
import type { LocaleCatalogEntry } from "../bridge/types";
import { BANK_CATALOG, type BankCatalogEntry } from "../catalog/bankCatalog";
import { isUiLanguage, UI_LANGUAGES } from "../locale/uiLanguages";
import { localized, type CompanionBook } from "../reader/glossary";
import { TEXTBOOK_CATALOG, type TextbookDoc } from "./textbookCatalog";

function bankRow(code: string): BankCatalogEntry | undefined {
  return BANK_CATALOG.find((row) => row.categoryId === code || row.groupId === code);
}

/** Catalogue documents of an exam id, or of the exam a category id names. */
export function catalogDocsForExam(code: string): readonly TextbookDoc[] {
  if (Object.prototype.hasOwnProperty.call(TEXTBOOK_CATALOG, code)) return TEXTBOOK_CATALOG[code]!;
  const row = BANK_CATALOG.find((r) => r.categoryId === code);
  return row ? (TEXTBOOK_CATALOG[row.groupId] ?? []) : [];
}

export function nativeLocaleName(locale: string): string {
  return UI_LANGUAGES.find((l) => l.code === locale)?.nativeName ?? locale;
}

export interface DocumentSources {
  /** Normalised locale-catalogue entries (empty while unknown). */
  localeCatalog: readonly LocaleCatalogEntry[];
  /** Companion books of the exam's locale pack in this locale. */
  companionBooks: readonly CompanionBook[];
}

export function listExamDocuments(
  categoryOrExamId: string,
  locale: string,
  enabled: boolean,
  sources: DocumentSources = { localeCatalog: [], companionBooks: [] },
): TextbookDoc[] {
  if (!enabled) return [];
  const row = bankRow(categoryOrExamId);
  if (!row) return [];
  const docs = [...catalogDocsForExam(row.groupId)];
  if (!isUiLanguage(locale)) return docs;
  for (const entry of sources.localeCatalog) {
    if (entry.examId !== row.groupId) continue;
    const label = nativeLocaleName(entry.locale);
    for (const pdf of entry.officialPdfs) {
      const title = pdf.title ?? pdf.filename;
      docs.push({
        id: `official:${entry.locale}:${pdf.filename}`,
        groupId: pdf.groupId ?? pdf.filename,
        groupTitleZh: title,
        groupTitleJa: title,
        title,
        langLabelZh: label,
        langLabelJa: label,
        format: "pdf",
        lang: entry.locale,
        officialAsset: { examId: row.groupId, filename: pdf.filename },
      });
    }
  }
  const label = nativeLocaleName(locale);
  for (const book of sources.companionBooks) {
    const title = localized(book.title, locale) || book.id;
    docs.push({
      id: `companion:${book.id}`,
      groupId: `companion:${book.id}`,
      groupTitleZh: title,
      groupTitleJa: title,
      title,
      langLabelZh: label,
      langLabelJa: label,
      format: "structured-json",
      lang: locale,
      structuredBook: book,
      audioCategory: row.categoryId,
    });
  }
  return docs;
}

export interface TextbookReference {
  title?: string;
  pdfFileName?: string;
  language?: string;
  pdfPage?: number;
}

function lastSegment(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1] ?? "";
}

interface PatternRule {
  /** Group that must exist for the rule to apply (else the rule is skipped). */
  needs?: string;
  test: (text: string, lower: string) => boolean;
  pick: (docs: readonly TextbookDoc[], target: string, text: string) => string | undefined;
}

const has = (...needles: string[]) => (text: string) => needles.some((n) => text.includes(n));

function byIdElseGroup(id: string, group: string) {
  return (docs: readonly TextbookDoc[]) => docs.find((d) => d.id === id)?.id ?? docs.find((d) => d.groupId === group)?.id;
}

function inTarget(group: string) {
  return (docs: readonly TextbookDoc[], target: string) =>
    docs.find((d) => d.groupId === group && d.lang === target)?.id ?? docs.find((d) => d.groupId === group)?.id;
}

function targeted(prefix: string) {
  return (docs: readonly TextbookDoc[], target: string) => byIdElseGroup(`${prefix}-${target}`, prefix)(docs);
}

const PATTERN_RULES: readonly PatternRule[] = [
  { needs: "food-hygiene", test: (_t, l) => ["hygiene", "衛生管理", "卫生管理"].some((n) => l.includes(n)), pick: () => "food-hygiene" },
  { needs: "food-hygiene", test: (_t, l) => ["cooking", "飲食物調理", "饮食物调理"].some((n) => l.includes(n)), pick: () => "food-cooking" },
  { needs: "food-hygiene", test: (_t, l) => ["service-service", "接客全般", "接待服务"].some((n) => l.includes(n)), pick: () => "food-service" },
  { needs: "foodmfg", test: has("飲食料品製造業", "食品饮料制造业"), pick: inTarget("foodmfg") },
  { needs: "building", test: has("ビルクリーニング", "建筑清洁", "楼宇清洁"), pick: inTarget("building") },
  { test: has("畜产", "畜産", "agri-livestock", "eb43dd542580726e", "e234c8153c59d559"), pick: targeted("livestock") },
  { needs: "agri-ja", test: has("农业日语", "農業技能測定試験 日本語", "agri-japanese", "cff522367196b1f9"), pick: targeted("agri-ja") },
  { needs: "safety", test: has("安全", "agri-safety"), pick: targeted("safety") },
  { test: has("耕种", "耕種", "agri-crop", "cbbde33b6aa3634b"), pick: targeted("crop") },
  { test: has("専門用語集", "专业术语集", "6a0d7796a27ae5b6"), pick: (docs) => docs.find((d) => d.id === "kaigo-glossary-zh")?.id },
  {
    test: has("介護の日本語", "介护日语", "c0242b939d57a57b", "a5abf60fe3bf2986"),
    pick: (docs, target, text) =>
      has("翻訳付", "多语", "c0242b939d57a57b")(text) || target === "zh"
        ? byIdElseGroup("kaigo-ja-multi", "kaigo-ja")(docs)
        : byIdElseGroup("kaigo-ja-ja", "kaigo-ja")(docs),
  },
  {
    test: (t) => /介護[\s\S]*学習テキスト/.test(t) || has("介护特定技能", "73e5a036e6ab3486", "767a960b218fefde")(t),
    pick: targeted("kaigo-skill"),
  },
  { test: has("日英术语表", "日英専門用語集", "6a338bab22b0217e"), pick: (docs) => docs.find((d) => d.id === "hotel-glossary")?.id },
  {
    test: has("宿泊", "587cc3f56ac03fa4", "a4366eb6b13ca6b8"),
    pick: (docs, target, text) =>
      has("a4366eb6b13ca6b8", "英語", "英文")(text) || target === "en" ? byIdElseGroup("hotel-en", "hotel")(docs) : byIdElseGroup("hotel-ja", "hotel")(docs),
  },
];

/** The document a question's first textbook reference points to, or none. */
export function matchTextbookDoc(docs: readonly TextbookDoc[], reference: TextbookReference | undefined, uiLang: string): string | undefined {
  if (docs.length === 0) return undefined;
  if (reference) {
    const file = lastSegment(reference.pdfFileName ?? "");
    if (file !== "") {
      const byFile = docs.find((d) => d.officialAsset?.filename === file || (d.url !== undefined && lastSegment(d.url) === file));
      if (byFile) return byFile.id;
    }
    const title = reference.title ?? "";
    const target = reference.language === "ja" || reference.language === "zh" || reference.language === "en" ? reference.language : uiLang === "ja" ? "ja" : "zh";
    if (title !== "") {
      const titled = docs.filter((d) => d.groupTitleZh === title || d.groupTitleJa === title);
      if (titled.length > 0) return (titled.find((d) => d.lang === target) ?? titled[0]!).id;
    }
    const text = `${title} ${reference.pdfFileName ?? ""}`;
    const lower = text.toLowerCase();
    const groups = new Set(docs.map((d) => d.groupId));
    for (const rule of PATTERN_RULES) {
      if (rule.needs && !groups.has(rule.needs)) continue;
      if (rule.test(text, lower)) return rule.pick(docs, target, text);
    }
  }
  return (docs.find((d) => d.lang === uiLang) ?? docs.find((d) => d.lang === "ja") ?? docs[0]!).id;
}
