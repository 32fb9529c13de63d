import { describe, expect, it } from "vitest";
import { findTrackHotspots, resolveAudioBook, rowTracks, type AudioBook, type PageAudio, type TextItemLike } from "./audioBook";
import { buildRows, rowAtScroll, rowOfPage, scrollAnimationMs, viewerGeometry, wheelTargetRow } from "./pdfLayout";
import { companionAudioPath, filterGlossary, glossaryCategories, type CompanionBook } from "./glossary";
import { chooseTrack, durationText, formatClock, IDLE_TRACKS, pageTracksArrived } from "./playerModel";
import { canGoNext, goNext, goPrev, initialNav, jumpTo, pageCountKnown, pagesShown, switchLayout, type NavState } from "./readerNav";

const ident = { transform: [1, 0, 0, 1, 0, 0], width: 600, height: 800 };
const book: AudioBook = {
  baseUrl: "/zv-banks/crop/textbooks/audio/",
  tracks: {
    "03-12": { file: "track 03-12.mp3", labelZh: "第三课", labelJa: "第3課" },
    "03-13": { file: "t13.mp3", labelZh: "十三", labelJa: "十三" },
  },
};
const item = (str: string, x: number, y: number, size = 10, width = str.length * 5): TextItemLike => ({
  str,
  transform: [size, 0, 0, size, x, y],
  width,
  height: size,
});

describe("findTrackHotspots", () => {
  it("places one badge left of a code in one text item with the default geometry", () => {
    const { hotspots, uniqueTracks } = findTrackHotspots([item("03-12", 100, 200)], ident, book);
    expect(hotspots).toHaveLength(1);
    const h = hotspots[0]!;
    // centre (100 - 14.32, 200 - 3.7), diameter 19.8
    expect(h.sortX).toBeCloseTo(85.68);
    expect(h.sortY).toBeCloseTo(196.3);
    expect(h.leftPct).toBeCloseTo(((85.68 - 9.9) / 600) * 100);
    expect(h.topPct).toBeCloseTo(((196.3 - 9.9) / 800) * 100);
    expect(h.widthPct).toBeCloseTo((19.8 / 600) * 100);
    expect(h.track.url).toBe("/zv-banks/crop/textbooks/audio/track%2003-12.mp3");
    expect(uniqueTracks.map((t) => t.code)).toEqual(["03-12"]);
  });

  it.each([
    ["minus sign", "\u2212", 1],
    ["long-vowel mark", "\u30fc", 1],
    ["hyphen", "-", 1],
    ["other dash", "~", 0],
  ])("joins a code split over three items with a %s", (_name, dash, want) => {
    const items = [item("03", 100, 200), item(dash, 112, 200), item("12", 118, 202)];
    expect(findTrackHotspots(items, ident, book).hotspots).toHaveLength(want);
  });

  it("joins no split code under a manifest pattern, and none across lines", () => {
    const split = [item("03", 100, 200), item("\u2212", 112, 200), item("12", 118, 200)];
    expect(findTrackHotspots(split, ident, { ...book, codePattern: "\\d{2}-\\d{2}" }).hotspots).toHaveLength(0);
    const apart = [item("03", 100, 200), item("-", 112, 200), item("12", 118, 220)];
    expect(findTrackHotspots(apart, ident, book).hotspots).toHaveLength(0);
  });

  it("orders codes on a line left to right and lines top to bottom", () => {
    const items = [item("03-13", 300, 402), item("03-12", 100, 400), item("03-12", 50, 100)];
    const { hotspots, uniqueTracks } = findTrackHotspots(items, ident, book);
    expect(hotspots.map((h) => [h.track.code, Math.round(h.sortX)])).toEqual([
      ["03-12", 36],
      ["03-12", 86],
      ["03-13", 286],
    ]);
    expect(uniqueTracks.map((t) => t.code)).toEqual(["03-12", "03-13"]);
  });

  it("skips unknown codes, tiny text and items without a transform", () => {
    const items: TextItemLike[] = [item("99-99", 100, 100), item("03-12", 100, 300, 3), { str: "03-12" }];
    expect(findTrackHotspots(items, ident, book).hotspots).toEqual([]);
  });

  it("clamps badges into the page and takes the position within the item", () => {
    const { hotspots } = findTrackHotspots([item("see 03-12", 0, 5, 10, 90)], ident, book);
    expect(hotspots[0]!.leftPct).toBeCloseTo(((0 + 90 * (4 / 9) - 14.32 - 9.9) / 600) * 100);
    expect(hotspots[0]!.topPct).toBe(0);
  });
});

