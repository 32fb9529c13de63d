// What the result and review screens show, computed from an attempt record
// alone (so an attempt keeps its figures after later pack updates): the
// duration and time texts, the subtitle, the pass line and verdict badge,
// the breadcrumb records, and where an exam review starts. Pure functions.
import { sectionName } from "../bank/sectionName";
import type { Paper } from "../bank/types";
import { industryDisplayName, categoryDisplayName } from "../catalog";
import { checkAnswer } from "../checking/answerCheck";
import { evaluatePass, type PassVerdict } from "../checking/passRules";
import { appText, formatText, menuText, uiText } from "../locale/uiText";
import { formatDateTime } from "../locale/uiLanguages";
import type { AttemptRecord } from "../progress/types";
import { emptySessionProgress, type SessionProgress } from "../session/types";
import { HOME_START, industryOfExam, type HomeMode, type HomeNav } from "../home/homeModel";

export type ReviewFilter = "wrong" | "all";

/** "45 秒" / "45s" under a minute, else "12 分 05 秒" / "12m 05s". */
export function formatDuration(seconds: number, language: string): string {
  const app = appText(language);
  const total = Math.max(0, Math.round(Number.isFinite(seconds) ? seconds : 0));
  if (total < 60) return formatText(app.durationSec, { s: total });
  return formatText(app.durationMinSec, { m: Math.floor(total / 60), s: String(total % 60).padStart(2, "0") });
}

/** An attempt's moment in the interface language, 24-hour clock. */
export function attemptTime(at: number, language: string): string {
  return formatDateTime(at, language);
}

export function resultSubtitle(attempt: Pick<AttemptRecord, "repeated" | "timedOut" | "at">, language: string): string {
  const app = appText(language);
  return `${attempt.repeated ? app.repeatMockTag : app.firstMockTag}${attempt.timedOut ? app.timedOutTag : ""} · ${attemptTime(attempt.at, language)}`;
}

export { paperTitleFor } from "../bank/paperTitle";

const percent = (rate: number) => `${Math.round(rate * 100)}%`;

/** The pass line as the badge names it, by the exam's score basis. */
export function passLineText(paper: Paper, verdict: PassVerdict, language: string): string {
  const app = appText(language);
  const basis = paper.examConfig?.scoreBasis;
  if (basis === "weighted_points" && verdict.points !== undefined) {
    return `${verdict.points}/${verdict.maxPoints} ${app.pointsUnit} · ${app.passLineLabel} ${verdict.passingPoints}`;
  }
  if (basis === "independent_sections") {
    const rates = paper.sections.map((s) => s.passRate).filter((r): r is number => typeof r === "number");
    if (new Set(rates).size > 1) {
      return paper.sections
        .filter((s) => typeof s.passRate === "number")
        .map((s) => `${sectionName(s, language)} ${percent(s.passRate as number)}`)
        .join(" · ");
    }
    return formatText(app.eachSectionPct, { n: Math.round(verdict.passRate * 100) });
  }
  return percent(verdict.passRate);
}

export type VerdictBadge = { kind: "pilot" | "passed" | "missed"; text: string };

/** The badge on the right of the information line, or none without a verdict. */
export function verdictBadge(paper: Paper, answers: Readonly<Record<string, unknown>>, language: string): VerdictBadge | undefined {
  const app = appText(language);
  if (paper.isPilotSample) return { kind: "pilot", text: app.pilotSampleBanner };
  const verdict = evaluatePass(paper, answers);
  if (!verdict) return undefined;
  const menu = menuText(language);
  const basis = paper.examConfig?.scoreBasis;
  const note = basis === "equal_weight_correctness" || basis === "independent_sections" ? app.equalWeightNote : "";
  const line = passLineText(paper, verdict, language);
  return {
    kind: verdict.passed ? "passed" : "missed",
    text: formatText(verdict.passed ? menu.passReached : menu.passMissed, { line }) + note,
  };
}

export interface Crumb {
  label: string;
  /** The home record the crumb goes to; the last crumb goes nowhere. */
  target?: HomeNav;
}

/**
 * Home, the mode, the industry (left out when its name equals the exam's),
 * the exam, then `tail` (the paper title, or a title list ending in it).
 */
export function attemptBreadcrumb(categoryId: string, mode: HomeMode, examMenu: HomeNav["menu"], tail: string[], language: string): Crumb[] {
  const t = uiText(language);
  const industryId = industryOfExam(categoryId);
  const industryName = industryId ? industryDisplayName(industryId, language) : "";
  const examName = categoryDisplayName(categoryId, language);
  const crumbs: Crumb[] = [
    { label: appText(language).homeLabel, target: HOME_START },
    { label: mode === "exam" ? t.examMode : t.mode, target: { mode, industryId: "", examId: "", menu: "scope" } },
  ];
  if (industryName && industryName !== examName) crumbs.push({ label: industryName, target: { mode, industryId, examId: "", menu: "scope" } });
  crumbs.push({ label: examName, target: { mode, industryId, examId: categoryId, menu: examMenu } });
  for (const label of tail) crumbs.push({ label });
  return crumbs;
}

/** The exam's menu in a mode. */
export function examMenu(categoryId: string, mode: HomeMode, menu: HomeNav["menu"] = "scope"): HomeNav {
  return { mode, industryId: industryOfExam(categoryId), examId: categoryId, menu };
}

function isWrong(question: Parameters<typeof checkAnswer>[0], value: unknown): boolean {
  const check = checkAnswer(question, value);
  return check.answered && !check.correct;
}

/** Where an exam review starts: the first wrong answer in paper order for `wrong`, else the first question. */
export function reviewStart(paper: Pick<Paper, "sections">, answers: Readonly<Record<string, unknown>>, filter: ReviewFilter): { sec: number; qi: number } {
  if (filter === "wrong") {
    for (let sec = 0; sec < paper.sections.length; sec += 1) {
      const qi = paper.sections[sec]!.questions.findIndex((q) => isWrong(q, answers[q.id]));
      if (qi >= 0) return { sec, qi };
    }
  }
  return { sec: 0, qi: 0 };
}

/** The runner's starting progress for reviewing an attempt. */
export function examReviewProgress(attempt: Pick<AttemptRecord, "paper" | "answers" | "flags" | "at">, filter: ReviewFilter): SessionProgress {
  return {
    ...emptySessionProgress(attempt.at),
    ...reviewStart(attempt.paper, attempt.answers, filter),
    answers: { ...attempt.answers },
    flags: [...attempt.flags],
    checked: attempt.paper.sections.flatMap((s) => s.questions.map((q) => q.id)),
  };
}

/** The newest mock attempt whose paper holds the question, or undefined. */
export function newestAttemptWith(attempts: readonly AttemptRecord[], questionId: string): AttemptRecord | undefined {
  let newest: AttemptRecord | undefined;
  for (const a of attempts) {
    if (a.mode !== "exam") continue;
    if (!a.paper.sections.some((s) => s.questions.some((q) => q.id === questionId))) continue;
    if (!newest || a.at > newest.at) newest = a;
  }
  return newest;
}
