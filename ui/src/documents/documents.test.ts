import { describe, expect, it } from "vitest";
import { catalogDocsForExam, listExamDocuments, matchTextbookDoc } from "./documentList";
import { TEXTBOOK_CATALOG } from "./textbookCatalog";
import { parseStandaloneQuery } from "./standaloneQuery";

describe("textbook catalogue", () => {
  it("holds 131 entries, 110 documents and 89 groups over the 23 exams", () => {
    const all = Object.values(TEXTBOOK_CATALOG).flat();
    expect(Object.keys(TEXTBOOK_CATALOG)).toHaveLength(23);
    expect(all).toHaveLength(131);
    expect(new Set(all.map((d) => d.id)).size).toBe(110);
    expect(new Set(all.map((d) => d.groupId)).size).toBe(89);
    expect(all.every((d) => d.format === "pdf" && /^\/zv-banks\/[^/]+\/textbooks\/.+\.pdf$/.test(d.url ?? ""))).toBe(true);
  });

  it.each([
    ["kaigo-ja-multi", "kaigo-ja", "多语对照", "zh"],
    ["car-passenger-ja-en", "car-passenger-ch4", "日英对照", "en"],
    ["fish-safety-guide-ruby", "fish-safety-guide-ruby", "日语", "ja"],
    ["crop-high-frequency", "crop-high-frequency", "日中对照", "ja"],
    ["jft-irodori-e1-zh", "jft-irodori-e1", "官方简体中文", "zh"],
    ["con-infra-p57-zh", "con-infra-p57", "中文", "zh"],
  ])("builds %s in group %s", (id, group, label, lang) => {
    const doc = Object.values(TEXTBOOK_CATALOG).flat().find((d) => d.id === id)!;
    expect([doc.groupId, doc.langLabelZh, doc.lang]).toEqual([group, label, lang]);
  });

  it("maps category ids to their exam and knows no other codes", () => {
    expect(catalogDocsForExam("crop")).toBe(TEXTBOOK_CATALOG["ssw1-agriculture-crop"]);
    expect(catalogDocsForExam("nope")).toEqual([]);
    expect(listExamDocuments("nope", "zh", true)).toEqual([]);
    expect(listExamDocuments("crop", "zh", false)).toEqual([]);
  });

  it("lists official PDFs of every locale of the exam with native names", () => {
    const docs = listExamDocuments("crop", "en", true, {
      localeCatalog: [
        { examId: "ssw1-agriculture-crop", locale: "zh", version: "1", officialPdfs: [{ filename: "a.pdf", title: "A" }], hasCompanionTextbook: false },
        { examId: "ssw1-agriculture-crop", locale: "vi", version: "1", officialPdfs: [{ filename: "b.pdf" }], hasCompanionTextbook: false },
        { examId: "jft-basic", locale: "vi", version: "1", officialPdfs: [{ filename: "c.pdf" }], hasCompanionTextbook: false },
      ],
      companionBooks: [{ id: "g1", title: { ja: "用語", en: "Terms" }, entries: [] }],
    });
    const added = docs.slice(TEXTBOOK_CATALOG["ssw1-agriculture-crop"]!.length);
    expect(added.map((d) => [d.id, d.langLabelZh, d.title])).toEqual([
      ["official:zh:a.pdf", "简体中文", "A"],
      ["official:vi:b.pdf", "Tiếng Việt", "b.pdf"],
      ["companion:g1", "English", "Terms"],
    ]);
    expect(added[2]!.audioCategory).toBe("crop");
  });
});

describe("matchTextbookDoc", () => {
  const crop = listExamDocuments("crop", "zh", true);
  const kaigo = listExamDocuments("kaigo-ja", "zh", true);
  const hotel = listExamDocuments("hotel", "zh", true);
  it.each([
    ["a file name after folders", crop, { pdfFileName: "x/y\\agri-crop-ja.pdf" }, "zh", "crop-ja"],
    ["a group title without the language", crop, { title: "耕種農業学習テキスト", language: "en" }, "zh", "crop-zh"],
    ["a group title in the language", crop, { title: "耕種農業学習テキスト", language: "ja" }, "zh", "crop-ja"],
    ["translated care Japanese", kaigo, { title: "介護の日本語 翻訳付", language: "ja" }, "ja", "kaigo-ja-multi"],
    ["plain care Japanese", kaigo, { title: "介護の日本語", language: "ja" }, "ja", "kaigo-ja-ja"],
    ["care study text", kaigo, { title: "介護の特定技能 学習テキスト" }, "ja", "kaigo-skill-ja"],
    ["English lodging", hotel, { title: "宿泊 英語版" }, "zh", "hotel-en"],
    ["livestock named outside its exam", crop, { title: "畜産" }, "zh", undefined],
    ["no reference", hotel, undefined, "en", "hotel-en"],
    ["no reference in Vietnamese", hotel, undefined, "vi", "hotel-ja"],
  ])("matches %s", (_name, docs, ref, ui, want) => {
    expect(matchTextbookDoc(docs, ref, ui)).toBe(want);
  });

  it("finds nothing in an empty list", () => {
    expect(matchTextbookDoc([], { title: "x" }, "zh")).toBeUndefined();
  });
});

describe("standalone query", () => {
  it.each([
    ["standalone=textbook&examId=crop&docId=crop-ja&page=3.9&lang=en&tone=green", { examId: "crop", docId: "crop-ja", page: 3, lang: "en", tone: "green" }],
    ["?page=abc&lang=xx&tone=red", { examId: "", docId: "", page: 1, lang: "zh", tone: "blue" }],
    ["page=-4", { examId: "", docId: "", page: 1, lang: "zh", tone: "blue" }],
  ])("parses %s", (query, want) => {
    expect(parseStandaloneQuery(query)).toEqual(want);
  });
});
