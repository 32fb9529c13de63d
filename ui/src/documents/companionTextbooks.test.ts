import { describe, expect, it } from "vitest";
import { filterGlossary } from "../reader/glossary";
import { parseCompanionTextbooks, safeAudioPath } from "./companionTextbooks";

const file = {
  schemaVersion: 1,
  books: [
    {
      id: "crop",
      title: { zh: "耕种词汇", ja: "耕種用語" },
      subcategories: [{ id: "field", name: { zh: "田间" } }],
      terms: [
        { word: "除草", kana: "じょそう", gloss: { zh: "除草 ABC" }, subcategoryId: "field", example: { sentence: "除草する", translation: "weed" }, audio: { path: "audio/josou.mp3" } },
        { id: "x", term: " ", meaning: "blank term" },
        { id: "dup", term: "一", category: { id: "c1", title: "One" }, audio_path: "../up.mp3" },
        { id: "dup", term: "二" },
        { term: { en: "Tractor" }, category: "機械", confusable_terms: ["トラクター", { phrase: "耕運機", difference: "smaller" }], audioPath: "/zv-banks/agri/a b.wav" },
      ],
    },
    { id: "crop", title: "again" },
    { id: "untitled", title: "  " },
  ],
};

describe("parseCompanionTextbooks", () => {
  const [book, ...rest] = parseCompanionTextbooks(file, "zh");
  it("keeps the first book of an id and only titled books", () => {
    expect(rest).toEqual([]);
    expect(book!.title).toEqual({ zh: "耕种词汇", ja: "耕種用語" });
  });

  it("reads entries under their other key names, skipping blank terms and repeated ids", () => {
    expect(book!.entries.map((e) => [e.id, e.term])).toEqual([["entry-1", "除草"], ["dup", "一"], ["entry-5", "Tractor"]]);
    const [weed, one, tractor] = book!.entries;
    expect(weed).toMatchObject({ reading: "じょそう", meaning: { zh: "除草 ABC" }, category: "field", categoryTitle: { zh: "田间" }, audio: "audio/josou.mp3" });
    expect(weed!.examples).toEqual([{ text: "除草する", meaning: "weed" }]);
    expect(one).toMatchObject({ category: "c1", categoryTitle: "One" });
    expect(one!.audio).toBeUndefined();
    expect(tractor).toMatchObject({ category: "機械", audio: "/zv-banks/agri/a b.wav" });
    expect(tractor!.confusables).toEqual([{ text: "トラクター", meaning: "" }, { text: "耕運機", meaning: "smaller" }]);
  });

  it("finds a full-width query in a half-width meaning", () => {
    expect(filterGlossary(book!, "zh", "ＡＢＣ", "all").map((e) => e.id)).toEqual(["entry-1"]);
  });

  it.each([
    [{ schemaVersion: 2, books: file.books }],
    [{ books: file.books }],
    [null],
  ])("holds no books in %j", (value) => {
    expect(parseCompanionTextbooks(value, "zh")).toEqual([]);
  });

  it.each([
    ["a/b.MP3", "a/b.MP3"],
    ["/zv-banks/x/y", "/zv-banks/x/y"],
    ["/other/y.mp3", undefined],
    ["a/../b.mp3", undefined],
    ["a%2fb.mp3", undefined],
    ["a/b.txt", undefined],
  ])("audio path %s", (path, want) => {
    expect(safeAudioPath(path)).toBe(want);
  });
});
