// The reader's pickers name the built-in documents in the learner's language:
// Chinese titles and labels for Chinese readers only (traditional forms in
// zh-TW), the Japanese original title and a label of the learner's own
// language for everyone else.
import { describe, expect, it } from "vitest";
import { listExamDocuments, nativeLocaleName } from "../documents/documentList";
import { TEXTBOOK_CATALOG } from "../documents/textbookCatalog";
import { UI_LANGUAGE_CODES } from "../locale/uiLanguages";
import { groupEntryDoc, groupOptions, variantLabel, variantOptions } from "./readerPickers";

const ALL_DOCS = Object.values(TEXTBOOK_CATALOG).flat();
const NON_CHINESE = UI_LANGUAGE_CODES.filter((l) => l !== "zh" && l !== "zh-TW");
const NON_CJK = NON_CHINESE.filter((l) => l !== "ja");
const HAN_OR_KANA = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u;
const SIMPLIFIED_ONLY = /[简体语对]/u;

describe("document names", () => {
  it.each(NON_CHINESE)("%s: every catalogue group reads its Japanese title", (language) => {
    for (const docs of Object.values(TEXTBOOK_CATALOG)) {
      const labels = groupOptions(docs, language).map((o) => o.label);
      const japanese = [...new Map(docs.map((d) => [d.groupId, d.groupTitleJa])).values()];
      expect(labels).toEqual(japanese);
    }
  });

  it("zh keeps the Chinese titles", () => {
    expect(groupOptions(TEXTBOOK_CATALOG["jft-basic"]!, "zh").map((o) => o.label)).toContain("JFT-Basic 核心词汇手册");
  });

  it.each(NON_CJK)("%s: every catalogue variant is labelled in the language, without Chinese or Japanese", (language) => {
    const labels = ALL_DOCS.map((d) => variantLabel(d, language));
    expect(labels.filter((l) => HAN_OR_KANA.test(l))).toEqual([]);
  });

  it("zh-TW labels variants in traditional forms", () => {
    const labels = [...new Set(ALL_DOCS.map((d) => variantLabel(d, "zh-TW")))];
    expect(labels.filter((l) => SIMPLIFIED_ONLY.test(l))).toEqual([]);
    expect(labels).toContain("官方簡體中文");
  });

  it.each([
    ["zh", "官方简体中文"],
    ["ja", "公式中国語簡体字版"],
    ["en", "Official Simplified Chinese"],
    ["my", "တရားဝင် တရုတ် (ရိုးရှင်း)"],
  ])("%s: the IRODORI books are labelled %s", (language, want) => {
    const irodori = TEXTBOOK_CATALOG["jft-basic"]![0]!;
    expect(variantOptions(TEXTBOOK_CATALOG["jft-basic"]!, irodori, language).map((o) => o.label)).toEqual([want]);
  });

  it("an official PDF keeps its language's own name", () => {
    const docs = listExamDocuments("crop", "en", true, {
      localeCatalog: [{ examId: "ssw1-agriculture-crop", locale: "vi", version: "1", hasCompanionTextbook: false, officialPdfs: [{ filename: "g.pdf" }] }],
      companionBooks: [],
    });
    expect(variantLabel(docs.at(-1)!, "en")).toBe(nativeLocaleName("vi"));
  });

  it.each([
    { language: "zh", want: "crop-zh" },
    { language: "zh-TW", want: "crop-ja" },
    { language: "ja", want: "crop-ja" },
    { language: "en", want: "crop-ja" },
    { language: "my", want: "crop-ja" },
  ])("$language: choosing a group opens $want", ({ language, want }) => {
    expect(groupEntryDoc(TEXTBOOK_CATALOG["ssw1-agriculture-crop"]!, "crop", language)?.id).toBe(want);
  });

  it("a group opens the variant in the interface language when there is one", () => {
    expect(groupEntryDoc(TEXTBOOK_CATALOG["ssw1-lodging"]!, "hotel", "en")?.id).toBe("hotel-en");
  });
});
