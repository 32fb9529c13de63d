import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import { normalizeQuestion } from "../bank/normalize";
import type { Paper, PaperSection, Question, SourceQuestion } from "../bank/types";
import { parseCompanionTextbooks, searchCompanionEntries } from "./companion";
import { hasTranslation, localizeQuestion } from "./localize";
import { createLocaleContentStore, type LocaleContentDeps } from "./localeContent";
import { parseLocaleOverlay, parseOverlayEntry, type OverlayEntry } from "./overlayFile";
import { paperAvailableIn } from "./useLocaleContent";
import { canonicalSourceText, questionHashSource, rawHashSource, verifyOverlayEntry, type SourceHasher } from "./sourceHash";

const nodeHasher: SourceHasher = async (text) => createHash("sha256").update(text, "utf8").digest("hex").slice(0, 8);
const hashOf = (source: SourceQuestion) => nodeHasher(canonicalSourceText(rawHashSource(source)));

const SOURCE: SourceQuestion = {
  id: "q1",
  stem: { ja: "畑に水を「まく」時間は？", zh: "给田地浇水的时间是？", en: "When do you water the field?" },
  options: [
    { id: "a", label: "A", ja: "朝", zh: "早上", en: "Morning" },
    { id: "b", label: "B", ja: "夜", zh: "晚上", en: "" },
  ],
  answer: "A",
  analysis: { explanation: { correct_reason: { zh: "早上凉快。", ja: "朝は涼しい。", en: "Mornings are cool." }, by_option_id: { b: { zh: "晚上不对。" } } } },
};
const question = (source: SourceQuestion = SOURCE) => normalizeQuestion(source, { mediaBase: "/zv-banks/crop" });

describe("parseLocaleOverlay", () => {
  const good = { schemaVersion: 1, examId: "ssw1-agriculture-crop", locale: "vi", questions: { q1: { sourceHash: "0123abcd", stem: "x" } } };
  it.each([
    ["another exam's overlay", { ...good, examId: "jft-basic" }],
    ["another locale", { ...good, locale: "en" }],
    ["questions given as a list", { ...good, questions: [{ stem: "x" }] }],
    ["schema 2", { ...good, schemaVersion: 2 }],
    ["schema as text", { ...good, schemaVersion: "1" }],
    ["not an object", "overlay"],
  ])("refuses %s", (_name, json) => {
    expect(parseLocaleOverlay(json, "ssw1-agriculture-crop", "vi")).toBeUndefined();
  });

  it("keeps object entries and skips the rest, with ids that are object keys", () => {
    const overlay = parseLocaleOverlay(
      { ...good, questions: { q1: { stem: "a" }, q2: "junk", q3: null, __proto__x: { stem: "b" }, constructor: { stem: "c" } } },
      "ssw1-agriculture-crop",
      "vi",
    );
    expect(Array.from(overlay!.questions.keys())).toEqual(["q1", "__proto__x", "constructor"]);
    expect(overlay!.questions.get("q1")).toEqual({ sourceHash: "", stem: "a" });
  });
});

