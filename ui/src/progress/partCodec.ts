// Compact stored forms of answer records and attempts. An answer record in
// JSON takes about 100 characters, a stored attempt's question about 70;
// these forms take a few characters each, so that years of practice fit the
// page's storage. Question ids are kept as a table of their stems (the id
// without its trailing digits) and the digits as written, so every id comes
// back exactly. Every encoding is decoded again before it is used and
// compared with what it stands for; anything the compact form cannot carry
// exactly is stored in the plain JSON form instead, which the readers still
// take.
import type { Question } from "../bank/types";
import type { AttemptRecord, EvidenceRecord } from "./types";

const B36 = 36;
const isCount = (v: unknown): v is number => typeof v === "number" && Number.isSafeInteger(v) && v >= 0;

function splitId(id: string): [stem: string, digits: string] {
  const m = /^(.*?)(\d*)$/.exec(id)!;
  return [m[1]!, m[2]!];
}

/** Stems of question ids, numbered in the order first met. */
class StemTable {
  readonly list: string[] = [];
  private readonly index = new Map<string, number>();
  of(stem: string): number {
    let n = this.index.get(stem);
    if (n === undefined) {
      n = this.list.length;
      this.list.push(stem);
      this.index.set(stem, n);
    }
    return n;
  }
}

/** The stored form of a list of answer records. */
export interface CompactEvidence {
  /** Stems of the question ids. */
  p: string[];
  /** Answer values that are not small whole numbers. */
  x: (string | number)[];
  /** One token a record, ";" between them. */
  r: string;
}

/*
 * A record's token: `[stem:]digits,code[,run[,sequence]]`. The stem index is
 * written when it differs from the record before; `code` is one base-36
 * digit (value * 4 + correct * 2 + exam) for a value 0..8, else `#` + flags
 * + the base-36 index into `x`; run and sequence are written (base 36) only
 * when they differ from the run before and from the sequence before plus
 * one. The first record writes them always.
 */

/** Where a list of tokens stands: what the next token is written against. */
interface TokenContext {
  stem: number;
  run: number;
  sequence: number;
}

/** Reads one token in its context, moving the context on; undefined when it is damaged. */
function decodeToken(token: string, p: readonly unknown[], x: readonly unknown[], at: { stemText: string; run: number; sequence: number }): EvidenceRecord | undefined {
  const [q, code, runText, seqText] = token.split(",");
  if (q === undefined || code === undefined || code === "") return undefined;
  const colon = q.indexOf(":");
  if (colon >= 0) {
    const s = p[parseInt(q.slice(0, colon), B36)];
    if (typeof s !== "string") return undefined;
    at.stemText = s;
  }
  const digits = colon >= 0 ? q.slice(colon + 1) : q;
  let flags: number;
  let v: unknown;
  if (code[0] === "#") {
    flags = Number(code[1]);
    v = x[parseInt(code.slice(2), B36)];
  } else {
    const c = parseInt(code, B36);
    flags = c % 4;
    v = Math.floor(c / 4);
  }
  if (!(flags >= 0 && flags < 4) || (typeof v !== "string" && typeof v !== "number")) return undefined;
  if (runText !== undefined && runText !== "") at.run = parseInt(runText, B36);
  at.sequence = seqText !== undefined && seqText !== "" ? parseInt(seqText, B36) : at.sequence + 1;
  if (!Number.isFinite(at.run) || !Number.isFinite(at.sequence)) return undefined;
  return { questionId: at.stemText + digits, value: v, correct: (flags & 2) !== 0, mode: flags & 1 ? "exam" : "practice", runId: at.run, sequence: at.sequence };
}

/**
 * Writes answer records in the compact form one after another, so that a
 * list that grows at its end is written again by encoding only what was
 * added (`copy` continues from where an encoder stood).
 */
export class EvidenceEncoder {
  private stems: string[] = [];
  private stemIndex = new Map<string, number>();
  private values: (string | number)[] = [];
  private tokens = "";
  private at: TokenContext = { stem: -1, run: NaN, sequence: NaN };
  /** Records written. */
  count = 0;

  copy(): EvidenceEncoder {
    const out = new EvidenceEncoder();
    out.stems = [...this.stems];
    out.stemIndex = new Map(this.stemIndex);
    out.values = [...this.values];
    out.tokens = this.tokens;
    out.at = { ...this.at };
    out.count = this.count;
    return out;
  }

