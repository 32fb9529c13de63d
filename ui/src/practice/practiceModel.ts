// What the practice menus of one exam offer: the practice paper and its
// topics, the sequential start, the saved and missed lists, the finished mock
// papers and the questions that reset and delete would touch. Pure functions
// over the question pool and the progress record; the menus draw them.
import type { PoolEntry, QuestionPool } from "../bank/loader";
import { paperQuestions } from "../bank/papers";
import { poolTopicName, sectionName } from "../bank/sectionName";
import type { Paper, PaperSection } from "../bank/types";
import { categoryDisplayName } from "../catalog";
import { appText, formatText } from "../locale/uiText";
import { isCorrected, isPending, isPractised, latestEvidence } from "../progress/store";
import type { AttemptRecord, ProgressStore } from "../progress/types";
import type { AppTexts } from "../locale/dictionaryTypes";

/** What a menu asks the session flow to start. */
export interface PracticeStart {
  paper: Paper;
  mode: "practice";
  scope: string;
  initialQuestionId?: string;
}

export function practicePaperOf(pool: QuestionPool, categoryId: string): Paper | undefined {
  return pool.practicePapers.find((p) => p.categoryId === categoryId);
}

export function mockPapersOf(pool: QuestionPool, categoryId: string): Paper[] {
  return pool.mockPapers.filter((p) => p.categoryId === categoryId);
}

/** Every question of the category in the pool, mock and practice alike. */
export function examEntries(pool: QuestionPool, categoryId: string): PoolEntry[] {
  return [...pool.questionIndex.values()].filter((e) => e.paper.categoryId === categoryId);
}

/**
 * The practice paper kept to the listed questions (sections and questions in
 * the paper's order, emptied sections dropped), titled after the list.
 * Listed questions outside the practice paper are not part of it.
 */
export function subPaperOf(paper: Paper, ids: readonly string[], title: string, language: string, runKey?: keyof AppTexts): Paper {
  const keep = new Set(ids);
  const sections = paper.sections
    .map((s): PaperSection => ({ ...s, questions: s.questions.filter((q) => keep.has(q.id)) }))
    .filter((s) => s.questions.length > 0);
  const sub: Paper = { ...paper, sections, title, testName: `${categoryDisplayName(paper.categoryId, language)} · ${title}`, fullName: title };
  if (runKey) sub.runTitle = { key: runKey };
  return sub;
}

export interface ScopeSummary {
  total: number;
  unpractised: number;
  practised: number;
  /** Any position or practised, saved or reviewed practice-paper question. */
  hasProgress: boolean;
}

export function scopeSummary(record: ProgressStore, paper: Paper): ScopeSummary {
  const questions = paperQuestions(paper);
  const practised = questions.filter((q) => isPractised(record, q.id)).length;
  const favorites = new Set(record.favorites);
  const reviewed = new Set(record.reviewed);
  const hasProgress =
    record.lastPracticePos[paper.categoryId] !== undefined ||
    practised > 0 ||
    questions.some((q) => favorites.has(q.id) || reviewed.has(q.id));
  return { total: questions.length, unpractised: questions.length - practised, practised, hasProgress };
}

/**
 * Where a sequential run starts among the candidates: at the last position
 * when it is unpractised, else the next unpractised candidate after it, else
 * the first before it, else the position itself; without a usable position
 * the first unpractised candidate, else the first.
 */
export function sequentialStartId(record: ProgressStore, candidates: readonly string[], lastPos: string | undefined): string | undefined {
  if (candidates.length === 0) return undefined;
  const open = (id: string) => !isPractised(record, id);
  const at = lastPos === undefined ? -1 : candidates.indexOf(lastPos);
  if (at >= 0) {
    if (open(candidates[at]!)) return candidates[at];
    const after = candidates.slice(at + 1).find(open);
    if (after) return after;
    const before = candidates.slice(0, at).find(open);
    return before ?? candidates[at];
  }
  return candidates.find(open) ?? candidates[0];
}