describe("parseOverlayEntry", () => {
  it.each<[string, unknown, Partial<OverlayEntry>]>([
    ["a plain stem", { stem: "Câu hỏi" }, { stem: "Câu hỏi" }],
    ["a stem per locale", { stem: { vi: "Câu hỏi", en: "Question" } }, { stem: "Câu hỏi" }],
    ["a blank stem", { stem: { vi: "  " } }, {}],
    ["options by id", { options: { a: "Sáng", b: { vi: "Tối" }, c: "" } }, { options: { a: "Sáng", b: "Tối" } }],
    ["options as a list", { optionsById: [{ option_id: "a", text: "Sáng" }, { id: "b", text: { vi: "Tối" } }, { text: "x" }] }, { options: { a: "Sáng", b: "Tối" } }],
    ["snake-case options", { options_by_id: { a: "Sáng" } }, { options: { a: "Sáng" } }],
    ["an explanation object", { explanation: { overall: "Vì...", by_option_id: { b: "Sai" } } }, { explanation: { overall: "Vì...", byOptionId: { b: "Sai" } } }],
    ["the analysis' explanation", { analysis: { explanation: { correct_reason: { vi: "Lý do" }, byOptionId: { a: "Đúng" } } } }, { explanation: { overall: "Lý do", byOptionId: { a: "Đúng" } } }],
    ["the analysis itself", { analysis: { summary: "Tóm tắt" } }, { explanation: { overall: "Tóm tắt", byOptionId: {} } }],
    ["a topic path per locale", { classification: { path: { vi: ["Nông nghiệp", " ", "Tưới"] } } }, { path: ["Nông nghiệp", "Tưới"] }],
    ["a topicPath list", { topicPath: ["A", "B"] }, { path: ["A", "B"] }],
    ["a listening transcript", { listening: { transcript: { vi: "Lời" } }, transcript: "other" }, { transcript: "Lời" }],
    ["the analysis' transcript", { analysis: { transcript: "Lời" } }, { transcript: "Lời" }],
    ["vocabulary of the analysis", { analysis: { vocabulary: [{ word: "水" }, "junk"] } }, { vocabulary: [{ word: "水" }] }],
    ["a numeric source hash", { sourceHash: 12345678 }, { sourceHash: "" }],
  ])("reads %s", (_name, raw, want) => {
    expect(parseOverlayEntry(raw, "vi")).toEqual({ sourceHash: "", ...want });
  });
});

describe("source hash", () => {
  it("writes the canonical text as compact JSON with the shortest string escapes", () => {
    const text = canonicalSourceText({ stemJa: 'a/b"\\\u0001\u001f\n\té日', options: [["a", "朝"]], answer: "A" });
    expect(text).toBe('{"stemJa":"a/b\\"\\\\\\u0001\\u001f\\n\\té日","options":[["a","朝"]],"answer":"A"}');
  });

  it("gives the normalised question the hash of its stored form", async () => {
    const typed: SourceQuestion = { id: "t1", type: "numeric_input", stem: { ja: "何時？" }, options: [{ id: "x", label: "", ja: "時" }], answer: "9", accepted_answers: ["9"] };
    for (const source of [SOURCE, typed]) {
      expect(canonicalSourceText(questionHashSource(question(source)))).toBe(canonicalSourceText(rawHashSource(source)));
    }
  });

  it("treats a missing stored answer alike in both checks", () => {
    const byId: SourceQuestion = { ...SOURCE, answer: undefined, correct_option_id: "a" };
    expect(canonicalSourceText(questionHashSource(question(byId)))).toBe(canonicalSourceText(rawHashSource(byId)));
    expect(rawHashSource(byId).answer).toBe("");
  });

  it("accepts only the same 8 lowercase digits", async () => {
    const hash = await hashOf(SOURCE);
    const source = rawHashSource(SOURCE);
    const entry = (sourceHash: string): OverlayEntry => ({ sourceHash, stem: "x" });
    expect(await verifyOverlayEntry(source, entry(hash), nodeHasher)).toEqual(entry(hash));
    expect(await verifyOverlayEntry(source, entry(hash.toUpperCase()), nodeHasher)).toBeUndefined();
    expect(await verifyOverlayEntry(source, entry(`${hash}00`), nodeHasher)).toBeUndefined();
    expect(await verifyOverlayEntry(source, entry("00000000"), nodeHasher)).toBeUndefined();
    expect(await verifyOverlayEntry(source, undefined, nodeHasher)).toBeUndefined();
  });
});

