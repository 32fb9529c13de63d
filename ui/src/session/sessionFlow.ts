// The session flow's logic as a pure reducer over the flow state and the
// progress record: which screen is shown, the one live practice or mock-exam
// session, starting, recording progress, finishing, abandoning and leaving.
// Storage, toasts and speech are the component's side effects, derived from
// the states this reducer gives (a live mock exam is stored, none removes it).
import { paperQuestions } from "../bank/papers";
import type { Paper } from "../bank/types";
import { isAnswered } from "../checking/answerCheck";
import { HOME_START, industryOfExam, type HomeNav } from "../home/homeModel";
import {
  appendEvidence,
  clearMockPaper,
  isPractised,
  largestRunId,
  latestEvidence,
  markAbandoned,
  markReviewed,
  recordFinishedRun,
  resetPractice,
  setPracticePosition,
  setPracticeSpeed,
  toggleFavorite,
} from "../progress/store";
import type { AttemptRecord, PracticeSpeed, ProgressStore, RunInfo } from "../progress/types";
import { preExamStep, hasListeningSection, type PreExamMove, type PreExamPhase } from "../preexam/preExamModel";
import { officialExamLanguages, type HandedIn, type LiveExam } from "./activeExam";
import { emptySessionProgress, type ExamPhase, type SessionProgress } from "./types";

export type SessionPhase = "choose" | "language" | "confirm" | "rules" | "sound" | "overview" | "answer" | "summary" | "review";

export interface StartRequest {
  paper: Paper;
  mode: "practice" | "exam";
  /** A confirmed retake: the paper's mock records are cleared when the session is created. */
  retake?: boolean;
  parentId?: number;
  scope?: string;
  initialQuestionId?: string;
}

export interface LiveSession extends StartRequest {
  id: number;
  lang: string;
  volume: number;
  deadline: number;
  progress: SessionProgress;
  phase: ExamPhase;
  /** A stored exam read back after it was handed in: it is finished with these figures at once. */
  handedIn?: HandedIn;
}

export type FlowDialog =
  | { kind: "exit" }
  | { kind: "replace"; request: StartRequest; skipRetake?: boolean }
  | { kind: "retake"; request: StartRequest }
  | { kind: "leave"; label: string; nav: HomeNav };

export interface FlowState {
  phase: SessionPhase;
  nav: HomeNav;
  live?: LiveSession;
  progress: ProgressStore;
  /** The last attempt id handed out. */
  lastId: number;
  dialog?: FlowDialog;
  /** The result shown in summary and review. */
  result?: AttemptRecord;
  /** The one question of a single-question review. */
  single?: string;
  reviewFilter: "wrong" | "all";
  reviewReturn: SessionPhase;
  scopePositions: Readonly<Record<string, string>>;
  /** The mock exam being prepared on the language and confirmation pages. */
  pending?: StartRequest;
  /** The exam language chosen last in this run. */
  examLang: string;
  /** Candidate data changed on the confirmation page: it asks to check them again. */
  reconfirm: boolean;
  /** A toast to show: the component shows it when `seq` changes. */
  toast?: { key: "clearedMockToast" | "timedOutResumeToast" | "noNewTopicQuestionsToast" | "candidateUpdatedToast"; title?: string; paperId?: string; seq: number };
  /** Raised whenever speech must stop. */
  stopSpeech: number;
}

