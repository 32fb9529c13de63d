// The pages a mock exam passes before its first question, as plain rules:
// which page follows which move, what the move does to the session, the
// preparation clock, and the texts the pages derive from the paper.
import { sectionName } from "../bank/sectionName";
import type { Paper, PaperSection } from "../bank/types";
import { OFFICIAL_EXAM_LANGUAGES } from "../catalog";

export type PreExamPhase = "language" | "confirm" | "rules" | "sound" | "overview";
export type PreExamMove = "next" | "back" | "start" | "timeUp" | "exit";

/** What the session flow does besides showing the next phase. */
export type PreExamEffect =
  /** Keep the chosen exam language. */
  | "keepLanguage"
  /** Create the live session (its preparation time starts). */
  | "createSession"
  /** Drop the live session and its stored record. */
  | "dropSession"
  /** Begin the exam at its first question. */
  | "begin"
  /** Leave for the home screen. */
  | "goHome"
  /** Open the exit-exam dialog (a live exam exists). */
  | "exitDialog"
  | "none";

export interface PreExamStep {
  phase: PreExamPhase | "answer" | "choose";
  effect: PreExamEffect;
}

export interface PreExamContext {
  hasListening: boolean;
  /** A start is being prepared through the language and confirmation pages. */
  hasPending: boolean;
}

export const PREPARATION_SECONDS = 600;

/** The move table of the pre-exam pages; undefined for a move a page does not have. */
export function preExamStep(phase: PreExamPhase, move: PreExamMove, ctx: PreExamContext): PreExamStep | undefined {
  const timed = phase === "rules" || phase === "sound" || phase === "overview";
  if (timed && move === "timeUp") return { phase: "answer", effect: "begin" };
  if (timed && move === "exit") return { phase, effect: "exitDialog" };
  switch (phase) {
    case "language":
      if (move === "next") return { phase: "confirm", effect: "keepLanguage" };
      if (move === "back" || move === "exit") return { phase: "choose", effect: "goHome" };
      return undefined;
    case "confirm":
      if (move === "next") return { phase: "rules", effect: "createSession" };
      if (move === "back") return { phase: "language", effect: "none" };
      if (move === "exit") return { phase: "choose", effect: "goHome" };
      return undefined;
    case "rules":
      if (move === "next") return { phase: ctx.hasListening ? "sound" : "overview", effect: "none" };
      if (move === "back") return { phase: ctx.hasPending ? "confirm" : "choose", effect: "dropSession" };
      return undefined;
    case "sound":
      if (move === "next") return { phase: "overview", effect: "none" };
      if (move === "back") return { phase: "rules", effect: "none" };
      return undefined;
    case "overview":
      if (move === "start") return { phase: "answer", effect: "begin" };
      if (move === "back") return { phase: ctx.hasListening ? "sound" : "rules", effect: "none" };
      return undefined;
  }
}

export function sectionHasAudio(section: PaperSection): boolean {
  return section.listening === true || section.questions.some((q) => typeof q.audio === "string" && q.audio.trim() !== "");
}

export function hasListeningSection(paper: Paper): boolean {
  return paper.sections.some(sectionHasAudio);
}

export function questionCount(paper: Paper): number {
  return paper.sections.reduce((n, s) => n + s.questions.length, 0);
}

/** "日本語 (Japanese)", "Tiếng Việt (Vietnamese)", or the code itself. */
export function examLanguageLabel(code: string): string {
  if (code === "ja") return "日本語 (Japanese)";
  const known = OFFICIAL_EXAM_LANGUAGES.find((l) => l.code === code);
  return known ? `${known.native} (${known.en})` : code;
}

/** Seconds left of the preparation time: rounded up, never below 0. */
export function remainingSeconds(deadline: number, now: number): number {
  return Math.max(0, Math.ceil((deadline - now) / 1000));
}