describe("localizeQuestion", () => {
  const q = question();
  const noEnglish: Question = { ...q, english: undefined };
  const entry: OverlayEntry = { sourceHash: "", stem: "Khi nào tưới?", options: { a: "Sáng" }, explanation: { overall: "Sáng mát.", byOptionId: { b: "Tối sai." } } };

  it.each<[string, Question, string, OverlayEntry | undefined, boolean, string, string]>([
    ["zh without an entry: the pack's Chinese", q, "zh", undefined, false, "给田地浇水的时间是？", "zh"],
    ["zh with a stale entry: English", q, "zh", undefined, true, "When do you water the field?", "en"],
    ["zh stale without English: Japanese", noEnglish, "zh", undefined, true, q.text, "ja"],
    ["vi with an entry: the entry", q, "vi", entry, false, "Khi nào tưới?", "vi"],
    ["vi without an entry: English", q, "vi", undefined, false, "When do you water the field?", "en"],
    ["ja: the Japanese stem", q, "ja", undefined, false, q.text, "ja"],
    ["zh-TW: no Chinese fallback", noEnglish, "zh-TW", undefined, false, q.text, "ja"],
  ])("%s", (_name, input, locale, e, stale, stem, language) => {
    const shown = localizeQuestion(input, locale, e, stale);
    expect([shown.tr, shown.translationLanguage]).toEqual([stem, language]);
    expect(shown.text).toBe(q.text);
    expect(shown.answer).toBe(q.answer);
  });

  it("translates options one by one with their languages", () => {
    const shown = localizeQuestion(q, "vi", entry, false);
    expect(shown.optionsTr).toEqual(["Sáng", "夜"]);
    expect(shown.optionTranslationLanguages).toEqual(["vi", "ja"]);
    expect(localizeQuestion(q, "zh", undefined, true).optionsTr).toEqual(["Morning", "夜"]);
  });

  it("builds the locale's explanation on the nearest one of the pack", () => {
    const shown = localizeQuestion(q, "vi", entry, false);
    expect(shown.explanations?.vi).toEqual({ reason: "Sáng mát.", incorrect: { ...q.explanations!.en!.incorrect, b: "Tối sai." } });
    expect(shown.explanations?.zh).toEqual(q.explanations?.zh);
    expect(localizeQuestion(q, "vi", undefined, false).explanations?.vi?.reason).toBe("Mornings are cool.");
  });

  it("uses the entry's vocabulary, else keeps the pack's Chinese lists only for Chinese", () => {
    const withVocab: Question = { ...q, vocabulary: [{ word: "水", reading: "みず", contextMeanings: ["水"], otherMeanings: [] }], topicPath: ["农业"], japaneseTopicPath: ["農業"] };
    const e: OverlayEntry = { sourceHash: "", vocabulary: [{ context_meaning: { vi: "nước" } }, { surface: "朝", reading: "あさ" }, {}], path: ["Nông nghiệp"] };
    expect(localizeQuestion(withVocab, "vi", e, false).vocabulary).toEqual([
      { word: "水", reading: "みず", contextMeanings: ["nước"], otherMeanings: [] },
      { word: "朝", reading: "あさ", contextMeanings: [], otherMeanings: [] },
    ]);
    expect(localizeQuestion(withVocab, "vi", e, false).topicPath).toEqual(["Nông nghiệp"]);
    expect(localizeQuestion(withVocab, "zh", undefined, false).vocabulary).toEqual(withVocab.vocabulary);
    expect(localizeQuestion(withVocab, "zh", undefined, false).topicPath).toEqual(["农业"]);
    expect(localizeQuestion(withVocab, "en", undefined, false).vocabulary).toBeUndefined();
    expect(localizeQuestion(withVocab, "en", undefined, false).topicPath).toEqual(["農業"]);
  });
});