export type FlowAction =
  | { type: "restore"; live: LiveExam }
  | { type: "start"; request: StartRequest; uiLang: string; now: number; skipRetake?: boolean }
  | { type: "confirmRetake"; uiLang: string; now: number }
  | { type: "replaceResume"; now: number }
  | { type: "replaceFresh"; uiLang: string; now: number }
  | { type: "closeDialog" }
  | { type: "progress"; progress: SessionProgress }
  | { type: "finish"; answers: Record<string, number | string>; usedSec: number; timedOut: boolean; now: number; toast?: boolean }
  | { type: "exitToMenu"; answers: Record<string, number | string> }
  | { type: "askLeave"; label: string; nav: HomeNav }
  | { type: "confirmLeave" }
  | { type: "openExitDialog" }
  | { type: "abandon" }
  | { type: "goHome" }
  | { type: "goHomeTo"; nav: HomeNav }
  | { type: "navigate"; nav: HomeNav }
  | { type: "resume"; now: number }
  | { type: "examBegan"; live: LiveExam }
  | { type: "speed"; speed: PracticeSpeed }
  | { type: "resetQuestions"; ids: string[] }
  | { type: "toggleFavorite"; id: string }
  | { type: "markReviewed"; id: string }
  | { type: "openReview"; filter: "wrong" | "all" }
  | { type: "openQuestionReview"; id: string; result?: AttemptRecord }
  | { type: "openAttempt"; attempt: AttemptRecord; filter: "wrong" | "all" }
  | { type: "noNewTopicQuestions" }
  | { type: "closeReview" }
  | { type: "clearMockPaper"; paper: Paper; silent?: boolean }
  /** A mock paper changed by a pack update, taken again from the start: its records go at once. */
  | { type: "redoFullMock"; paper: Paper; uiLang: string; now: number }
  | { type: "updateProgress"; change: (record: ProgressStore) => ProgressStore }
  | { type: "restoreProgress"; progress: ProgressStore }
  | { type: "restorePaused"; live: LiveExam | undefined }
  | { type: "preExam"; move: PreExamMove; lang?: string; volume?: number; uiLang: string; now: number }
  | { type: "volume"; volume: number }
  | { type: "candidateEdited" };

/**
 * The finish of a stored exam read back after it was handed in (its result
 * waited for room): as it was handed in, never resumed or timed out.
 */
export function handedInFinish(live: LiveSession | undefined): FlowAction | undefined {
  const handedIn = live?.mode === "exam" ? live.handedIn : undefined;
  if (!live || !handedIn) return undefined;
  return { type: "finish", answers: live.progress.answers, usedSec: handedIn.usedSec, timedOut: handedIn.timedOut, now: handedIn.at };
}

export const DEFAULT_VOLUME = 0.8;
export const PREPARATION_MS = 10 * 60_000;

export function initialFlow(progress: ProgressStore, lastId: number): FlowState {
  return {
    phase: "choose",
    nav: HOME_START,
    progress,
    lastId,
    reviewFilter: "all",
    reviewReturn: "choose",
    scopePositions: {},
    examLang: "ja",
    reconfirm: false,
    stopSpeech: 0,
  };
}

function runInfo(live: LiveSession): RunInfo {
  const run: RunInfo = { id: live.id, paper: live.paper, mode: live.mode, lang: live.lang, progress: live.progress };
  if (live.parentId !== undefined) run.parentId = live.parentId;
  if (live.scope !== undefined) run.scope = live.scope;
  return run;
}

function positionOf(paper: Paper, questionId: string | undefined): { sec: number; qi: number } | undefined {
  if (!questionId) return undefined;
  for (let sec = 0; sec < paper.sections.length; sec++) {
    const qi = paper.sections[sec]!.questions.findIndex((q) => q.id === questionId);
    if (qi >= 0) return { sec, qi };
  }
  return undefined;
}

function shownQuestionId(live: LiveSession): string | undefined {
  return live.paper.sections[live.progress.sec]?.questions[live.progress.qi]?.id;
}

/**
 * True when the latest evidence of the question already holds this value from
 * this run, or from the run it was resumed from (a question that started the
 * session checked with its recorded answer): leaving again records nothing.
 */
function alreadyRecorded(record: ProgressStore, live: LiveSession, id: string, value: unknown): boolean {
  const latest = latestEvidence(record, id);
  if (latest === undefined || latest.value !== value) return false;
  return latest.runId === live.id || live.progress.checked.includes(id);
}