/** The sequential run of the practice paper; undefined when there is nothing to practise. */
export function sequentialStart(record: ProgressStore, paper: Paper, onlyUnpractised: boolean, language: string): PracticeStart | undefined {
  const app = appText(language);
  const all = paperQuestions(paper).map((q) => q.id);
  const candidates = onlyUnpractised ? all.filter((id) => !isPractised(record, id)) : all;
  const startId = sequentialStartId(record, candidates, record.lastPracticePos[paper.categoryId]);
  if (startId === undefined) return undefined;
  if (onlyUnpractised) {
    const title = app.seqPracticeUnanswered;
    // The sub-paper holds only open questions: it resumes at its scope's position.
    return { paper: subPaperOf(paper, candidates, title, language, "seqPracticeUnanswered"), mode: "practice", scope: `${paper.categoryId}·${title}·1` };
  }
  const name = categoryDisplayName(paper.categoryId, language);
  const whole: Paper = { ...paper, title: name, testName: `${name} · ${app.seqPracticeLabel}`, runTitle: { key: "seqPracticeLabel", examNamed: true } };
  return { paper: whole, mode: "practice", scope: `${paper.categoryId}·main`, initialQuestionId: startId };
}

/**
 * The title of a topic section. With the locale content of the interface
 * language: the third (else the last) level of the localised topic path of
 * the section's first question whose accepted entry has one. Otherwise the
 * section's name, as every other screen names it.
 */
export function topicTitle(section: PaperSection, language: string, localized?: ReadonlyMap<string, { path?: string[] }>): string {
  if (localized) {
    for (const q of section.questions) {
      const path = localized.get(q.id)?.path;
      if (path && path.length > 0) return path[2] ?? path[path.length - 1]!;
    }
  }
  return sectionName(section, language);
}

export interface TopicCard {
  section: PaperSection;
  title: string;
  total: number;
  practised: number;
  /** The questions a run of this card covers. */
  ids: string[];
}

export function topicCards(
  record: ProgressStore,
  paper: Paper,
  onlyUnpractised: boolean,
  language: string,
  localized?: ReadonlyMap<string, { path?: string[] }>,
): TopicCard[] {
  return paper.sections.map((section) => {
    const all = section.questions.map((q) => q.id);
    const open = all.filter((id) => !isPractised(record, id));
    return { section, title: topicTitle(section, language, localized), total: all.length, practised: all.length - open.length, ids: onlyUnpractised ? open : all };
  });
}

export function topicStart(paper: Paper, card: TopicCard, onlyUnpractised: boolean, language: string): PracticeStart | undefined {
  if (card.ids.length === 0) return undefined;
  return {
    paper: subPaperOf(paper, card.ids, card.title, language),
    mode: "practice",
    scope: `${paper.categoryId}·${card.section.title}·${onlyUnpractised ? "1" : "0"}`,
  };
}

export type SavedTab = "favorites" | "pending" | "corrected";
export const SAVED_TABS: readonly SavedTab[] = ["favorites", "pending", "corrected"];

export function inSavedTab(record: ProgressStore, tab: SavedTab, questionId: string): boolean {
  if (tab === "favorites") return record.favorites.includes(questionId);
  if (tab === "pending") return isPending(record, questionId);
  return isCorrected(record, questionId);
}

export function savedCounts(record: ProgressStore, entries: readonly PoolEntry[]): Record<SavedTab, number> {
  const counts = { favorites: 0, pending: 0, corrected: 0 };
  for (const e of entries) for (const tab of SAVED_TABS) if (inSavedTab(record, tab, e.question.id)) counts[tab] += 1;
  return counts;
}

/** The exam's questions in a tab, filtered to one pool topic ("" for all). */
export function savedList(record: ProgressStore, entries: readonly PoolEntry[], tab: SavedTab, topic: string): PoolEntry[] {
  return entries.filter((e) => inSavedTab(record, tab, e.question.id) && (!topic || e.topic === topic));
}

/** The distinct pool topics of the exam's questions, in first-seen order, each with its name in the language. */
export function entryTopics(entries: readonly PoolEntry[], language: string): { topic: string; name: string }[] {
  const seen = new Map<string, string>();
  for (const e of entries) if (e.topic && !seen.has(e.topic)) seen.set(e.topic, poolTopicName(e, language));
  return [...seen].map(([topic, name]) => ({ topic, name }));
}