describe("hasTranslation", () => {
  const section = (questions: Question[], listening = false): PaperSection => ({ title: "s", questions, listening });
  const paper = (sections: PaperSection[]): Paper => ({ id: "p", groupId: "g", subjectId: "s", categoryId: "crop", title: "t", testName: "", fullName: "", minutes: 1, languages: [], sections });
  const q = question();
  const vi = (questions: Record<string, unknown>) => parseLocaleOverlay({ schemaVersion: 1, examId: "e", locale: "vi", questions }, "e", "vi")!;

  it("needs at least one question outside listening and audio", async () => {
    const listeningOnly = paper([section([q], true), section([{ ...q, id: "q2", audio: "/a.mp3" }])]);
    for (const locale of ["zh", "en", "vi"]) expect(await hasTranslation(listeningOnly, locale)).toBe(false);
    expect(await hasTranslation(listeningOnly, "ja")).toBe(true);
  });

  it("counts the pack's Chinese and English texts, and overlay entries whose hash matches", async () => {
    const p = paper([section([q])]);
    expect(await hasTranslation(p, "zh")).toBe(true);
    // The second option has no English text.
    expect(await hasTranslation(p, "en")).toBe(false);
    expect(await hasTranslation(p, "vi")).toBe(false);
    const hash = await hashOf(SOURCE);
    expect(await hasTranslation(p, "vi", vi({ q1: { sourceHash: hash, stem: "x", options: { a: "1", b: "2" } } }), nodeHasher)).toBe(true);
    expect(await hasTranslation(p, "vi", vi({ q1: { sourceHash: hash, stem: "x", options: { a: "1" } } }), nodeHasher)).toBe(false);
    expect(await hasTranslation(p, "vi", vi({ q1: { sourceHash: "ffffffff", stem: "x", options: { a: "1", b: "2" } } }), nodeHasher)).toBe(false);
  });
});

describe("paperAvailableIn", () => {
  const q = question();
  const paper: Paper = { id: "p", groupId: "ssw1-agriculture-crop", subjectId: "agri", categoryId: "crop", title: "t", testName: "", fullName: "", minutes: 1, languages: [], sections: [{ title: "s", questions: [q] }] };
  const storeWith = (questions: Record<string, unknown> | undefined) => {
    const loads: string[] = [];
    const store = createLocaleContentStore({
      examIdOf: () => "ssw1-agriculture-crop",
      ensureLocalePack: async (c, l) => {
        loads.push(`${c}:${l}`);
        return questions ? { version: "1", tier: "full", overlayUrl: "/o.json", companionUrl: null } : undefined;
      },
      fetchLocaleFile: async () => ({ schemaVersion: 1, examId: "ssw1-agriculture-crop", locale: "vi", questions }),
      rawBank: () => undefined,
      hasher: nodeHasher,
      warn: () => undefined,
    });
    return { store, loads };
  };

  it("answers from the pack's own texts without loading, else from the overlay", async () => {
    const none = storeWith(undefined);
    expect(await paperAvailableIn(paper, "zh", none.store, nodeHasher)).toBe(true);
    expect(none.loads).toEqual([]);
    expect(await paperAvailableIn(paper, "vi", none.store, nodeHasher)).toBe(false);
    const hash = await hashOf(SOURCE);
    const full = storeWith({ q1: { sourceHash: hash, stem: "x", options: { a: "1", b: "2" } } });
    expect(await paperAvailableIn(paper, "vi", full.store, nodeHasher)).toBe(true);
    expect(full.loads).toEqual(["crop:vi"]);
  });
});

