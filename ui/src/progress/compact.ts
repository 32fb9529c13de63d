// Stored attempts keep only what scoring and layout need. A finished
// attempt embeds its whole paper, and local storage holds about 5 MB per
// origin: question texts, translations and explanations, which the loaded
// bank supplies again, are left out of the stored copy and restored from
// the question pool when an attempt is shown.
import { EXAM_CATALOG } from "../catalog";
import type { Paper, PaperExamConfig, PaperSection, Question } from "../bank/types";
import type { PoolEntry } from "../bank/loader";
import type { AttemptRecord } from "./types";

const SCORING_CONFIG_KEYS = ["groupId", "industryId", "passRate", "scoreBasis", "maxPoints", "passingPoints"] as const;

/**
 * The question as stored in an attempt: identity, layout and scoring only.
 * Its empty texts are left out of the stored JSON; reading the record
 * back puts them in again (restoreQuestionTexts).
 */
export function compactQuestion(q: Question): Question {
  const out = { id: q.id, type: q.type, answer: q.answer } as Question;
  if (q.type === "choice") out.options = (q.options ?? []).map(() => "");
  if (q.acceptedAnswers) out.acceptedAnswers = q.acceptedAnswers;
  if (q.answerFormat) out.answerFormat = q.answerFormat;
  if (q.maxPoints !== undefined) out.maxPoints = q.maxPoints;
  return out;
}

/** Gives a stored question the empty texts that the stored form leaves out. */
export function restoreQuestionTexts(q: Question): Question {
  if (typeof q.text === "string" && typeof q.tr === "string") return q;
  return { ...q, text: typeof q.text === "string" ? q.text : "", tr: typeof q.tr === "string" ? q.tr : "" };
}

export function compactPaper(paper: Paper): Paper {
  const out: Paper = {
    ...paper,
    sections: paper.sections.map((s): PaperSection => ({ ...s, questions: s.questions.map(compactQuestion) })),
  };
  if (paper.examConfig) {
    const config: Record<string, unknown> = {};
    for (const key of SCORING_CONFIG_KEYS) {
      if (paper.examConfig[key] !== undefined) config[key] = paper.examConfig[key];
    }
    out.examConfig = config as unknown as PaperExamConfig;
  }
  return out;
}

/**
 * The attempt's paper with texts restored: each question from the pool
 * when the pool holds a question of that id, type and option count, keeping
 * the stored answer fields so the attempt is scored as it was run. The
 * exam record comes back from the catalogue.
 */
export function hydrateAttemptPaper(paper: Paper, lookup: (id: string) => PoolEntry | undefined): Paper {
  const exam = EXAM_CATALOG[paper.groupId];
  const out: Paper = {
    ...paper,
    sections: paper.sections.map((s) => ({
      ...s,
      questions: s.questions.map((stored) => {
        const live = lookup(stored.id)?.question;
        if (!live || live.type !== stored.type || (live.options?.length ?? 0) !== (stored.options?.length ?? 0)) return stored;
        const merged: Question = { ...live, answer: stored.answer };
        if (stored.acceptedAnswers) merged.acceptedAnswers = stored.acceptedAnswers;
        if (stored.answerFormat) merged.answerFormat = stored.answerFormat;
        if (stored.maxPoints !== undefined) merged.maxPoints = stored.maxPoints;
        return merged;
      }),
    })),
  };
  if (exam) out.examConfig = { ...exam, ...(paper.examConfig ?? {}) };
  return out;
}

export function hydrateAttempt(attempt: AttemptRecord, lookup: (id: string) => PoolEntry | undefined): AttemptRecord {
  return { ...attempt, paper: hydrateAttemptPaper(attempt.paper, lookup) };
}
