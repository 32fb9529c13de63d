// Section, topic and paper names read the same on every screen and in the
// learner's language: built from the sample packs exactly as the loader
// builds them, then named through the resolvers the screens use.
import { beforeAll, describe, expect, it } from "vitest";
import { BANK_CATALOG, bankOfCategory, EXAM_CATALOG } from "../catalog";
import { UI_LANGUAGE_CODES } from "../locale/uiLanguages";
import { entryTopics, topicCards } from "../practice/practiceModel";
import { emptyProgress } from "../progress/types";
import { createBankLoader, type QuestionPool } from "./loader";
import { fullNameFor, paperTitleFor, paperTitleOf, testNameFor } from "./paperTitle";
import { buildPracticePaper } from "./papers";
import { poolTopicName, sectionName, topicPathName } from "./sectionName";
import { packFetch } from "./testPacks";
import type { Paper, PaperSection } from "./types";

const examOf = (groupId: string) => EXAM_CATALOG[groupId];

/** One sample pack of each layout: agri, written-practical, both caregiving ones, the default and JFT-Basic. */
const LAYOUT_SAMPLES = ["crop", "hotel", "kaigo-skill", "kaigo-ja", "foodmfg", "jft-basic"];

let pool: QuestionPool;
let mockSections: PaperSection[];
const mockPapersOf = (categoryId: string): Paper[] => pool.mockPapers.filter((p) => p.categoryId === categoryId);
const practicePaperOf = (categoryId: string): Paper => pool.practicePapers.find((p) => p.categoryId === categoryId)!;

beforeAll(async () => {
  const loader = createBankLoader({
    fetch: packFetch(),
    toSchemeUrl: (p) => p,
    bankOf: bankOfCategory,
    examOf,
    bankOrder: BANK_CATALOG.map((b) => b.categoryId),
    logError: (...args) => {
      throw new Error(String(args));
    },
  });
  for (const c of LAYOUT_SAMPLES) expect(await loader.loadBank(c), c).toBeDefined();
  pool = loader.buildQuestionPool();
  mockSections = pool.mockPapers.flatMap((p) => p.sections);
});

/** Languages that must never read a Chinese (or other Han) name of the app's own. */
const NON_CJK = UI_LANGUAGE_CODES.filter((l) => l !== "zh" && l !== "zh-TW" && l !== "ja");
const HAN = /\p{Script=Han}/u;
/** Simplified characters of the app's section names that traditional Chinese writes otherwise. */
const SIMPLIFIED_ONLY = /[与词汇会话听阅读语实验护练习综单数图]/u;

describe("section names", () => {
  it.each(NON_CJK)("%s: every section of every layout is named without Chinese characters", (language) => {
    const named = mockSections.map((s) => sectionName(s, language));
    expect(named.filter((n) => HAN.test(n))).toEqual([]);
    expect(named).toEqual(mockSections.map((s) => s.titleEn));
  });

  it("zh-TW: every section of every layout is named in traditional forms", () => {
    const named = mockSections.map((s) => sectionName(s, "zh-TW"));
    expect(named.filter((n) => SIMPLIFIED_ONLY.test(n))).toEqual([]);
    expect(named).toContain("文字與詞彙");
  });

  it.each([
    ["zh", "文字与词汇"],
    ["ja", "文字と語彙"],
    ["en", "Script and Vocabulary"],
    ["th", "Script and Vocabulary"],
  ])("%s: the JFT-Basic script section is %s", (language, want) => {
    const jft = mockPapersOf("jft-basic")[0]!;
    expect(sectionName(jft.sections[0]!, language)).toBe(want);
  });
});

describe("topic names", () => {
  it.each(NON_CJK)("%s: practice topics read the app's names of the test's parts, else the pack's Japanese topics", (language) => {
    const named = (c: string) => topicCards(emptyProgress(), practicePaperOf(c), false, language).map((card) => card.title);
    expect(named("kaigo-ja")).toEqual(["Vocabulary", "Conversation", "Documents"]);
    expect(named("jft-basic")).toEqual(["Script and Vocabulary", "Conversation and Expression", "Reading Comprehension"]);
    expect(named("kaigo-skill")).toEqual(["Basics of Nursing Care", "Daily Living Support", "Practical Skills"]);
    expect(named("crop")).toEqual(practicePaperOf("crop").sections.map((s) => s.titleJa));
  });

  it("zh-TW: practice topics named by the app read in traditional forms", () => {
    const named = topicCards(emptyProgress(), practicePaperOf("jft-basic"), false, "zh-TW").map((card) => card.title);
    expect(named).toEqual(["文字與詞彙", "會話與表達", "閱讀理解"]);
  });

  it.each(UI_LANGUAGE_CODES.flatMap((l) => LAYOUT_SAMPLES.map((c) => [l, c])))("%s: the topic menu, the rail and the saved lists of %s give a topic one name", (language, category) => {
    const practice = practicePaperOf(category);
    const entries = [...pool.questionIndex.values()].filter((e) => e.paper === practice);
    const cards = topicCards(emptyProgress(), practice, false, language).map((c) => c.title);
    const rail = practice.sections.map((s) => sectionName(s, language));
    const saved = entryTopics(entries, language).map((t) => t.name);
    expect(rail).toEqual(cards);
    expect([...saved].sort()).toEqual([...cards].sort());
  });

  it.each(UI_LANGUAGE_CODES)("%s: the review names a JFT-Basic question's topic as the rail names its section", (language) => {
    const mock = mockPapersOf("jft-basic")[0]!;
    for (const section of mock.sections.filter((s) => !s.listening)) {
      const topics = new Set(section.questions.map((q) => topicPathName(q, language)));
      expect([...topics]).toEqual([sectionName(section, language)]);
    }
  });

  it("names questions without a topic path with the app's own general topic", () => {
    const paper = buildPracticePaper({ group: { id: "jft-basic" }, questions: [{ id: "x1", options: [{ label: "A" }], answer: "A" }] }, { mediaBase: "" }, examOf);
    const entry = { question: paper.sections[0]!.questions[0]!, topic: paper.sections[0]!.title, paper };
    expect(UI_LANGUAGE_CODES.map((l) => poolTopicName(entry, l))).toEqual(
      UI_LANGUAGE_CODES.map((l) => (l === "zh" ? "综合练习" : l === "zh-TW" ? "綜合練習" : l === "ja" ? "総合練習" : "General Practice")),
    );
  });
});

describe("paper names", () => {
  it.each(UI_LANGUAGE_CODES)("%s: a numbered mock reads one way in the strip, the full name and the breadcrumb", (language) => {
    const mock = mockPapersOf("jft-basic")[0]!;
    const title = paperTitleOf(mock, language);
    expect(title).toBe(paperTitleFor(mock.title, language));
    expect(testNameFor(mock, language)).toBe(`${EXAM_CATALOG["jft-basic"]!.examJa} ${title}`);
    expect(fullNameFor(mock, language)).toBe(testNameFor(mock, language));
    if (language !== "zh" && language !== "zh-TW") expect(testNameFor(mock, language)).not.toContain("套");
  });

  it.each(NON_CJK)("%s: the practice paper's test name is the exam's display name, not its Chinese short name", (language) => {
    const practice = practicePaperOf("kaigo-ja");
    expect(HAN.test(testNameFor(practice, language))).toBe(false);
  });
});
