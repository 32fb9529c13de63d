import { act } from "react";
import { createRoot } from "react-dom/client";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { renderToStaticMarkup } from "react-dom/server";
import { createElement } from "react";
import { FURIGANA_TABLE } from "./furiganaTable";
import { INVALID_READINGS, loadBuiltInReadings, loadQuestionReadings, lookupReadings, resetReadingsForTests } from "./readings";
import { RubyText } from "./RubyText";
import { isSegments, segmentsText, type Segments } from "./segments";

const KOE: Segments = [["声", "こえ"], "を", ["出", "だ"], "す"];
const KOE_OTHER: Segments = [["声", "せい"], "を", ["出", "で"], "す"];

beforeAll(() => loadBuiltInReadings());
beforeEach(() => resetReadingsForTests());

describe("loadQuestionReadings", () => {
  it("reads the per-question form: stems and options", () => {
    loadQuestionReadings({
      format: "segments-v1",
      questions: { q1: { stem_ja: KOE, options_ja_by_id: { a: [["水", "みず"]] } } },
    });
    expect(lookupReadings("声を出す")).toEqual(KOE);
    expect(lookupReadings("水")).toEqual([["水", "みず"]]);
  });

  it("drops a text that two questions read differently, keeps one they agree on", () => {
    loadQuestionReadings({
      format: "segments-v1",
      questions: {
        q1: { stem_ja: KOE },
        q2: { stem_ja: KOE_OTHER },
        q3: { stem_ja: KOE },
        q4: { stem_ja: [["雨", "あめ"]] },
        q5: { stem_ja: [["雨", "あめ"]] },
      },
    });
    expect(lookupReadings("声を出す")).toBeUndefined();
    expect(lookupReadings("雨")).toEqual([["雨", "あめ"]]);
  });

  it("keeps the built-in table for a text left without readings by a conflict", () => {
    const [key, value] = Object.entries(FURIGANA_TABLE)[0]!;
    loadQuestionReadings({
      format: "segments-v1",
      questions: { q1: { stem_ja: [key] }, q2: { stem_ja: [[key, "x"]] } },
    });
    expect(lookupReadings(key)).toEqual(value);
  });

  it("reads the lookup form and the plain form", () => {
    loadQuestionReadings({ format: "segments-v1", lookup: { 声を出す: KOE, skip: "text" } });
    expect(lookupReadings("声を出す")).toEqual(KOE);
    expect(lookupReadings("skip")).toBeUndefined();
    loadQuestionReadings({ 雨: [["雨", "あめ"]] });
    expect(lookupReadings("雨")).toEqual([["雨", "あめ"]]);
  });

  it("uses the per-question form when the lookup holds no lists", () => {
    loadQuestionReadings({ format: "segments-v1", lookup: { a: "b" }, questions: { q1: { stem_ja: KOE } } });
    expect(lookupReadings("声を出す")).toEqual(KOE);
  });

  it("reads a lookup without lists and without questions as contributing nothing", () => {
    expect(() => loadQuestionReadings({ format: "segments-v1", lookup: { a: "b" } })).not.toThrow();
    expect(lookupReadings("a")).toBeUndefined();
  });

  it("lets a later file overwrite a text", () => {
    loadQuestionReadings({ 声を出す: KOE });
    loadQuestionReadings({ 声を出す: KOE_OTHER });
    expect(lookupReadings("声を出す")).toEqual(KOE_OTHER);
  });

  it.each([[[1, 2]], [null], ["text"], [42], [{ format: "segments-v1", lookup: null }]])("fails on %j", (file) => {
    expect(() => loadQuestionReadings(file)).toThrow(INVALID_READINGS);
  });
});

describe("FURIGANA_TABLE", () => {
  it("holds the three given examples", () => {
    expect(FURIGANA_TABLE["失敗したら大きな声で注意する"]).toEqual([
      ["失敗", "しっぱい"], "したら", ["大", "おお"], "きな", ["声", "こえ"], "で", ["注意", "ちゅうい"], "する",
    ]);
    expect(FURIGANA_TABLE["船首（バウ）"]).toEqual([["船首", "せんしゅ"], "（バウ）"]);
    expect(FURIGANA_TABLE["右舷（スターボード）"]).toEqual([["右舷", "うげん"], "（スターボード）"]);
  });

  it("has entries whose segments join to their key, each with a reading", () => {
    const bad = Object.entries(FURIGANA_TABLE).filter(
      ([key, segs]) => !isSegments(segs) || segmentsText(segs) !== key || !segs.some((s) => typeof s !== "string" && s[1] !== ""),
    );
    expect(bad).toEqual([]);
    expect(Object.keys(FURIGANA_TABLE).length).toBeGreaterThan(100);
  });

  it("gives nothing for a text one character away from a key", () => {
    expect(lookupReadings("失敗したら大きな声で注意する。")).toBeUndefined();
  });
});

describe("RubyText", () => {
  const render = (props: Parameters<typeof RubyText>[0]) => renderToStaticMarkup(createElement(RubyText, props));

  it("draws the given readings as ruby with bracket fallbacks", () => {
    const html = render({ text: "声を出す", segments: KOE, className: "extra" });
    expect(html).toContain('class="japanese-question extra"');
    expect(html).toContain('lang="ja"');
    expect(html).toContain('aria-label="声を出す"');
    expect(html).toContain("<ruby>声<rp>（</rp><rt>こえ</rt><rp>）</rp></ruby>を");
  });

  it("shows plain text when turned off, even with readings", () => {
    const html = render({ text: "声を出す", segments: KOE, enabled: false });
    expect(html).not.toContain("<ruby>");
    expect(html).toContain(">声を出す<");
  });

  it("falls back to the readings map, then the built-in table", () => {
    loadQuestionReadings({ 声を出す: KOE });
    expect(render({ text: "声を出す" })).toContain("<rt>こえ</rt>");
    expect(render({ text: "船首（バウ）" })).toContain("<rt>せんしゅ</rt>");
  });

  it("shows pack text as text, never as markup", () => {
    const html = render({ text: "<b>太字</b>" });
    expect(html).toContain("&lt;b&gt;");
    expect(html).not.toContain("<b>");
  });
});

describe("the built-in table on a fresh page", () => {
  it("is not loaded with the page; a text drawn before it arrives is drawn again with its readings", async () => {
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    vi.resetModules();
    const fresh = await import("./readings");
    const { RubyText: FreshRuby } = await import("./RubyText");
    expect(fresh.lookupReadings("船首（バウ）")).toBeUndefined();
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() => root.render(createElement(FreshRuby, { text: "船首（バウ）" })));
    expect(host.textContent).toBe("船首（バウ）");
    await act(() => fresh.loadBuiltInReadings());
    expect(host.querySelector("rt")?.textContent).toBe("せんしゅ");
    act(() => root.unmount());
  });
});