  /**
   * Adds a record; false, adding nothing, when the compact form cannot carry
   * it exactly (it is checked by reading its token back).
   */
  add(e: EvidenceRecord): boolean {
    if (!isCount(e.runId) || !isCount(e.sequence) || Object.keys(e).length !== 6) return false;
    const [s, digits] = splitId(e.questionId);
    let n = this.stemIndex.get(s);
    const newStem = n === undefined;
    if (n === undefined) n = this.stems.length;
    let token = n === this.at.stem ? digits : `${n.toString(B36)}:${digits}`;
    const flags = (e.correct ? 2 : 0) + (e.mode === "exam" ? 1 : 0);
    const inValues = !(isCount(e.value) && e.value < 9);
    token += inValues ? `,#${flags}${this.values.length.toString(B36)}` : `,${((e.value as number) * 4 + flags).toString(B36)}`;
    const runChanged = this.count === 0 || e.runId !== this.at.run;
    const sequenceChanged = this.count === 0 || e.sequence !== this.at.sequence + 1;
    if (sequenceChanged) token += `,${runChanged ? e.runId.toString(B36) : ""},${e.sequence.toString(B36)}`;
    else if (runChanged) token += `,${e.runId.toString(B36)}`;
    const at = { stemText: this.at.stem >= 0 ? this.stems[this.at.stem]! : "", run: this.at.run, sequence: this.at.sequence };
    if (newStem) this.stems.push(s);
    if (inValues) this.values.push(e.value);
    const back = decodeToken(token, this.stems, this.values, at);
    if (!back || !sameRecord(back, e)) {
      if (newStem) this.stems.pop();
      if (inValues) this.values.pop();
      return false;
    }
    if (newStem) this.stemIndex.set(s, n);
    this.tokens += this.count === 0 ? token : `;${token}`;
    this.at = { stem: n, run: e.runId, sequence: e.sequence };
    this.count += 1;
    return true;
  }

  result(): CompactEvidence {
    return { p: [...this.stems], x: [...this.values], r: this.tokens };
  }
}

function encodeEvidenceText(items: readonly EvidenceRecord[]): CompactEvidence | undefined {
  const encoder = new EvidenceEncoder();
  for (const e of items) if (!encoder.add(e)) return undefined;
  return encoder.result();
}

/** Reads the compact form back; undefined when it is damaged. */
export function decodeCompactEvidence(value: unknown): EvidenceRecord[] | undefined {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return undefined;
  const { p, x, r } = value as Partial<CompactEvidence>;
  if (!Array.isArray(p) || !Array.isArray(x) || typeof r !== "string") return undefined;
  const out: EvidenceRecord[] = [];
  if (r === "") return out;
  const at = { stemText: "", run: NaN, sequence: NaN };
  for (const token of r.split(";")) {
    const e = decodeToken(token, p, x, at);
    if (!e) return undefined;
    out.push(e);
  }
  return out;
}

const sameRecord = (x: EvidenceRecord, y: EvidenceRecord) =>
  x.questionId === y.questionId && x.value === y.value && x.correct === y.correct && x.mode === y.mode && x.runId === y.runId && x.sequence === y.sequence;

function sameEvidence(a: readonly EvidenceRecord[], b: readonly EvidenceRecord[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (!sameRecord(a[i]!, b[i]!)) return false;
  }
  return true;
}

/**
 * The stored form of answer records: the compact one when it reads back as
 * the same records (each with just the six fields), the plain list else.
 */
export function encodeEvidence(items: readonly EvidenceRecord[]): CompactEvidence | readonly EvidenceRecord[] {
  const compact = encodeEvidenceText(items);
  if (compact && items.every((e) => Object.keys(e).length === 6)) {
    const back = decodeCompactEvidence(JSON.parse(JSON.stringify(compact)));
    if (back && sameEvidence(back, items)) return compact;
  }
  return items;
}

// ---------------------------------------------------------------------------
// Attempts

/** A question of the stored paper that the compact form carries: a choice with empty options and a small answer. */
function plainChoice(q: Question): boolean {
  const keys = Object.keys(q);
  return (
    keys.length === 4 && keys[0] === "id" && keys[1] === "type" && keys[2] === "answer" && keys[3] === "options" &&
    q.type === "choice" && isCount(q.answer) && (q.answer as number) < B36 &&
    Array.isArray(q.options) && q.options.length > 0 && q.options.length < B36 && q.options.every((o) => o === "")
  );
}

/*
 * A section whose questions are all plain choices stores them as `qs`: one
 * token a question, `[stem:]digits/` + answer + option count (base 36), ","
 * between them, with the stems in the attempt's `qp`. The answers, when they
 * are small whole numbers for questions of the paper, are stored as `as`: for
 * each answer in its order, the question's position in the paper in `w`
 * base-36 digits and the value in one.
 */
