// Turns a stored question (SourceQuestion) into the page's Question. Runs
// once per bank load; a question whose answer cannot be checked fails the
// whole load, so no screen ever shows one.
import type { Segments } from "../readings/segments";
import type {
  AudioSegment,
  ExplanationTexts,
  GrammarEntry,
  LocalizedText,
  Question,
  SourceAudio,
  SourceQuestion,
  TextbookRef,
  VocabularyEntry,
} from "./types";

const ABSOLUTE_MEDIA = /^(https?:|data:|blob:|asset:|\/)/i;
const PLAYABLE_PREFIX = /^(https?:|data:audio|blob:|\/)/i;
const PLAYABLE_SUFFIX = /\.(mp3|wav|ogg|m4a|aac)([?#].*)?$/i;

/** Nothing for an empty path; absolute paths unchanged; else base + "/" + path. */
export function joinMediaPath(base: string, path: string | undefined | null): string | undefined {
  if (!path) return undefined;
  if (ABSOLUTE_MEDIA.test(path)) return path;
  if (!base) return path;
  return base.endsWith("/") ? base + path : `${base}/${path}`;
}

/** True for an audio text that names a clip (an address or an audio file). */
export function isPlayableAudio(audio: string): boolean {
  return PLAYABLE_PREFIX.test(audio) || PLAYABLE_SUFFIX.test(audio);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function str(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A per-language text read for a language: the text itself, else its entry, else zh, else ja, else "". */
export function localized(value: unknown, lang: string): string {
  if (typeof value === "string") return value;
  if (!isObject(value)) return "";
  for (const key of [lang, "zh", "ja"]) {
    const v = value[key];
    if (typeof v === "string" && v !== "") return v;
  }
  return "";
}

/** The text of a language only when the value carries an entry of that language. */
function ownLocalized(value: unknown, lang: string): string {
  if (!isObject(value)) return "";
  return str(value[lang]);
}

function firstPresent(...values: unknown[]): unknown {
  return values.find((v) => v !== undefined && v !== null && v !== "");
}

function strings(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}

export interface NormalizeOptions {
  mediaBase: string;
  /** Points per question id from the paper's question_index. */
  points?: ReadonlyMap<string, number>;
}

export function normalizeQuestion(source: SourceQuestion, options: NormalizeOptions): Question {
  const id = String(source.id);
  const type: Question["type"] = source.type === "numeric_input" ? "numeric_input" : "choice";
  const sourceOptions: Record<string, unknown>[] = Array.isArray(source.options) ? (source.options as unknown[]).filter(isObject) : [];
  const optionIds = sourceOptions.map((o) => str(o.id) || str(o.label));
  const stem = isObject(source.stem) ? source.stem : {};
  const analysis = isObject(source.analysis) ? source.analysis : {};
  const listening = isObject(source.listening) ? source.listening : {};
  const join = (p: unknown) => joinMediaPath(options.mediaBase, typeof p === "string" ? p : undefined);

  const q: Question = { id, type, text: str(stem.ja), tr: str(stem.zh), answer: "" };

  // Readings carried by the question itself.
  const furigana = isObject(source.furigana) ? source.furigana : undefined;
  if (furigana?.format === "segments-v1") {
    q.ruby = {};
    if (Array.isArray(furigana.stem_ja)) q.ruby.stem = furigana.stem_ja as Segments;
    if (isObject(furigana.options_ja_by_id)) q.ruby.optionsById = furigana.options_ja_by_id as Record<string, Segments>;
  }

  // Pictures and audio.
  const stemImages = strings(stem.images).map(join).filter((p): p is string => !!p);
  if (stemImages.length) {
    q.image = stemImages[0];
    q.stemImages = stemImages;
  }
  const firstAudio: unknown = Array.isArray(stem.audio) ? stem.audio[0] : undefined;
  const audioObject: SourceAudio | undefined = isObject(firstAudio) ? (firstAudio as SourceAudio) : undefined;
  const audioText = typeof firstAudio === "string" ? firstAudio : audioObject ? str(audioObject.path) : "";
  if (audioText) {
    // Japanese sentences in place of a file are spoken, not fetched: only a
    // clip reference is placed under the media base.
    q.audio = isPlayableAudio(audioText) ? join(audioText) : audioText;
  }
  const transcript =
    localized(audioObject?.transcript, "ja") ||
    localized(firstPresent(analysis.transcript, listening.transcript, listening.script), "ja");
  if (transcript) q.transcript = transcript;
  if (audioObject && Array.isArray(audioObject.segments)) {
    q.audioSegments = audioObject.segments.filter(isObject).map((s): AudioSegment => {
      const seg: AudioSegment = { label: str(s.label), text: str(s.text) };
      if (typeof s.start_sec === "number") seg.startSec = s.start_sec;
      if (typeof s.end_sec === "number") seg.endSec = s.end_sec;
      return seg;
    });
  }

  // English texts.
  const english: NonNullable<Question["english"]> = {};
  if (str(stem.en)) english.stem = str(stem.en);
  if (sourceOptions.some((o) => str(o.en))) english.options = sourceOptions.map((o) => str(o.en));
  const enTranscript = [audioObject?.transcript, analysis.transcript, listening.transcript, listening.script].find(
    (t) => isObject(t) && str(t.en),
  );
  if (enTranscript) english.transcript = str((enTranscript as Record<string, unknown>).en);
  if (Object.keys(english).length) q.english = english;

  if (type === "choice") {
    q.options = sourceOptions.map((o) => str(o.ja));
    q.optionsTr = sourceOptions.map((o) => str(o.zh));
    q.optionIds = optionIds;
    const optionImages = sourceOptions.map((o) => strings(o.images).map(join).filter((p): p is string => !!p));
    if (optionImages.some((list) => list.length)) q.optionImages = optionImages;
    let position = -1;
    if (typeof source.correct_option_id === "string" && source.correct_option_id !== "") {
      position = optionIds.indexOf(source.correct_option_id);
    } else if (typeof source.answer === "string") {
      const wanted = source.answer.trim().toUpperCase();
      position = sourceOptions.findIndex((o) => str(o.label).toUpperCase() === wanted);
    }
    if (position < 0) throw new Error(`Invalid option answer for ${id}`);
    q.answer = position;
  } else {
    const answer = str(source.answer);
    const accepted = strings(source.accepted_answers);
    if (answer === "" || !accepted.includes(answer)) throw new Error(`Invalid numeric answer for ${id}`);
    q.answer = answer;
    q.acceptedAnswers = accepted;
    if (source.answer_format) q.answerFormat = source.answer_format;
    if (sourceOptions.length) q.sourceOptions = sourceOptions.map((o, i) => ({ id: optionIds[i] ?? "", ja: str(o.ja) }));
  }
  if (typeof source.answer === "string") q.sourceAnswer = source.answer;

  const points = typeof source.max_points === "number" ? source.max_points : options.points?.get(id);
  if (typeof points === "number") q.maxPoints = points;

  const path = isObject(source.classification) && isObject(source.classification.path) ? source.classification.path : {};
  const topicPath = [path["zh-CN"], path.zh, path.ja].find((p) => Array.isArray(p));
  if (topicPath) q.topicPath = strings(topicPath);
  if (Array.isArray(path.ja)) q.japaneseTopicPath = strings(path.ja);

  const vocabulary = readVocabulary(analysis.vocabulary);
  if (vocabulary.length) q.vocabulary = vocabulary;
  const grammar = readGrammar(analysis.grammar);
  if (grammar.length) q.grammar = grammar;
  const refs = readTextbookRefs(isObject(source.textbook_mapping) ? source.textbook_mapping.references : undefined);
  if (refs.length) q.textbookRefs = refs;
  const explanations = readExplanations(analysis, sourceOptions, optionIds);
  if (explanations) q.explanations = explanations;
  return q;
}

function readVocabulary(list: unknown): VocabularyEntry[] {
  if (!Array.isArray(list)) return [];
  return list.filter(isObject).map((v) => {
    const many = Array.isArray(v.context_meanings)
      ? v.context_meanings.map((m) => localized(m, "zh")).filter(Boolean)
      : v.context_meaning !== undefined
        ? [localized(v.context_meaning, "zh")].filter(Boolean)
        : [];
    return {
      word: str(v.word) || str(v.surface),
      reading: str(v.reading),
      contextMeanings: many,
      otherMeanings: Array.isArray(v.other_meanings) ? v.other_meanings.map((m) => localized(m, "zh")).filter(Boolean) : [],
    };
  });
}

function readGrammar(list: unknown): GrammarEntry[] {
  if (!Array.isArray(list)) return [];
  return list
    .filter(isObject)
    .filter((g) => str(g.pattern) || str(g.point))
    .map((g) => ({
      pattern: str(g.pattern) || str(g.point),
      meaning: localized(firstPresent(g.meaning, g.explanation, g.context_meaning), "zh"),
      note: localized(firstPresent(g.note, g.usage), "zh"),
    }));
}

function readTextbookRefs(list: unknown): TextbookRef[] {
  if (!Array.isArray(list)) return [];
  return list
    .filter(isObject)
    .filter((r) => str(r.pdf_file_name) || str(r.title))
    .map((r) => {
      const ref: TextbookRef = {
        materialId: str(r.material_id),
        title: str(r.title) || str(r.pdf_file_name) || "参考教材",
        language: str(r.language) || "ja",
        pdfFileName: str(r.pdf_file_name),
      };
      if (typeof r.pdf_page === "number") ref.pdfPage = r.pdf_page;
      if (typeof r.printed_page === "number") ref.printedPage = r.printed_page;
      if (str(r.section_title)) ref.sectionTitle = str(r.section_title);
      if (str(r.evidence)) ref.evidence = str(r.evidence);
      return ref;
    });
}

function readExplanations(
  analysis: Record<string, unknown>,
  options: Record<string, unknown>[],
  optionIds: string[],
): Question["explanations"] {
  const explanation = isObject(analysis.explanation) ? analysis.explanation : {};
  const overall = firstPresent(explanation.correct_reason, explanation.overall, explanation.summary, analysis.summary);
  const byId = isObject(explanation.by_option_id) ? explanation.by_option_id : {};
  const byLabel = [explanation.option_analysis, explanation.by_option, explanation.incorrect].find(isObject) as
    | Record<string, unknown>
    | undefined;
  const choices = Array.isArray(explanation.choices) ? explanation.choices.filter(isObject) : [];

  const optionReason = (option: Record<string, unknown>, position: number): unknown => {
    const id = optionIds[position] ?? "";
    const label = str(option.label);
    const upper = label.trim().toUpperCase();
    return firstPresent(
      byId[id],
      byLabel?.[label],
      choices.find((c) => str(c.label).trim().toUpperCase() === upper)?.reason,
      byLabel?.[String(position)],
    );
  };
  const reasons = options.map(optionReason);

  const build = (lang: "zh" | "ja" | "en", own: boolean): ExplanationTexts | undefined => {
    const read = own ? (v: unknown) => ownLocalized(v, lang) : (v: unknown) => localized(v, lang);
    const incorrect: Record<string, string> = {};
    // Notes keyed by an answer text (typed questions) are kept under that text.
    for (const [key, value] of Object.entries(byId)) {
      const text = read(value);
      if (text) incorrect[key] = text;
    }
    reasons.forEach((value, position) => {
      const text = read(value);
      if (!text) return;
      incorrect[optionIds[position] ?? ""] = text;
      if (lang !== "en") incorrect[String(position)] = text;
    });
    const reason = read(overall);
    if (!reason && Object.keys(incorrect).length === 0) return undefined;
    return { reason, incorrect };
  };

  const zh = build("zh", false);
  if (!zh) return undefined;
  const out: NonNullable<Question["explanations"]> = { zh };
  const ja = build("ja", true);
  if (ja) out.ja = ja;
  const en = build("en", true);
  if (en) out.en = en;
  return out;
}

export type { LocalizedText };
