// Reads a locale overlay ("overlay.json" of a locale pack) into entries with
// their texts already picked for one locale. The file comes from a download,
// so nothing in it is trusted: a wrong identity gives no overlay at all, and
// an entry or field of the wrong shape is skipped without failing the rest.

/** One question's translation as read for one locale. */
export interface OverlayEntry {
  /** The digest of the Japanese source this entry was translated from ("" when missing). */
  sourceHash: string;
  stem?: string;
  /** Option id to translated text. */
  options?: Record<string, string>;
  explanation?: { overall?: string; byOptionId: Record<string, string> };
  /** Raw vocabulary and grammar items (source format; meanings may be per locale). */
  vocabulary?: Record<string, unknown>[];
  grammar?: Record<string, unknown>[];
  /** Topic path in the locale, blank items dropped. */
  path?: string[];
  transcript?: string;
}

export interface LocaleOverlay {
  schemaVersion: 1;
  examId: string;
  locale: string;
  /** Question id to entry. A Map, so ids such as "__proto__" stay plain keys. */
  questions: Map<string, OverlayEntry>;
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value : undefined;
}

/** A text given once or per locale, read for the locale; blank counts as absent. */
export function localeText(value: unknown, locale: string): string | undefined {
  if (typeof value === "string") return text(value);
  if (isRecord(value)) return text(value[locale]);
  return undefined;
}

/** The first key of `keys` that the record holds (not null). */
function firstKey(record: Record<string, unknown>, keys: readonly string[]): unknown {
  for (const key of keys) {
    const value = record[key];
    if (value !== undefined && value !== null) return value;
  }
  return undefined;
}

function textMap(value: unknown, locale: string): Record<string, string> {
  const out: Record<string, string> = {};
  if (!isRecord(value)) return out;
  for (const [key, item] of Object.entries(value)) {
    const t = localeText(item, locale);
    if (t !== undefined) out[key] = t;
  }
  return out;
}

function readOptions(value: unknown, locale: string): Record<string, string> | undefined {
  let out: Record<string, string>;
  if (Array.isArray(value)) {
    out = {};
    for (const item of value) {
      if (!isRecord(item)) continue;
      const id = typeof item.option_id === "string" ? item.option_id : typeof item.id === "string" ? item.id : undefined;
      const t = localeText(item.text, locale);
      if (id !== undefined && id !== "" && t !== undefined && !(id in out)) out[id] = t;
    }
  } else {
    out = textMap(value, locale);
  }
  return Object.keys(out).length ? out : undefined;
}

function readPath(value: unknown, locale: string): string[] | undefined {
  const list = isRecord(value) ? value[locale] : value;
  if (!Array.isArray(list)) return undefined;
  const items = list.filter((v): v is string => typeof v === "string" && v.trim() !== "");
  return items.length ? items : undefined;
}

function records(value: unknown): Record<string, unknown>[] | undefined {
  return Array.isArray(value) ? value.filter(isRecord) : undefined;
}

/** One entry of the `questions` object, or nothing when it is not an object. */
export function parseOverlayEntry(raw: unknown, locale: string): OverlayEntry | undefined {
  if (!isRecord(raw)) return undefined;
  const analysis = isRecord(raw.analysis) ? raw.analysis : undefined;
  const entry: OverlayEntry = { sourceHash: typeof raw.sourceHash === "string" ? raw.sourceHash : "" };

  const stem = localeText(raw.stem, locale);
  if (stem !== undefined) entry.stem = stem;

  const options = readOptions(firstKey(raw, ["options", "optionsById", "options_by_id"]), locale);
  if (options) entry.options = options;

  const explained = isRecord(raw.explanation)
    ? raw.explanation
    : analysis && isRecord(analysis.explanation)
      ? analysis.explanation
      : analysis;
  if (explained) {
    const overall = [explained.overall, explained.correct_reason, explained.summary]
      .map((v) => localeText(v, locale))
      .find((v) => v !== undefined);
    const byOptionId = textMap(firstKey(explained, ["by_option_id", "byOptionId"]), locale);
    if (overall !== undefined || Object.keys(byOptionId).length) {
      entry.explanation = overall !== undefined ? { overall, byOptionId } : { byOptionId };
    }
  }

  const vocabulary = records(raw.vocabulary) ?? records(analysis?.vocabulary);
  if (vocabulary?.length) entry.vocabulary = vocabulary;
  const grammar = records(raw.grammar) ?? records(analysis?.grammar);
  if (grammar?.length) entry.grammar = grammar;

  const classification = isRecord(raw.classification) ? raw.classification : undefined;
  const path = readPath(classification?.path ?? raw.topicPath, locale);
  if (path) entry.path = path;

  const listening = isRecord(raw.listening) ? raw.listening : undefined;
  const transcript = [listening?.transcript, raw.transcript, analysis?.transcript]
    .find((v) => v !== undefined && v !== null);
  const transcriptText = localeText(transcript, locale);
  if (transcriptText !== undefined) entry.transcript = transcriptText;
  return entry;
}

/**
 * The overlay of an exam in a locale, or nothing when the file is not one:
 * `schemaVersion` 1, `examId` and `locale` equal to the ones asked for, and
 * `questions` an object (a list is refused). Entries that are not objects
 * are left out.
 */
export function parseLocaleOverlay(json: unknown, examId: string, locale: string): LocaleOverlay | undefined {
  if (!isRecord(json)) return undefined;
  if (json.schemaVersion !== 1 || json.examId !== examId || json.locale !== locale || !isRecord(json.questions)) return undefined;
  const questions = new Map<string, OverlayEntry>();
  for (const [id, raw] of Object.entries(json.questions)) {
    const entry = parseOverlayEntry(raw, locale);
    if (entry) questions.set(id, entry);
  }
  return { schemaVersion: 1, examId, locale, questions };
}