describe("locale content store", () => {
  const examOf: Record<string, string> = { crop: "ssw1-agriculture-crop", hotel: "ssw1-hotel" };
  function setup(over: Partial<LocaleContentDeps> = {}) {
    const files = new Map<string, unknown>();
    const warn = vi.fn();
    const fetchLocaleFile = vi.fn(async (address: string) => {
      if (!files.has(address)) throw "Locale file request failed (HTTP 404)";
      return files.get(address);
    });
    const deps: LocaleContentDeps = {
      examIdOf: (c) => examOf[c] ?? (c.startsWith("cat") ? `exam-${c}` : undefined),
      ensureLocalePack: async (c, l) => ({ version: "1", tier: "full", overlayUrl: `/zv-banks/${c}/i18n/${l}/overlay.json?v=1`, companionUrl: null }),
      fetchLocaleFile,
      rawBank: () => undefined,
      hasher: nodeHasher,
      warn,
      ...over,
    };
    const overlayFor = (c: string, l = "vi", questions: unknown = {}) =>
      files.set(`/zv-banks/${c}/i18n/${l}/overlay.json?v=1`, { schemaVersion: 1, examId: deps.examIdOf(c), locale: l, questions });
    return { store: createLocaleContentStore(deps), files, warn, fetchLocaleFile, overlayFor };
  }

  it("keeps the contents of the last eight categories", async () => {
    const { store, overlayFor, fetchLocaleFile } = setup();
    const cats = Array.from({ length: 9 }, (_, i) => `cat${i}`);
    for (const c of cats) {
      overlayFor(c);
      expect(await store.loadLocaleContent(c, "vi")).toBeDefined();
    }
    expect(store.cachedLocaleContent("cat0", "vi")).toBeUndefined();
    expect(store.cachedLocaleContent("cat8", "vi")).toBeDefined();
    expect(fetchLocaleFile).toHaveBeenCalledTimes(9);
    await store.loadLocaleContent("cat0", "vi");
    expect(fetchLocaleFile).toHaveBeenCalledTimes(10);
    await store.loadLocaleContent("cat8", "vi");
    expect(fetchLocaleFile).toHaveBeenCalledTimes(10);
  });

  it.each([
    ["an overlay of another exam", (f: Map<string, unknown>) => f.set("/zv-banks/crop/i18n/vi/overlay.json?v=1", { schemaVersion: 1, examId: "jft-basic", locale: "vi", questions: {} }), "Locale overlay identity mismatch."],
    ["questions given as a list", (f: Map<string, unknown>) => f.set("/zv-banks/crop/i18n/vi/overlay.json?v=1", { schemaVersion: 1, examId: "ssw1-agriculture-crop", locale: "vi", questions: [] }), "Locale overlay identity mismatch."],
    ["a missing file", () => undefined, "Locale file request failed (HTTP 404)"],
  ])("gives nothing and writes one console line for %s", async (_name, put, cause) => {
    const { store, files, warn } = setup();
    put(files);
    expect(await store.loadLocaleContent("crop", "vi")).toBeUndefined();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0]![0]).toBe("Locale overlay could not be opened.");
    expect(String(warn.mock.calls[0]![1])).toContain(cause);
  });

  it("gives nothing without a locale pack or for an unknown category, silently", async () => {
    const { store, warn } = setup({ ensureLocalePack: async () => undefined });
    expect(await store.loadLocaleContent("crop", "vi")).toBeUndefined();
    expect(await store.loadLocaleContent("nowhere", "vi")).toBeUndefined();
    expect(warn).not.toHaveBeenCalled();
  });

  it("checks the raw bank's questions and reads the companion books", async () => {
    const hash = await hashOf(SOURCE);
    const { store, files, overlayFor, warn } = setup({
      rawBank: () => ({ group: { id: "ssw1-agriculture-crop" }, questions: [SOURCE, { ...SOURCE, id: "q2", stem: { ja: "変わった問題" } }] }),
      ensureLocalePack: async () => ({ version: "1", tier: "full", overlayUrl: "/zv-banks/crop/i18n/vi/overlay.json?v=1", companionUrl: "/zv-banks/crop/i18n/vi/companion-textbooks.json?v=1" }),
    });
    overlayFor("crop", "vi", { q1: { sourceHash: hash, stem: "a" }, q2: { sourceHash: hash, stem: "b" } });
    files.set("/zv-banks/crop/i18n/vi/companion-textbooks.json?v=1", { schemaVersion: 1, books: [{ id: "b1", title: "Sách", entries: [{ term: "水" }] }] });
    const content = await store.loadLocaleContent("crop", "vi");
    expect(Array.from(content!.verifiedQuestions.keys())).toEqual(["q1"]);
    expect(content!.books.map((b) => b.id)).toEqual(["b1"]);
    expect(warn).not.toHaveBeenCalled();
  });

  it("keeps the overlay when the companion file fails", async () => {
    const { store, overlayFor, warn } = setup({
      ensureLocalePack: async () => ({ version: "1", tier: "full", overlayUrl: "/zv-banks/crop/i18n/vi/overlay.json?v=1", companionUrl: "/missing.json" }),
    });
    overlayFor("crop");
    const content = await store.loadLocaleContent("crop", "vi");
    expect(content?.books).toEqual([]);
    expect(warn.mock.calls[0]![0]).toBe("Companion textbook could not be opened.");
  });

  it("shares a running load and does not store one whose category was dropped", async () => {
    const { store, overlayFor, fetchLocaleFile } = setup();
    overlayFor("crop");
    const a = store.loadLocaleContent("crop", "vi");
    const b = store.loadLocaleContent("crop", "vi");
    expect(b).toBe(a);
    store.dropCategory("crop");
    expect(await a).toBeDefined();
    expect(store.cachedLocaleContent("crop", "vi")).toBeUndefined();
    expect(fetchLocaleFile).toHaveBeenCalledTimes(1);
  });
});

