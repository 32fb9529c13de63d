// The reader's two pickers as pure functions: the document groups of a list
// with their labels in the interface language, the language variants of the
// current group, and which document a chosen group opens.
import type { TextbookDoc } from "../documents/textbookCatalog";
import { nativeLocaleName } from "../documents/documentList";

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
    let label: string;
    if (uiLang === "zh-TW") {
      label = docs.find((d) => d.groupId === doc.groupId && d.lang === "zh-TW")?.title ?? doc.groupTitleJa;
    } else if (uiLang === "ja") label = doc.groupTitleJa;
    else label = doc.groupTitleZh;
    options.push({ value: doc.groupId, label, icon: doc.groupId === "agri-listening" ? "audio" : "book" });
  }
  return options;
}

/** The document a chosen group opens: the preferred language, else its first. */
export function groupEntryDoc(docs: readonly TextbookDoc[], groupId: string, uiLang: string): TextbookDoc | undefined {
  const members = docs.filter((d) => d.groupId === groupId);
  const preferred = uiLang === "zh-TW" ? ["zh-TW", "ja"] : uiLang === "ja" ? ["ja"] : ["zh"];
  for (const lang of preferred) {
    const hit = members.find((d) => d.lang === lang);
    if (hit) return hit;
  }
  return members[0];
}

const TRADITIONAL_LABELS: Readonly<Record<string, string>> = {
  多言語対訳: "多語對照",
  日中対訳: "日中對照",
  日英対訳: "日英對照",
};

export function variantLabel(doc: TextbookDoc, uiLang: string): string {
  if (uiLang === "ja") return doc.langLabelJa;
  if (uiLang === "zh-TW") return TRADITIONAL_LABELS[doc.langLabelJa] ?? nativeLocaleName(doc.lang);
  return doc.langLabelZh;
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