/** Records the answer of the question on screen of a practice session, once. */
function recordShownAnswer(record: ProgressStore, live: LiveSession, answers = live.progress.answers): ProgressStore {
  if (live.mode !== "practice") return record;
  const id = shownQuestionId(live);
  if (!id) return record;
  const value = answers[id];
  if (!isAnswered(value) || alreadyRecorded(record, live, id, value)) return record;
  return appendEvidence(record, runInfo(live), answers, [id]);
}

/** Forgets remembered scope positions that point at these ids. */
function forgetScopes(positions: Readonly<Record<string, string>>, ids: readonly string[]): Readonly<Record<string, string>> {
  const gone = new Set(ids);
  const kept = Object.entries(positions).filter(([, id]) => !gone.has(id));
  return kept.length === Object.keys(positions).length ? positions : Object.fromEntries(kept);
}

/** Creates the live session (practice at once, a mock exam from the confirmation page into its rules). */
function createSession(state: FlowState, request: StartRequest, uiLang: string, now: number): FlowState {
  const id = state.lastId + 1;
  const progress = emptySessionProgress(now);
  let record = request.retake ? clearMockPaper(state.progress, request.paper) : state.progress;
  if (request.mode === "practice") {
    for (const q of paperQuestions(request.paper)) {
      if (!isPractised(record, q.id)) continue;
      const value = latestEvidence(record, q.id)?.value;
      if (isAnswered(value)) {
        progress.answers[q.id] = value as number | string;
        progress.checked.push(q.id);
      }
    }
  }
  const startId = request.initialQuestionId ?? (request.scope ? state.scopePositions[request.scope] : undefined);
  const at = positionOf(request.paper, startId);
  if (at) {
    progress.sec = at.sec;
    progress.qi = at.qi;
    if (request.mode === "practice" && startId) record = setPracticePosition(record, request.paper.categoryId, startId);
  }
  const lang = request.mode === "practice" ? uiLang : officialExamLanguages(request.paper).includes(state.examLang) ? state.examLang : "ja";
  const { retake: _retake, ...asked } = request;
  const live: LiveSession = {
    ...asked,
    id,
    lang,
    volume: DEFAULT_VOLUME,
    deadline: now + PREPARATION_MS,
    progress,
    phase: request.mode === "practice" ? "answer" : "rules",
  };
  return { ...state, progress: record, lastId: id, live, phase: live.phase, dialog: undefined };
}

/** A mock exam is prepared on the language page first; practice is created at once. */
function beginStart(state: FlowState, request: StartRequest, uiLang: string, now: number): FlowState {
  const s: FlowState = { ...state, reconfirm: false, dialog: undefined };
  if (request.mode === "practice") return createSession(s, request, uiLang, now);
  return { ...s, pending: request, phase: "language" };
}

/** The exam begins: its clocks start now. */
function beginAnswering(state: FlowState, now: number): FlowState {
  const live = state.live;
  if (!live || live.mode !== "exam") return state;
  const progress = { ...live.progress, startedAt: now, sectionStartedAt: now };
  const { pending: _pending, ...rest } = state;
  return { ...rest, live: { ...live, phase: "answer", progress }, phase: "answer", dialog: undefined };
}

function isPreExamPhase(phase: SessionPhase): phase is PreExamPhase {
  return phase === "language" || phase === "confirm" || phase === "rules" || phase === "sound" || phase === "overview";
}

/** A move reported by a pre-exam page. */
function preExam(state: FlowState, action: Extract<FlowAction, { type: "preExam" }>): FlowState {
  const phase = state.phase;
  if (!isPreExamPhase(phase)) return state;
  const preparing = phase === "rules" || phase === "sound" || phase === "overview";
  const live = state.live;
  if (preparing && live?.mode !== "exam") return state;
  const paper = preparing ? live!.paper : state.pending?.paper;
  if (!paper) return state;
  const step = preExamStep(phase, action.move, { hasListening: hasListeningSection(paper), hasPending: state.pending !== undefined });
  if (!step) return state;
  let s: FlowState = state;
  switch (step.effect) {
    case "keepLanguage":
      s = { ...s, examLang: action.lang ?? s.examLang };
      break;
    case "createSession":
      if (!s.pending) return state;
      return { ...createSession(s, s.pending, action.uiLang, action.now), reconfirm: false };
    case "dropSession":
      s = dropLive(s);
      break;
    case "begin":
      return beginAnswering(s, action.now);
    case "goHome":
      return leaveForHome(s);
    case "exitDialog":
      return { ...s, dialog: { kind: "exit" } };
    case "none":
      break;
  }
  if (phase === "sound" && step.phase === "overview" && action.volume !== undefined && s.live) s = { ...s, live: { ...s.live, volume: action.volume } };
  if (s.live?.mode === "exam" && (step.phase === "rules" || step.phase === "sound" || step.phase === "overview")) s = { ...s, live: { ...s.live, phase: step.phase } };
  return { ...s, phase: step.phase };
}

