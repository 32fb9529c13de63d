import { describe, expect, it } from "vitest";
import { joinMediaPath, normalizeQuestion } from "./normalize";
import type { SourceQuestion } from "./types";

const base = "zorvik-bank://localhost/zv-banks/crop";
const q = (patch: Partial<SourceQuestion> & Record<string, unknown>): SourceQuestion =>
  ({ id: "q1", type: "single_choice", options: [{ label: "A", ja: "あ" }, { label: "B", ja: "い", id: "b" }], answer: "A", stem: { ja: "問" }, ...patch }) as SourceQuestion;

describe("joinMediaPath", () => {
  it.each([
    ["", "x.png", "x.png"],
    ["/zv-banks/crop", "media/x.png", "/zv-banks/crop/media/x.png"],
    ["/zv-banks/crop/", "media/x.png", "/zv-banks/crop/media/x.png"],
    ["/b", "HTTPS://h/x.png", "HTTPS://h/x.png"],
    ["/b", "data:image/png;base64,AA", "data:image/png;base64,AA"],
    ["/b", "/abs/x.png", "/abs/x.png"],
    ["/b", "blob:abc", "blob:abc"],
    ["/b", "asset:x", "asset:x"],
  ])("joins %j and %j", (b, p, want) => expect(joinMediaPath(b, p)).toBe(want));

  it("gives nothing for an empty path", () => expect(joinMediaPath("/b", "")).toBeUndefined());
});

describe("normalizeQuestion", () => {
  it("reads options, ids, pictures, audio and the correct position", () => {
    const out = normalizeQuestion(
      q({
        options: [
          { label: "A", ja: "あ", zh: "啊", images: ["media/a.png"] },
          { label: "B", ja: "い", id: "b", en: "i" },
        ],
        correct_option_id: "b",
        stem: { ja: "問", zh: "问", en: "Q", images: ["media/s1.png", "", "media/s2.png"], audio: [{ path: "media/a.wav", transcript: { ja: "日本語", en: "English" }, segments: [{ label: "1", start_sec: 0, end_sec: 2, text: "t" }] }] },
      }),
      { mediaBase: base },
    );
    expect(out).toMatchObject({
      type: "choice",
      text: "問",
      tr: "问",
      options: ["あ", "い"],
      optionsTr: ["啊", ""],
      optionIds: ["A", "b"],
      optionImages: [[`${base}/media/a.png`], []],
      answer: 1,
      image: `${base}/media/s1.png`,
      stemImages: [`${base}/media/s1.png`, `${base}/media/s2.png`],
      audio: `${base}/media/a.wav`,
      transcript: "日本語",
      audioSegments: [{ label: "1", startSec: 0, endSec: 2, text: "t" }],
      english: { stem: "Q", options: ["", "i"], transcript: "English" },
    });
  });

  it("keeps spoken text as text and takes the listening transcript", () => {
    const out = normalizeQuestion(q({ stem: { ja: "問", audio: ["今日は雨です。"] }, listening: { script: { ja: "台本", en: "script" } } }), { mediaBase: base });
    expect(out.audio).toBe("今日は雨です。");
    expect(out.transcript).toBe("台本");
    expect(out.english?.transcript).toBe("script");
  });

  it("reads typed answers, points and topics", () => {
    const out = normalizeQuestion(
      q({ type: "numeric_input", options: [], answer: "0830", accepted_answers: ["0830", "830"], answer_format: "time_hhmm", classification: { path: { zh: ["a", "b", "c"], ja: ["あ", "い", "う"] } } }),
      { mediaBase: base, points: new Map([["q1", 4]]) },
    );
    expect(out).toMatchObject({ type: "numeric_input", answer: "0830", acceptedAnswers: ["0830", "830"], answerFormat: "time_hhmm", maxPoints: 4, topicPath: ["a", "b", "c"], japaneseTopicPath: ["あ", "い", "う"], sourceAnswer: "0830" });
    expect(normalizeQuestion(q({ max_points: 7 }), { mediaBase: "", points: new Map([["q1", 4]]) }).maxPoints).toBe(7);
  });

  it("reads vocabulary, grammar and textbook references with their defaults", () => {
    const out = normalizeQuestion(
      q({
        analysis: {
          vocabulary: [{ surface: "畑", reading: "はたけ", context_meaning: { zh: "田地", en: "field" } }],
          grammar: [{ point: "〜ので", explanation: { zh: "因为", ja: "理由" }, usage: "口语" }, { meaning: "no pattern" }],
        },
        textbook_mapping: { references: [{ pdf_file_name: "a.pdf", pdf_page: 3 }, { evidence: "nothing to name it" }, { title: "T" }] },
      }),
      { mediaBase: "" },
    );
    expect(out.vocabulary).toEqual([{ word: "畑", reading: "はたけ", contextMeanings: ["田地"], otherMeanings: [] }]);
    expect(out.grammar).toEqual([{ pattern: "〜ので", meaning: "因为", note: "口语" }]);
    expect(out.textbookRefs).toEqual([
      { materialId: "", title: "a.pdf", language: "ja", pdfFileName: "a.pdf", pdfPage: 3 },
      { materialId: "", title: "T", language: "ja", pdfFileName: "" },
    ]);
  });

  it("builds explanations per language, zh always, ja and en only from their own texts", () => {
    const out = normalizeQuestion(
      q({
        analysis: {
          explanation: {
            correct_reason: { zh: "因为", ja: "なぜなら" },
            by_option_id: { b: { zh: "不对", en: "wrong" } },
            by_option: { A: "plain note" },
          },
        },
      }),
      { mediaBase: "" },
    );
    expect(out.explanations).toEqual({
      zh: { reason: "因为", incorrect: { b: "不对", A: "plain note", "0": "plain note", "1": "不对" } },
      ja: { reason: "なぜなら", incorrect: {} },
      en: { reason: "", incorrect: { b: "wrong" } },
    });
  });

  it("finds option notes by label, in choices and by position", () => {
    const viaChoices = normalizeQuestion(q({ analysis: { explanation: { choices: [{ label: " b ", reason: "選択肢" }] } } }), { mediaBase: "" });
    expect(viaChoices.explanations?.zh?.incorrect).toEqual({ b: "選択肢", "1": "選択肢" });
    const viaPosition = normalizeQuestion(q({ analysis: { explanation: { incorrect: { "0": "first" } } } }), { mediaBase: "" });
    expect(viaPosition.explanations?.zh?.incorrect).toEqual({ A: "first", "0": "first" });
    expect(normalizeQuestion(q({ analysis: { summary: "要点" } }), { mediaBase: "" }).explanations?.zh?.reason).toBe("要点");
    expect(normalizeQuestion(q({}), { mediaBase: "" }).explanations).toBeUndefined();
  });

  it("keeps notes of a typed question under the answer they explain", () => {
    const out = normalizeQuestion(
      q({ type: "numeric_input", options: [], answer: "0830", accepted_answers: ["0830"], analysis: { explanation: { by_option_id: { "830": { zh: "要补零" } } } } }),
      { mediaBase: "" },
    );
    expect(out.explanations?.zh?.incorrect).toEqual({ "830": "要补零" });
  });
});