describe("resolveAudioBook", () => {
  const overlay = { manifestUrl: "/m.json", baseUrl: "/zv-banks/jft-basic/irodori-audio/X", tone: "green" as const };
  it.each([
    ["a single book", { tracks: { "01-01": { file: "a.mp3" } } }, overlay, "/zv-banks/jft-basic/irodori-audio/X"],
    ["its own base", { audioBaseUrl: "/zv-banks/x/a", tracks: {} }, overlay, "/zv-banks/x/a"],
    ["a foreign base", { audioBaseUrl: "https://elsewhere.example/a", tracks: {} }, overlay, "/zv-banks/jft-basic/irodori-audio/X"],
    ["an escaping base", { audioBaseUrl: "/zv-banks/../zv-assets", tracks: {} }, overlay, "/zv-banks/jft-basic/irodori-audio/X"],
    ["a picked book", { X: { tracks: { "01-01": { file: "a.mp3" } } } }, { ...overlay, bookKey: "X" }, "/zv-banks/jft-basic/irodori-audio/X"],
    ["a missing book", { Y: { tracks: {} } }, { ...overlay, bookKey: "X" }, undefined],
    ["no tracks", { audioBaseUrl: "/a" }, overlay, undefined],
    ["no manifest", null, overlay, undefined],
  ])("resolves %s", (_name, manifest, ov, base) => {
    const got = resolveAudioBook(manifest, ov);
    expect(got?.baseUrl).toBe(base);
    if (got) expect(got.tone).toBe("green");
  });

  it.each([
    ["books holding a tracks object", { X: { tracks: { "01-01": { file: "a 1.mp3", labelZh: "问候", labelJa: "あいさつ" } } }, Y: { tracks: {} } }],
    ["books that are tracks objects", { X: { "01-01": { file: "a 1.mp3", labelZh: "问候", labelJa: "あいさつ" } }, Y: {} }],
  ])("reads the picked book of a manifest whose %s", (_name, manifest) => {
    const got = resolveAudioBook(manifest, { ...overlay, bookKey: "X" });
    expect(got?.tracks).toEqual({ "01-01": { file: "a 1.mp3", labelZh: "问候", labelJa: "あいさつ" } });
    const found = findTrackHotspots([item("01-01", 100, 200)], ident, got!);
    expect(found.uniqueTracks.map((t) => [t.code, t.url])).toEqual([["01-01", "/zv-banks/jft-basic/irodori-audio/X/a%201.mp3"]]);
  });

  it("keeps pattern and geometry of a single book only when complete", () => {
    const got = resolveAudioBook({ tracks: {}, codePattern: "T\\d+", badgeGeometry: { cxOffsetRatio: 1 } }, overlay);
    expect(got?.codePattern).toBe("T\\d+");
    expect(got?.badgeGeometry).toBeUndefined();
  });
});