describe("companion textbooks", () => {
  const file = {
    schemaVersion: 1,
    books: [
      {
        id: "g1",
        title: { vi: "Thuật ngữ", ja: "用語集" },
        subcategories: [{ id: "soil", name: { vi: "Đất" } }],
        entries: [
          { id: "e1", term: "土壌", kana: "どじょう", gloss: { vi: "ĐẤT ABC trồng" }, subcategoryId: "soil", audio: { path: "audio/e1.mp3" }, example: { sentence: "土壌を耕す", translation: "cày đất" } },
          { id: "e1", term: "重複" },
          { term: "  " },
          { word: { en: "Fertiliser" }, category: "Phân bón", audio_path: "../../etc/passwd.mp3" },
          { surface: "堆肥", audioPath: "/zv-banks/crop/a%2e.mp3" },
          { ja: "水", audio: "/elsewhere/a.mp3", confusable_terms: ["氷", { term: "湯", difference: "nóng" }] },
        ],
      },
      { id: "g1", title: "again" },
      { title: "no id" },
      { id: "g2" },
    ],
  };
  const books = parseCompanionTextbooks(file, "vi");

  it("drops books without id or title and later duplicates", () => {
    expect(books.map((b) => b.id)).toEqual(["g1"]);
    expect(parseCompanionTextbooks({ ...file, schemaVersion: 2 }, "vi")).toEqual([]);
  });

  it("reads entries with their fall-back keys, skipping blank terms and repeated ids", () => {
    const entries = books[0]!.entries;
    expect(entries.map((e) => e.id)).toEqual(["e1", "entry-4", "entry-5", "entry-6"]);
    expect(entries[0]).toMatchObject({ term: "土壌", reading: "どじょう", category: "soil", categoryTitle: { vi: "Đất" }, audio: "audio/e1.mp3", examples: [{ text: "土壌を耕す", meaning: "cày đất" }] });
    expect(entries[1]).toMatchObject({ term: "Fertiliser", category: "Phân bón", categoryTitle: "Phân bón" });
    expect(entries[5 - 2]!.confusables).toEqual([
      { text: "氷", meaning: "" },
      { text: "湯", meaning: "nóng" },
    ]);
  });

  it.each([
    ["a path with ..", 1],
    ["a path with %", 2],
    ["an absolute path outside the packs", 3],
  ])("drops the audio of %s", (_name, n) => {
    expect(books[0]!.entries[n]!.audio).toBeUndefined();
  });

  it.each([
    ["ＡＢＣ", undefined, ["e1"]],
    ["  どじょう ", undefined, ["e1"]],
    ["nóng", undefined, ["entry-6"]],
    ["", "soil", ["e1"]],
    ["", undefined, ["e1", "entry-4", "entry-5", "entry-6"]],
  ])("finds %j in category %s", (query, category, want) => {
    expect(searchCompanionEntries(books[0]!, "vi", query, category).map((e) => e.id)).toEqual(want);
  });
});
