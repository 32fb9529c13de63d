// Helpers that turn the compact question tables of content/*.mjs into the
// stored question form of a pack's bundle.json. Every text comes from the
// tables; this file only shapes it.
import { questionSegments, segment } from "./readings.mjs";

const LABELS = "ABCDEFGHIJ";

/** A localised text from a [ja, zh, en] triple (en optional). */
export function tri(ja, zh, en) {
  const out = { ja, zh };
  if (en) out.en = en;
  return out;
}

/**
 * A choice question.
 * q: { id, ja, zh, en?, options: [[ja, zh, en?, images?], ...], correct (0-based),
 *      why: {zh, ja, en?}, wrong?: {index: {zh, ja}}, topic?: [zh, ja],
 *      part?: {key, value}, images?, audio?, vocab?, grammar?, refs?, furigana?,
 *      answerBy?: "label" }
 */
export function choice(q) {
  const options = q.options.map((o, i) => {
    const [ja, zh, en, images] = o;
    const opt = { id: `o${i + 1}`, label: LABELS[i], ja, zh };
    if (en) opt.en = en;
    if (images) opt.images = images;
    return opt;
  });
  const out = {
    id: q.id,
    type: "single_choice",
    options,
    stem: stem(q),
  };
  if (q.answerBy === "label") out.answer = LABELS[q.correct].toLowerCase();
  else out.correct_option_id = options[q.correct].id;
  return finish(out, q);
}

/** A typed question (digits or a clock time). */
export function typed(q) {
  const out = {
    id: q.id,
    type: "numeric_input",
    options: [],
    answer: q.answer,
    accepted_answers: q.accepted ?? [q.answer],
    stem: stem(q),
  };
  if (q.time) out.answer_format = "time_hhmm";
  return finish(out, q);
}

function stem(q) {
  const s = { ja: q.ja, zh: q.zh };
  if (q.en) s.en = q.en;
  if (q.images) s.images = q.images;
  if (q.audio) s.audio = [q.audio];
  return s;
}

function finish(out, q) {
  const analysis = {};
  if (q.why) {
    const explanation = { correct_reason: q.why };
    if (q.wrong) {
      explanation.by_option_id = {};
      for (const [index, reason] of Object.entries(q.wrong)) {
        const key = out.options.length ? out.options[Number(index)].id : index;
        explanation.by_option_id[key] = reason;
      }
    }
    analysis.explanation = explanation;
  }
  if (q.vocab) {
    analysis.vocabulary = q.vocab.map(([word, reading, zh, en]) => ({
      word,
      reading,
      context_meanings: en ? [zh, en] : [zh],
    }));
  }
  if (q.grammar) {
    analysis.grammar = q.grammar.map(([pattern, zh, note]) => ({
      pattern,
      meaning: { zh },
      ...(note ? { note: { zh: note } } : {}),
    }));
  }
  if (Object.keys(analysis).length) out.analysis = analysis;
  if (q.refs) out.textbook_mapping = { references: q.refs };
  if (q.topic) {
    out.classification = {
      path: {
        "zh-CN": [...q.topicRoot.zh, q.topic[0]],
        ja: [...q.topicRoot.ja, q.topic[1]],
      },
    };
  }
  if (q.part) out[q.part.key] = q.part.value;
  if (q.points) out.max_points = q.points;
  if (q.inlineReadings) {
    out.furigana = {
      format: "segments-v1",
      stem_ja: questionSegments(q.ja),
      options_ja_by_id: Object.fromEntries(out.options.map((o) => [o.id, segment(o.ja)])),
    };
  }
  return out;
}

/** An audio item: the first element of stem.audio. */
export function audio(path, ja, zh, en, segments) {
  const a = { path, transcript: tri(ja, zh, en) };
  if (segments) {
    a.segments = segments.map(([label, start, end, text]) => ({
      label,
      start_sec: start,
      end_sec: end,
      text,
    }));
  }
  return a;
}