describe("viewer layout", () => {
  it.each([
    [9, true, [[1], [2, 3], [4, 5], [6, 7], [8, 9]]],
    [9, false, [[1, 2], [3, 4], [5, 6], [7, 8], [9]]],
    [1, true, [[1]]],
    [0, false, []],
  ])("pairs %d pages (even left %s)", (count, evenLeft, want) => {
    expect(buildRows(count, "double", evenLeft)).toEqual(want);
  });

  it("sizes pages for both layouts", () => {
    expect(viewerGeometry("single", { width: 824, height: 600 }, { width: 600, height: 800 }, false)).toEqual({ box: { width: 800, height: 1067 }, rowStep: 1083 });
    expect(viewerGeometry("single", { width: 1400, height: 600 }, { width: 600, height: 800 }, true).box.width).toBe(960);
    expect(viewerGeometry("double", { width: 1260, height: 628 }, { width: 600, height: 800 }, false)).toEqual({ box: { width: 450, height: 600 }, rowStep: 628 });
  });

  it("maps scroll positions and pages to rows", () => {
    const rows = buildRows(9, "double", false);
    expect(rowOfPage(rows, 6)).toBe(2);
    expect(rowOfPage(rows, 42)).toBe(0);
    expect(rowAtScroll("double", 940, 600, 628, 5)).toBe(1);
    expect(rowAtScroll("single", 900, 600, 1083, 9)).toBe(0);
    expect(rowAtScroll("single", 910, 600, 1083, 9)).toBe(1);
    expect(rowAtScroll("single", 99999, 600, 1083, 9)).toBe(8);
  });

  it("turns one spread per wheel turn and ignores flicks", () => {
    expect(wheelTargetRow(3, 1000, undefined, 1, 5)).toBeUndefined();
    expect(wheelTargetRow(40, 1000, undefined, 1, 5)).toBe(2);
    expect(wheelTargetRow(40, 1100, 1000, 2, 5)).toBeUndefined();
    expect(wheelTargetRow(-40, 1300, 1000, 2, 5)).toBe(1);
    expect(wheelTargetRow(40, 1300, undefined, 4, 5)).toBeUndefined();
  });

  it("times the scroll animation by distance", () => {
    expect(scrollAnimationMs(0, 500)).toBe(260);
    expect(scrollAnimationMs(500, 500)).toBe(340);
    expect(scrollAnimationMs(50000, 500)).toBe(420);
  });
});

describe("reader navigation", () => {
  const known = (s: NavState, count: number) => pageCountKnown(s, count);
  it.each([
    ["abc", 1],
    ["0", 1],
    ["", 1],
    ["99", 1],
    ["3.7", 3],
    [" 7 ", 7],
  ])("a typed %j opens page %d", (text, want) => {
    expect(jumpTo(known(initialNav(2), 9), text).page).toBe(want);
  });

  it("opens the jump target on the left in two-page layout", () => {
    const double = switchLayout(known(initialNav(1), 9), "double");
    const to6 = jumpTo(double, 6);
    expect(buildRows(9, "double", to6.doubleEvenLeft)).toEqual([[1], [2, 3], [4, 5], [6, 7], [8, 9]]);
    const to5 = jumpTo(double, 5);
    expect(buildRows(9, "double", to5.doubleEvenLeft)).toEqual([[1, 2], [3, 4], [5, 6], [7, 8], [9]]);
  });

  it("steps through spreads and stops at both ends", () => {
    let s = switchLayout(known(initialNav(1), 9), "double");
    s = pagesShown(s, 2, 3, false);
    expect(goPrev(s).page).toBe(1);
    s = pagesShown(s, 8, 9, false);
    expect(canGoNext(s)).toBe(false);
    expect(goNext(s)).toBe(s);
    s = pagesShown(s, 4, 5, false);
    const next = goNext(s);
    expect([next.page, next.jump.behavior, next.doubleEvenLeft]).toEqual([6, "smooth", s.doubleEvenLeft]);
  });

  it("grows the request counter on every jump, also to the page shown", () => {
    const s = initialNav(3);
    expect(s.jump).toEqual({ page: 3, seq: 1, behavior: "instant" });
    expect(jumpTo(jumpTo(s, 3), 3).jump.seq).toBe(3);
  });

  it("resets an impossible start page once the count is known", () => {
    const s = known(initialNav(40), 9);
    expect([s.page, s.jump.page, s.jump.seq]).toEqual([1, 1, 2]);
  });

  it("keeps a field being edited", () => {
    const s = pagesShown({ ...initialNav(1), pageText: "12" }, 4, undefined, true);
    expect([s.page, s.pageText]).toEqual([4, "12"]);
  });
});

