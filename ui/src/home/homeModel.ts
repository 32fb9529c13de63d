// What the home menu shows for a navigation record: titles, breadcrumb,
// back target, industry, exam and paper cards, the active-mock banner and
// the target-exam picker's rule. Pure functions, drawn by HomeMenu.
import {
  BANK_CATALOG,
  PLANNED_INDUSTRIES,
  SUPPORTED_INDUSTRIES,
  categoryDisplayName,
  industryById,
  industryDisplayName,
  isKnownCategory,
  type IndustryCatalogEntry,
} from "../catalog";
import { paperQuestions } from "../bank/papers";
import { paperStatusLabel } from "../bank/paperStatus";
import type { Paper } from "../bank/types";
import { isAnswered } from "../checking/answerCheck";
import { appText, formatText, homeText, uiText } from "../locale/uiText";
import type { ProgressStore } from "../progress/types";
import { activeExamRemainingMs, clockText, type LiveExam } from "../session/activeExam";
import { paperTitleFor } from "../bank/paperTitle";

export type HomeMode = "practice" | "exam";
export type HomeMenuPage = "scope" | "topics" | "attempts" | "saved" | "manage";

export interface HomeNav {
  mode?: HomeMode;
  industryId: string;
  examId: string;
  menu: HomeMenuPage;
}

export const HOME_START: HomeNav = { industryId: "", examId: "", menu: "scope" };

export function modeLabel(mode: HomeMode, language: string): string {
  const t = uiText(language);
  return mode === "exam" ? t.examMode : t.mode;
}

function menuTitle(menu: HomeMenuPage, language: string): string {
  const t = uiText(language);
  switch (menu) {
    case "topics":
      return t.byTopic;
    case "attempts":
      return t.finishedMocks;
    case "saved":
      return t.savedQuestions;
    case "manage":
      return t.manageRecords;
    default:
      return t.practiceSetup;
  }
}

export function homeTitle(nav: HomeNav, language: string): string {
  const t = uiText(language);
  if (!nav.mode) return t.chooseMode;
  if (!nav.industryId && !nav.examId) return t.selectSubject;
  if (!nav.examId) return t.selectCategory;
  if (nav.mode === "exam") return t.selectPaper;
  return menuTitle(nav.menu, language);
}

export interface CrumbItem {
  label: string;
  /** Where the item goes; the last item goes nowhere. */
  target?: HomeNav;
}

/** The industry of an exam: its own record when given, else the catalogue's. */
export function industryOfExam(examId: string): string {
  return BANK_CATALOG.find((b) => b.categoryId === examId)?.subjectId ?? "";
}

export function homeBreadcrumb(nav: HomeNav, language: string): CrumbItem[] {
  const items: CrumbItem[] = [{ label: appText(language).homeLabel, target: HOME_START }];
  if (nav.mode) {
    const mode = nav.mode;
    items.push({ label: modeLabel(mode, language), target: { mode, industryId: "", examId: "", menu: "scope" } });
    const industryId = nav.industryId || (nav.examId ? industryOfExam(nav.examId) : "");
    if (industryId) {
      const industryName = industryDisplayName(industryId, language);
      const examName = nav.examId ? categoryDisplayName(nav.examId, language) : "";
      if (!nav.examId || industryName !== examName) {
        items.push({ label: industryName, target: { mode, industryId, examId: "", menu: "scope" } });
      }
      if (nav.examId) {
        items.push({ label: examName, target: { mode, industryId, examId: nav.examId, menu: "scope" } });
        if (mode === "practice" && nav.menu !== "scope") items.push({ label: menuTitle(nav.menu, language) });
      }
    }
  }
  const last = items[items.length - 1]!;
  delete last.target;
  return items;
}

/** Where Back goes, or undefined on the start page. */
export function homeBackTarget(nav: HomeNav): HomeNav | undefined {
  if (!nav.mode) return undefined;
  if (nav.menu !== "scope") return { ...nav, menu: "scope" };
  if (nav.examId) return { mode: nav.mode, industryId: nav.industryId || industryOfExam(nav.examId), examId: "", menu: "scope" };
  if (nav.industryId) return { mode: nav.mode, industryId: "", examId: "", menu: "scope" };
  return HOME_START;
}

/** The same place in the other mode, on its scope menu. */
export function switchedMode(nav: HomeNav): HomeNav {
  const mode: HomeMode = nav.mode === "exam" ? "practice" : "exam";
  return { mode, industryId: nav.industryId, examId: nav.examId, menu: "scope" };
}

export interface IndustryCard {
  id: string;
  title: string;
  /** Japanese name, shown under the title for Chinese. */
  subtitle?: string;
  detail: string;
}

function supportedExamNames(industry: IndustryCatalogEntry, language: string): string[] {
  return industry.categories.filter((c) => isKnownCategory(c.id)).map((c) => categoryDisplayName(c.id, language));
}