function dropLive(state: FlowState): FlowState {
  const { live: _live, ...rest } = state;
  return { ...rest, stopSpeech: state.stopSpeech + 1 };
}

/** Leaves for the home screen: a live mock exam stays, a practice session is recorded and closed. */
function leaveForHome(full: FlowState): FlowState {
  // A start prepared on the language or confirmation page is given up.
  const { pending: _pending, ...state } = full;
  const live = state.live;
  if (live && live.mode === "practice") {
    return { ...dropLive({ ...state, progress: recordShownAnswer(state.progress, live) }), phase: "choose", dialog: undefined };
  }
  return { ...state, phase: "choose", dialog: undefined, stopSpeech: state.stopSpeech + 1 };
}

/**
 * A paused mock exam is asked about first and a retake second; the retake's
 * records are cleared only when its session is created, so every way of
 * backing out of either question, or of the pages before the exam, keeps
 * them.
 */
function start(state: FlowState, request: StartRequest, uiLang: string, now: number, skipRetake: boolean): FlowState {
  let s = state;
  if (s.live?.mode === "practice") s = dropLive({ ...s, progress: recordShownAnswer(s.progress, s.live) });
  if (s.live?.mode === "exam") return { ...s, dialog: { kind: "replace", request, skipRetake } };
  const paper = request.paper;
  if (request.mode === "exam" && !skipRetake && s.progress.attempts.some((a) => a.mode === "exam" && a.paper.id === paper.id)) {
    return { ...s, dialog: { kind: "retake", request } };
  }
  return beginStart(s, request, uiLang, now);
}

/** Practice progress: evidence for newly checked answers and for an answered question moved away from. */
function recordPracticeProgress(state: FlowState, live: LiveSession, next: SessionProgress): FlowState {
  const before = live.progress;
  const wasChecked = new Set(before.checked);
  const ids = next.checked.filter((id) => !wasChecked.has(id) || next.answers[id] !== before.answers[id]);
  const moved = before.sec !== next.sec || before.qi !== next.qi;
  let record = state.progress;
  if (moved) {
    const leftId = shownQuestionId(live);
    const value = leftId ? next.answers[leftId] : undefined;
    if (leftId && !ids.includes(leftId) && isAnswered(value) && !alreadyRecorded(record, live, leftId, value)) ids.push(leftId);
  }
  const run = runInfo({ ...live, progress: next });
  const shown = live.paper.sections[next.sec]?.questions[next.qi]?.id;
  if (ids.length) record = appendEvidence(record, run, next.answers, ids);
  if (shown) record = setPracticePosition(record, live.paper.categoryId, shown);
  const scopePositions = live.scope && shown ? { ...state.scopePositions, [live.scope]: shown } : state.scopePositions;
  return { ...state, progress: record, scopePositions };
}