describe("glossary filter", () => {
  const book: CompanionBook = {
    id: "b",
    title: "B",
    entries: [
      { id: "1", term: "除草", reading: "じょそう", category: "field", categoryTitle: { zh: "田间", ja: "畑" }, meaning: { zh: "除去杂草ABC", en: "weeding" } },
      { id: "2", term: "収穫", category: "harvest", meaning: "harvest", examples: [{ text: "米を収穫する", meaning: { zh: "收割稻米" } }] },
      { id: "3", term: "肥料", category: "field", meaning: "fertiliser" },
    ],
  };
  const ids = (entries: { id: string }[]) => entries.map((e) => e.id);
  it.each([
    ["", "all", ["1", "2", "3"]],
    ["ａｂｃ", "all", ["1"]],
    ["じょ", "all", ["1"]],
    ["稻米", "all", ["2"]],
    ["", "field", ["1", "3"]],
    ["", "gone", ["1", "2", "3"]],
    ["田间", "harvest", []],
  ])("query %j in %s", (query, category, want) => {
    expect(ids(filterGlossary(book, "zh", query, category))).toEqual(want);
  });

  it("lists categories once in order of first appearance", () => {
    expect(glossaryCategories(book, "ja")).toEqual([{ id: "field", label: "畑" }, { id: "harvest", label: "harvest" }]);
  });
});

describe("companion audio", () => {
  it.each([
    ["a relative file", "audio/term 1.mp3", "/zv-banks/crop/audio/term%201.mp3"],
    ["a pack path", "/zv-banks/agri/a b.mp3", "/zv-banks/agri/a%20b.mp3"],
    ["another origin", "//elsewhere.example/a.mp3", undefined],
    ["another root", "/etc/a.mp3", undefined],
  ])("resolves %s", (_name, path, want) => {
    expect(companionAudioPath(path, "crop")).toBe(want);
  });
});

describe("players", () => {
  it.each([
    [undefined, "00:00"],
    [-3, "00:00"],
    [4503, "75:03"],
    [59.9, "00:59"],
  ])("shows %s seconds as %s", (s, want) => {
    expect(formatClock(s)).toBe(want);
  });

  it("shows an unknown duration as --:--", () => {
    expect(durationText(undefined)).toBe("--:--");
  });

  it("toggles the active track and starts another from the beginning", () => {
    const a = { code: "01-01", url: "/a.mp3", labelZh: "", labelJa: "" };
    const b = { code: "01-02", url: "/b.mp3", labelZh: "", labelJa: "" };
    let s = pageTracksArrived(IDLE_TRACKS, [a, b]);
    expect(s.active).toBe(a);
    s = chooseTrack(s, a);
    expect([s.toggleSeq, s.seek]).toEqual([1, undefined]);
    s = chooseTrack(s, b);
    expect([s.active, s.seek]).toEqual([b, { timeSec: 0, seq: 1, autoPlay: true }]);
    expect(pageTracksArrived(s, [a])).toBe(s);
  });

  it("lists a spread's tracks left page first without repeats", () => {
    const t = (code: string) => ({ code, url: code, labelZh: "", labelJa: "" });
    const cache = new Map<number, PageAudio>([
      [4, { hotspots: [], uniqueTracks: [t("01-02"), t("01-03")] }],
      [5, { hotspots: [], uniqueTracks: [t("01-03"), t("01-04")] }],
    ]);
    expect(rowTracks([4, 5], cache).map((x) => x.code)).toEqual(["01-02", "01-03", "01-04"]);
  });
});