export function savedStart(paper: Paper, list: readonly PoolEntry[], tab: SavedTab, language: string): PracticeStart | undefined {
  const app = appText(language);
  const key = tab === "favorites" ? "favPracticeBanner" : tab === "pending" ? "wrongPendingBanner" : "wrongCorrectedBanner";
  const sub = subPaperOf(paper, list.map((e) => e.question.id), app[key], language, key);
  if (paperQuestions(sub).length === 0) return undefined;
  return { paper: sub, mode: "practice", scope: `${paper.categoryId}·saved·${tab}` };
}

export interface AttemptCard {
  paper: Paper;
  /** The newest exam attempt of the paper. */
  latest?: AttemptRecord;
  abandoned: boolean;
}

export function attemptCards(record: ProgressStore, papers: readonly Paper[]): AttemptCard[] {
  return papers.map((paper) => {
    let latest: AttemptRecord | undefined;
    for (const a of record.attempts) {
      if (a.mode === "exam" && a.paper.id === paper.id && (!latest || a.at > latest.at)) latest = a;
    }
    const card: AttemptCard = { paper, abandoned: record.abandonedMockIds.includes(paper.id) };
    if (latest) card.latest = latest;
    return card;
  });
}

/** Mock papers of the category with an exam attempt. */
export function finishedMockCount(record: ProgressStore, papers: readonly Paper[]): number {
  return papers.filter((p) => record.attempts.some((a) => a.mode === "exam" && a.paper.id === p.id)).length;
}

export function examAttemptCount(record: ProgressStore, categoryId: string): number {
  return record.attempts.filter((a) => a.mode === "exam" && a.paper.categoryId === categoryId).length;
}

/** The questions of a manage scope: the whole practice paper or one of its sections. */
export function scopeQuestionIds(paper: Paper, sectionIndex: number): string[] {
  const sections = sectionIndex >= 0 ? paper.sections.slice(sectionIndex, sectionIndex + 1) : paper.sections;
  return sections.flatMap((s) => s.questions.map((q) => q.id));
}

export type ResetKind = "all" | "wrong" | "saved";
export type DeleteKind = "all" | "wrong";

/** The practised questions a reset card would return to unanswered. */
export function resetCandidates(record: ProgressStore, ids: readonly string[], kind: ResetKind): string[] {
  const practised = ids.filter((id) => isPractised(record, id));
  if (kind === "wrong") return practised.filter((id) => latestEvidence(record, id)?.correct === false);
  if (kind === "saved") return practised.filter((id) => record.favorites.includes(id));
  return practised;
}

export interface DeleteCandidates {
  /** Distinct question ids of the affected records. */
  ids: string[];
  records: number;
}

/** The practice evidence a delete card would remove; "wrong" takes questions whose latest evidence, of any mode, is incorrect. */
export function deleteCandidates(record: ProgressStore, ids: readonly string[], kind: DeleteKind): DeleteCandidates {
  const scope = new Set(kind === "wrong" ? ids.filter((id) => latestEvidence(record, id)?.correct === false) : ids);
  const hit = record.evidence.filter((e) => e.mode === "practice" && scope.has(e.questionId));
  return { ids: [...new Set(hit.map((e) => e.questionId))], records: hit.length };
}

/**
 * The study documents of an exam in short: the distinct groups of documents
 * without audio tracks, and the number of audio tracks.
 */
export function documentCounts(docs: readonly { groupId: string; trackCount?: number }[]): { books: number; tracks: number } {
  const books = new Set(docs.filter((d) => !(d.trackCount && d.trackCount > 0)).map((d) => d.groupId));
  const tracks = docs.reduce((n, d) => n + (d.trackCount && d.trackCount > 0 ? d.trackCount : 0), 0);
  return { books: books.size, tracks };
}

/**
 * The document line from its " · "-joined template of a books part and a
 * tracks part, keeping only the parts whose count is above 0.
 */
export function documentSummary(template: string, counts: { books: number; tracks: number }): string {
  const [books = "", tracks = ""] = template.split(" · ");
  return [counts.books > 0 ? formatText(books, counts) : "", counts.tracks > 0 ? formatText(tracks, counts) : ""].filter((part) => part).join(" · ");
}