/** "00:09:05". */
export function formatClock(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(Math.floor(s / 3600))}:${two(Math.floor((s % 3600) / 60))}:${two(s % 60)}`;
}

/** The elapsed share of the preparation time, 0 to 1. */
export function preparationShare(remaining: number): number {
  return Math.min(1, Math.max(0, 1 - remaining / PREPARATION_SECONDS));
}

/** "60 min + Prep & Sound Check 10 min". */
export function confirmTimeText(paper: Paper): string {
  return `${paper.minutes} min + ${hasListeningSection(paper) ? "Prep & Sound Check" : "Preparation"} 10 min`;
}

/** The rules' line on moving between questions. */
export function navigationRule(paper: Paper): string {
  if (paper.sections.length <= 1) {
    return "Move freely across all questions using Back/Next or the left number tabs. Submitting the test requires confirmation and locks all answers.";
  }
  if (paper.sections.some((s) => sectionHasAudio(s) && s.hideQuestionNav)) {
    return "Use Back/Next or the left number tabs in non-listening sections. The listening section hides the question list and disables Back navigation. Ending a section locks it.";
  }
  const base = "Move between questions using Back/Next or the left number tabs. Ending a section locks it so you cannot go back.";
  return paper.sections.some((s) => s.railGroup) ? `${base} This exam has two stages (Language 1–2 and Specialty 1–2), with separate left section progress rails.` : base;
}

/** The bold listening line of the rules, or nothing without a listening section. */
export function listeningRule(paper: Paper, limit: number): string | undefined {
  if (!hasListeningSection(paper)) return undefined;
  const plays = limit <= 1 ? "each listening clip plays once only." : `each listening clip can be played up to ${limit} times.`;
  const noBack = paper.sections.some((s) => sectionHasAudio(s) && s.backNavigation === false);
  return `Sound check comes next. During the mock test, ${plays}${noBack ? " Also, back navigation is disabled inside the listening section." : ""}`;
}

export interface OverviewRow {
  label: string;
  title: string;
  questions: number;
  time: string;
  note: string;
}

/** One row per section of the overview table. */
export function overviewRows(paper: Paper, limit: number): OverviewRow[] {
  const seen: Record<string, number> = {};
  return paper.sections.map((section, i) => {
    let label = `Section ${i + 1}`;
    if (section.railGroup) {
      const n = (seen[section.railGroup] = (seen[section.railGroup] ?? 0) + 1);
      label = `${section.railGroup === "language" ? "Part A" : "Part B"} · ${n}`;
    }
    let note: string;
    if (sectionHasAudio(section)) {
      note = `Listening (${limit} ${limit > 1 ? "plays" : "play"} per item${section.backNavigation === false ? " · No back" : ""})`;
    } else {
      note = paper.sections.length === 1 ? "Reviewable within exam" : "Locked once finished";
    }
    return {
      label,
      title: sectionName(section, "en"),
      questions: section.questions.length,
      time: typeof section.minutes === "number" ? `${section.minutes} min` : "Shared total",
      note,
    };
  });
}

export function soundCheckText(volume: number, listening: boolean): string {
  return listening ? `Ready (${Math.round(volume * 100)}%)` : "No audio";
}

/** "ja" first, then the paper's official languages of the known table, in the paper's order. */
export function offeredLanguages(official: readonly string[]): string[] {
  const known = new Set(OFFICIAL_EXAM_LANGUAGES.map((l) => l.code));
  const rest = official.filter((code, i) => code !== "ja" && known.has(code) && official.indexOf(code) === i);
  return ["ja", ...rest];
}

/** The preselected language: the given one when offered and selectable, else "ja". */
export function preselectedLanguage(wanted: string | undefined, offered: readonly string[], selectable: (code: string) => boolean): string {
  return wanted && offered.includes(wanted) && selectable(wanted) ? wanted : "ja";
}

/** Sound check: the hearing question opens after 3 seconds of play, the end, or a failure. */
export function canAnswerHearing(playedSeconds: number, ended: boolean, failed: boolean): boolean {
  return ended || failed || playedSeconds >= 3;
}

export const SOUND_CHECK_CLIP = "/audio/sound-check.mp3";

/** A clip's length as the page may show it: finite and above 0, else unknown. */
export function knownDuration(seconds: number | undefined): number | undefined {
  return seconds !== undefined && Number.isFinite(seconds) && seconds > 0 ? seconds : undefined;
}

/** "00:02 / 00:06": position and length; the length reads "--:--" until the clip tells it. */
export function soundCheckTime(position: number, duration: number | undefined): string {
  return `${formatMinSec(position)} / ${duration === undefined ? "--:--" : formatMinSec(duration)}`;
}

/** "00:13": two-digit minutes and seconds. */
export function formatMinSec(seconds: number): string {
  const s = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  return `${String(Math.floor(s / 60)).padStart(2, "0")}:${String(s % 60).padStart(2, "0")}`;
}
