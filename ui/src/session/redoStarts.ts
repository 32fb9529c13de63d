// Practice starts made from one question: redoing it alone, practising the
// next untouched question of its topic, and the sub-paper both run on. Pure
// functions over the loaded papers and the progress record.
import { categoryDisplayName } from "../catalog";
import type { PoolEntry } from "../bank/loader";
import type { Paper } from "../bank/types";
import { appText } from "../locale/uiText";
import type { AttemptRecord, ProgressStore } from "../progress/types";
import type { StartRequest } from "./sessionFlow";

/** The paper with each section kept to these questions, in paper order; emptied sections are dropped. */
export function subPaper(paper: Paper, ids: readonly string[]): Paper {
  const keep = new Set(ids);
  return {
    ...paper,
    sections: paper.sections.map((s) => ({ ...s, questions: s.questions.filter((q) => keep.has(q.id)) })).filter((s) => s.questions.length > 0),
  };
}

/** The newest mock attempt whose paper holds the question. */
export function newestAttemptWith(record: ProgressStore, questionId: string): AttemptRecord | undefined {
  let newest: AttemptRecord | undefined;
  for (const a of record.attempts) {
    if (a.mode !== "exam" || !a.paper.sections.some((s) => s.questions.some((q) => q.id === questionId))) continue;
    if (!newest || a.at > newest.at) newest = a;
  }
  return newest;
}

function titled(paper: Paper, key: "redoThisQuestion" | "practiceThisTopic", language: string): Paper {
  const title = appText(language)[key];
  return { ...paper, title, testName: `${categoryDisplayName(paper.categoryId, language)} · ${title}`, runTitle: { key } };
}

/** Practice on the question alone, under the newest mock attempt that holds it. */
export function redoSingleRequest(entry: PoolEntry, record: ProgressStore, language: string): StartRequest {
  const paper = titled(subPaper(entry.paper, [entry.question.id]), "redoThisQuestion", language);
  const request: StartRequest = { paper, mode: "practice" };
  const parent = newestAttemptWith(record, entry.question.id);
  if (parent) request.parentId = parent.id;
  return request;
}

/**
 * Practice on the first question of the same topic, in paper order, that has
 * neither evidence nor a reviewed mark; undefined when there is none.
 */
export function similarTopicRequest(entry: PoolEntry, practicePapers: readonly Paper[], record: ProgressStore, language: string): StartRequest | undefined {
  const q = entry.question;
  const practice = practicePapers.find((p) => p.categoryId === entry.paper.categoryId);
  if (!practice) return undefined;
  const path = q.topicPath ?? [];
  const tail = path.slice(2);
  let candidates;
  if (tail.length > 0) {
    candidates = practice.sections.flatMap((s) => s.questions).filter((c) => {
      const p = c.topicPath ?? [];
      return p.length === path.length && tail.every((level, i) => p[i + 2] === level);
    });
  } else {
    candidates = practice.sections.filter((s) => s.title === entry.topic).flatMap((s) => s.questions);
  }
  const touched = new Set([...record.evidence.map((e) => e.questionId), ...record.reviewed]);
  const next = candidates.find((c) => c.id !== q.id && !touched.has(c.id));
  if (!next) return undefined;
  return { paper: titled(subPaper(practice, [next.id]), "practiceThisTopic", language), mode: "practice" };
}