export function reduceFlow(state: FlowState, action: FlowAction): FlowState {
  switch (action.type) {
    case "restore": {
      if (state.live) return state;
      const live: LiveSession = { ...action.live, mode: "exam" };
      return { ...state, live, lastId: Math.max(state.lastId, live.id) };
    }
    case "start":
      return start(state, action.request, action.uiLang, action.now, action.skipRetake === true);
    case "confirmRetake": {
      if (state.dialog?.kind !== "retake") return state;
      const request: StartRequest = { ...state.dialog.request, retake: true };
      return start({ ...state, dialog: undefined }, request, action.uiLang, action.now, true);
    }
    case "replaceResume":
      if (state.dialog?.kind !== "replace" || !state.live) return { ...state, dialog: undefined };
      return reduceFlow({ ...state, dialog: undefined }, { type: "resume", now: action.now });
    case "replaceFresh": {
      if (state.dialog?.kind !== "replace") return state;
      const { request, skipRetake } = state.dialog;
      const live = state.live;
      let s: FlowState = { ...state, dialog: undefined };
      if (live) s = { ...dropLive(s), progress: markAbandoned(s.progress, live.paper.id) };
      return start(s, request, action.uiLang, action.now, skipRetake === true);
    }
    case "closeDialog":
      return state.dialog ? { ...state, dialog: undefined } : state;
    case "progress": {
      const live = state.live;
      if (!live) return state;
      const s = live.mode === "practice" ? recordPracticeProgress(state, live, action.progress) : state;
      return { ...s, live: { ...live, progress: action.progress } };
    }
    case "finish": {
      const live = state.live;
      if (!live || live.mode !== "exam") return state;
      // An exam submitted before (a stored copy resumed again) keeps the result it has.
      const stored = state.progress.attempts.find((a) => a.id === live.id);
      if (stored) return { ...dropLive(state), result: stored, phase: "summary", dialog: undefined };
      const run = runInfo(live);
      const { record, attempt } = recordFinishedRun(state.progress, run, action.answers, action.usedSec, action.timedOut, action.now);
      const scopePositions = { ...state.scopePositions };
      if (live.scope) delete scopePositions[live.scope];
      const next: FlowState = { ...dropLive(state), progress: record, result: attempt, phase: "summary", dialog: undefined, scopePositions };
      if (action.toast) next.toast = { key: "timedOutResumeToast", seq: (state.toast?.seq ?? 0) + 1 };
      return next;
    }
    case "exitToMenu": {
      const live = state.live;
      if (!live || live.mode !== "practice") return state;
      const progress = recordShownAnswer(state.progress, live, action.answers);
      return { ...dropLive({ ...state, progress }), phase: "choose", dialog: undefined };
    }
    case "askLeave":
      return { ...state, dialog: { kind: "leave", label: action.label, nav: action.nav } };
    case "confirmLeave": {
      if (state.dialog?.kind !== "leave") return state;
      const nav = state.dialog.nav;
      return { ...leaveForHome(state), nav };
    }
    case "openExitDialog":
      return state.live?.mode === "exam" ? { ...state, dialog: { kind: "exit" } } : state;
    case "abandon": {
      const live = state.live;
      let s = state;
      if (live?.mode === "exam") s = { ...s, progress: markAbandoned(s.progress, live.paper.id) };
      const { pending: _pending, ...rest } = dropLive(s);
      return { ...rest, phase: "choose", dialog: undefined };
    }
    case "goHome":
      return leaveForHome(state);
    case "goHomeTo":
      return { ...leaveForHome(state), nav: action.nav };
    case "navigate":
      return { ...state, nav: action.nav };
    case "resume": {
      const live = state.live;
      if (!live) return state;
      // A stored exam still preparing returns to its pre-exam page; its preparation time ran on.
      const { pending: _pending, ...rest } = state;
      return { ...rest, phase: live.phase, dialog: undefined };
    }
    case "examBegan":
      return state.live?.mode === "exam" && state.live.id === action.live.id ? { ...state, live: { ...state.live, ...action.live, mode: "exam" } } : state;
    case "speed": {
      const live = state.live;
      if (!live || live.mode !== "practice") return state;
      return { ...state, progress: setPracticeSpeed(state.progress, live.paper.categoryId, action.speed) };
    }
    case "resetQuestions":
      return { ...state, progress: resetPractice(state.progress, action.ids), scopePositions: forgetScopes(state.scopePositions, action.ids) };
    case "toggleFavorite":
      return { ...state, progress: toggleFavorite(state.progress, action.id) };
    case "markReviewed":
      return { ...state, progress: markReviewed(state.progress, action.id) };
    case "openReview": {
      if (!state.result) return state;
      const { single: _single, ...rest } = state;
      return { ...rest, phase: "review", reviewFilter: action.filter, reviewReturn: state.phase };
    }
    case "openAttempt":
      return reduceFlow({ ...state, result: action.attempt }, { type: "openReview", filter: action.filter });
    case "openQuestionReview": {
      const { result: _result, ...rest } = state;
      const next: FlowState = { ...rest, phase: "review", single: action.id, reviewFilter: "all", reviewReturn: state.phase === "review" ? state.reviewReturn : state.phase };
      if (action.result) next.result = action.result;
      return next;
    }
    case "noNewTopicQuestions":
      return { ...state, toast: { key: "noNewTopicQuestionsToast", seq: (state.toast?.seq ?? 0) + 1 } };
    case "closeReview": {
      const { single: _single, ...rest } = state;
      return { ...rest, phase: state.reviewReturn === "review" ? "choose" : state.reviewReturn };
    }
    case "clearMockPaper": {
      let s: FlowState = { ...state, progress: clearMockPaper(state.progress, action.paper) };
      if (s.live?.mode === "exam" && s.live.paper.id === action.paper.id) s = dropLive(s);
      if (!action.silent) s.toast = { key: "clearedMockToast", title: action.paper.title, paperId: action.paper.id, seq: (state.toast?.seq ?? 0) + 1 };
      return s;
    }
    case "redoFullMock": {
      // Cleared before the start, so that a paused run of this paper goes with its records
      // instead of being asked about; the start keeps the toast that says they are gone.
      const cleared = reduceFlow(state, { type: "clearMockPaper", paper: action.paper });
      return { ...start(cleared, { paper: action.paper, mode: "exam" }, action.uiLang, action.now, true), toast: cleared.toast };
    }
    case "updateProgress":
      return { ...state, progress: action.change(state.progress) };
    case "restoreProgress":
      // Restored attempts keep their ids: new runs are numbered above them.
      return { ...state, progress: action.progress, lastId: Math.max(state.lastId, largestRunId(action.progress)) };
    case "preExam":
      return preExam(state, action);
    case "volume":
      return state.live?.mode === "exam" ? { ...state, live: { ...state.live, volume: Math.min(1, Math.max(0, action.volume)) } } : state;
    case "candidateEdited":
      if (state.phase === "confirm") return { ...state, reconfirm: true };
      if (state.phase === "language") return { ...state, toast: { key: "candidateUpdatedToast", seq: (state.toast?.seq ?? 0) + 1 } };
      return state;
    case "restorePaused": {
      if (state.live && state.live.mode !== "exam") return state;
      const s = state.live ? dropLive(state) : state;
      if (!action.live) return s;
      return { ...s, live: { ...action.live, mode: "exam" }, lastId: Math.max(s.lastId, action.live.id) };
    }
  }
}

/** The categories whose banks the progress record refers to: attempts, favourites, reviewed marks, evidence, practice positions. */
export function referencedCategories(record: ProgressStore, categoriesOf: (questionId: string) => readonly string[]): string[] {
  const found = new Set<string>();
  for (const a of record.attempts) if (a.paper.categoryId) found.add(a.paper.categoryId);
  for (const id of Object.keys(record.lastPracticePos)) found.add(id);
  const ids = new Set([...record.favorites, ...record.reviewed, ...record.evidence.map((e) => e.questionId)]);
  for (const id of ids) for (const c of categoriesOf(id)) found.add(c);
  return [...found];
}

/** The home record of an exam's menu for a paper. */
export function examMenuNav(paper: Paper, mode: "practice" | "exam", menu: HomeNav["menu"] = "scope"): HomeNav {
  return { mode, industryId: industryOfExam(paper.categoryId), examId: paper.categoryId, menu };
}