export function industryCard(industry: IndustryCatalogEntry, language: string): IndustryCard {
  const card: IndustryCard = {
    id: industry.id,
    title: industryDisplayName(industry.id, language),
    detail: supportedExamNames(industry, language).join(language === "ja" ? "・" : " · "),
  };
  if (language === "zh") card.subtitle = industry.ja;
  return card;
}

/** The industry list: `jft` alone on the first row, then the others three to a row. */
export function industryRows(language: string): { lead: IndustryCard[]; rows: IndustryCard[][] } {
  const lead = SUPPORTED_INDUSTRIES.filter((i) => i.id === "jft").map((i) => industryCard(i, language));
  const rest = SUPPORTED_INDUSTRIES.filter((i) => i.id !== "jft").map((i) => industryCard(i, language));
  const rows: IndustryCard[][] = [];
  for (let i = 0; i < rest.length; i += 3) rows.push(rest.slice(i, i + 3));
  return { lead, rows };
}

export function supportedExamCount(): number {
  return SUPPORTED_INDUSTRIES.reduce((n, i) => n + i.categories.filter((c) => isKnownCategory(c.id)).length, 0);
}

/** Planned industries whose Chinese name, Japanese name or exam name contains the query. */
export function plannedIndustries(query: string, language: string): IndustryCard[] {
  const q = query.trim().toLowerCase();
  return PLANNED_INDUSTRIES.filter(
    (i) => !q || [i.name, i.ja, i.exam].some((text) => text.toLowerCase().includes(q)),
  ).map((i) => {
    const card: IndustryCard = { id: i.id, title: industryDisplayName(i.id, language), detail: "" };
    if (language === "zh") card.subtitle = i.ja;
    return card;
  });
}

export interface ExamCard {
  id: string;
  title: string;
  subtitle?: string;
  enabled: boolean;
}

/** One card per category of the industry; categories without a bank are disabled. */
export function examCards(industryId: string, language: string): ExamCard[] {
  const industry = industryById(industryId);
  if (!industry) return [];
  return industry.categories.map((c) => {
    if (!isKnownCategory(c.id)) {
      const name = language === "zh" ? c.ja : categoryDisplayName(c.id, language);
      return { id: c.id, title: formatText(appText(language).bankNotImported, { name }), enabled: false };
    }
    const card: ExamCard = { id: c.id, title: categoryDisplayName(c.id, language), enabled: true };
    if (language === "zh") card.subtitle = c.ja;
    return card;
  });
}

export interface PaperCard {
  paper: Paper;
  title: string;
  subtitle?: string;
  detail: string;
  abandoned: boolean;
  tag?: string;
}

export function paperCards(papers: readonly Paper[], progress: ProgressStore, language: string): PaperCard[] {
  const t = appText(language);
  return papers.map((paper) => {
    const abandoned = progress.abandonedMockIds.includes(paper.id);
    const done = progress.attempts.some((a) => a.mode === "exam" && a.paper.id === paper.id);
    const state = abandoned ? t.abandonedBadge : done ? t.completedBadge : t.firstMockBadge;
    const count = paperQuestions(paper).length;
    const card: PaperCard = {
      paper,
      title: paperTitleFor(paper.title, language),
      detail: [paperStatusLabel(paper, language), `${count} ${t.questionUnit}`, state].join(" · "),
      abandoned,
    };
    if (language === "zh") card.subtitle = paper.fullName;
    if (abandoned) card.tag = t.abandonedBadge;
    return card;
  });
}

export interface ActiveBanner {
  title: string;
  status: string;
}

/** The banner of a live mock exam: its exam and paper, and its state with the time left. */
export function activeMockBanner(session: LiveExam, now: number, language: string): ActiveBanner {
  const home = homeText(language);
  const exam = categoryDisplayName(session.paper.categoryId, language);
  const title = formatText(home.activeMockTitle, { exam, paper: paperTitleFor(session.paper.title, language) });
  const time = clockText(activeExamRemainingMs(session, now));
  if (session.phase !== "answer") return { title, status: formatText(home.activeMockSound, { time }) };
  const questions = paperQuestions(session.paper);
  const answered = questions.filter((q) => isAnswered(session.progress.answers[q.id])).length;
  return { title, status: formatText(home.activeMockAnswering, { answered, total: questions.length, time }) };
}

/** Checks or unchecks a target exam; the primary exam is the first of the list. */
export function toggleTargetExam(
  prefs: { targetExamIds: readonly string[] },
  examId: string,
): { targetExamIds: string[]; primaryExamId: string } {
  const ids = prefs.targetExamIds.includes(examId)
    ? prefs.targetExamIds.filter((id) => id !== examId)
    : [...prefs.targetExamIds, examId];
  return { targetExamIds: ids, primaryExamId: ids[0] ?? "" };
}
