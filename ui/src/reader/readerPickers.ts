// The reader's two pickers as pure functions: the document groups of a list
// with their labels in the interface language, the language variants of the
// current group, and which document a chosen group opens. Chinese names of
// documents are for Chinese readers only: every other language reads the
// Japanese original.
import type { TextbookDoc } from "../documents/textbookCatalog";
import { nativeLocaleName } from "../documents/documentList";
import { DOCUMENT_LABELS, type DocumentLabelKind } from "../locale/documentLabels";
import { isUiLanguage } from "../locale/uiLanguages";

export interface PickerOption {
  value: string;
  label: string;
  icon: "audio" | "book";
}

export function groupOptions(docs: readonly TextbookDoc[], uiLang: string): PickerOption[] {
  const seen = new Set<string>();
  const options: PickerOption[] = [];
  for (const doc of docs) {
    if (seen.has(doc.groupId)) continue;
    seen.add(doc.groupId);
    options.push({ value: doc.groupId, label: groupLabel(docs, doc, uiLang), icon: doc.groupId === "agri-listening" ? "audio" : "book" });
  }
  return options;
}

/** The document's group name in the interface language. */
export function groupLabel(docs: readonly TextbookDoc[], doc: TextbookDoc, uiLang: string): string {
  if (uiLang === "zh") return doc.groupTitleZh;
  if (uiLang === "zh-TW") return docs.find((d) => d.groupId === doc.groupId && d.lang === "zh-TW")?.title ?? doc.groupTitleJa;
  return doc.groupTitleJa;
}

/** The document a chosen group opens: the interface language's, else the Japanese original, else its first. */
export function groupEntryDoc(docs: readonly TextbookDoc[], groupId: string, uiLang: string): TextbookDoc | undefined {
  const members = docs.filter((d) => d.groupId === groupId);
  const preferred = uiLang === "zh" ? ["zh"] : [uiLang, "ja"];
  for (const lang of preferred) {
    const hit = members.find((d) => d.lang === lang);
    if (hit) return hit;
  }
  return members[0];
}

// The catalogue's variant labels by their Japanese form.
const LABEL_KINDS: Readonly<Record<string, DocumentLabelKind>> = {
  日本語: "ja",
  英語: "en",
  中国語: "zh",
  日中対訳: "jaZh",
  日英対訳: "jaEn",
  公式中国語簡体字版: "officialZh",
  多言語対訳: "multi",
};

/**
 * A variant's label in the interface language. Official PDFs and companion
 * books are labelled with their language's own name, which every language
 * keeps.
 */
export function variantLabel(doc: TextbookDoc, uiLang: string): string {
  const kind = LABEL_KINDS[doc.langLabelJa];
  if (!kind) return doc.langLabelJa || nativeLocaleName(doc.lang);
  return DOCUMENT_LABELS[isUiLanguage(uiLang) ? uiLang : "en"][kind];
}

export function variantOptions(docs: readonly TextbookDoc[], current: TextbookDoc, uiLang: string): PickerOption[] {
  return docs
    .filter((d) => d.groupId === current.groupId)
    .map((d) => ({ value: d.id, label: variantLabel(d, uiLang), icon: d.groupId === "agri-listening" ? ("audio" as const) : ("book" as const) }));
}

/** The document the home menu opens the reader on. */
export function homeStartDoc(docs: readonly TextbookDoc[], uiLang: string): TextbookDoc | undefined {
  return (
    docs.find((d) => d.lang === uiLang && d.officialAsset) ??
    docs.find((d) => d.lang === uiLang) ??
    docs.find((d) => d.lang === "ja") ??
    docs[0]
  );
}