interface CompactSection {
  qs: string;
}

/** The stored form of an attempt (its paper compacted already): compact when it reads back the same. */
export function encodeAttempt(stored: AttemptRecord): unknown {
  const stems = new StemTable();
  const order: string[] = [];
  let stem = -1;
  let compactSections = 0;
  const sections = stored.paper.sections.map((section) => {
    for (const q of section.questions) order.push(q.id);
    if (section.questions.length === 0 || !section.questions.every(plainChoice)) return section;
    compactSections += 1;
    const tokens = section.questions.map((q) => {
      const [s, digits] = splitId(q.id);
      const n = stems.of(s);
      const token = `${n === stem ? "" : `${n.toString(B36)}:`}${digits}/${(q.answer as number).toString(B36)}${q.options!.length.toString(B36)}`;
      stem = n;
      return token;
    });
    const { questions: _questions, ...rest } = section;
    return { ...rest, qs: tokens.join(",") };
  });
  const position = new Map<string, number>();
  order.forEach((id, i) => position.set(id, i));
  const entries = Object.entries(stored.answers);
  const width = Math.max(1, order.length.toString(B36).length);
  const compactAnswers =
    position.size === order.length && entries.length > 0 && entries.every(([id, v]) => position.has(id) && isCount(v) && v < B36);
  // The fields keep their order, so that the attempt reads back as the same JSON.
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(stored)) {
    if (key === "paper") out.paper = { ...stored.paper, sections };
    else if (key === "answers" && compactAnswers) {
      out.as = entries.map(([id, v]) => position.get(id)!.toString(B36).padStart(width, "0") + (v as number).toString(B36)).join("");
      out.aw = width;
    } else out[key] = value;
  }
  if (compactSections === 0 && out.as === undefined) return stored;
  out.qp = stems.list;
  const text = JSON.stringify(out);
  const back = decodeAttempt(JSON.parse(text));
  return back !== undefined && JSON.stringify(back) === JSON.stringify(stored) ? out : stored;
}

/** An attempt as stored, in either form; the compact form comes back as the plain one. */
export function decodeAttempt(raw: unknown): unknown {
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return raw;
  const stored = raw as Record<string, unknown>;
  if (!Array.isArray(stored.qp)) return raw;
  const stems = stored.qp;
  const paper = stored.paper as { sections?: unknown } | undefined;
  if (typeof paper !== "object" || paper === null || !Array.isArray(paper.sections)) return undefined;
  let stem = "";
  const order: string[] = [];
  const sections: unknown[] = [];
  for (const section of paper.sections as Record<string, unknown>[]) {
    if (typeof section !== "object" || section === null) return undefined;
    if (typeof section.qs !== "string") {
      if (!Array.isArray(section.questions)) return undefined;
      for (const q of section.questions as { id?: unknown }[]) order.push(String(q?.id));
      sections.push(section);
      continue;
    }
    const questions: Question[] = [];
    for (const token of section.qs.split(",")) {
      const slash = token.indexOf("/");
      const colon = token.indexOf(":");
      if (slash < 0 || token.length !== slash + 3) return undefined;
      if (colon >= 0 && colon < slash) {
        const s = stems[parseInt(token.slice(0, colon), B36)];
        if (typeof s !== "string") return undefined;
        stem = s;
      }
      const id = stem + token.slice(colon >= 0 && colon < slash ? colon + 1 : 0, slash);
      const answer = parseInt(token[slash + 1]!, B36);
      const options = parseInt(token[slash + 2]!, B36);
      if (!Number.isFinite(answer) || !(options > 0)) return undefined;
      questions.push({ id, type: "choice", answer, options: new Array<string>(options).fill("") } as Question);
      order.push(id);
    }
    const { qs: _qs, ...rest } = section as Record<string, unknown> & CompactSection;
    sections.push({ ...rest, questions });
  }
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(stored)) {
    if (key === "qp" || key === "aw") continue;
    if (key === "as") {
      const width = stored.aw;
      if (typeof value !== "string" || !isCount(width) || width === 0 || value.length % (width + 1) !== 0) return undefined;
      const answers: Record<string, number> = {};
      for (let i = 0; i < value.length; i += width + 1) {
        const id = order[parseInt(value.slice(i, i + width), B36)];
        const v = parseInt(value[i + width]!, B36);
        if (id === undefined || !Number.isFinite(v)) return undefined;
        answers[id] = v;
      }
      out.answers = answers;
    } else if (key === "paper") {
      out.paper = { ...(paper as object), sections };
    } else {
      out[key] = value;
    }
  }
  return out;
}
