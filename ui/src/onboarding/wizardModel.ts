// The first-run wizard's rules: its steps and their moves, the exam list it
// offers (JFT first, then the industries in catalogue order, each with the
// exams that have a bank), the search over it, and what finishing writes.
import { BANK_CATALOG, INDUSTRY_CATALOG, categoryDisplayName, industryDisplayName } from "../catalog";
import type { UserPrefs } from "../prefs/userPrefs";

export type WizardStep = "terms" | "benefits" | "exam" | "ready" | "profile";
export const WIZARD_STEPS: readonly WizardStep[] = ["terms", "benefits", "exam", "ready", "profile"];
export type WizardDestination = "practice" | "exam" | "home";

export interface WizardExam {
  categoryId: string;
  industryId: string;
  industryNames: { zh: string; ja: string };
  examNames: { zh: string; ja: string };
  groupId: string;
}

export interface WizardIndustry {
  id: string;
  names: { zh: string; ja: string };
  exams: WizardExam[];
}

export const JFT_INDUSTRY = "jft";

function buildIndustries(): WizardIndustry[] {
  const banks = new Map(BANK_CATALOG.map((b) => [b.categoryId, b]));
  const ordered = [...INDUSTRY_CATALOG.filter((i) => i.id === JFT_INDUSTRY), ...INDUSTRY_CATALOG.filter((i) => i.id !== JFT_INDUSTRY)];
  return ordered
    .map((industry) => ({
      id: industry.id,
      names: { zh: industry.name, ja: industry.ja },
      exams: industry.categories
        .filter((c) => banks.has(c.id))
        .map((c) => ({
          categoryId: c.id,
          industryId: industry.id,
          industryNames: { zh: industry.name, ja: industry.ja },
          examNames: { zh: c.name, ja: c.ja },
          groupId: banks.get(c.id)!.groupId,
        })),
    }))
    .filter((industry) => industry.exams.length > 0);
}

export const WIZARD_INDUSTRIES: readonly WizardIndustry[] = buildIndustries();
export const WIZARD_EXAMS: ReadonlyMap<string, WizardExam> = new Map(WIZARD_INDUSTRIES.flatMap((i) => i.exams.map((e) => [e.categoryId, e] as const)));

/** Industries whose names, or whose exams' names, contain the query (localised, Chinese or Japanese). */
export function filterIndustries(query: string, uiLang: string, industries: readonly WizardIndustry[] = WIZARD_INDUSTRIES): WizardIndustry[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...industries];
  const has = (...names: string[]) => names.some((n) => n.toLowerCase().includes(q));
  return industries.filter(
    (i) =>
      has(industryDisplayName(i.id, uiLang), i.names.zh, i.names.ja) ||
      i.exams.some((e) => has(categoryDisplayName(e.categoryId, uiLang), e.examNames.zh, e.examNames.ja)),
  );
}

export interface ExamChoice {
  industryId: string;
  examId: string;
}

/** Choosing an industry: its only exam is chosen at once; otherwise the chosen exam stays only when it belongs to it. */
export function chooseIndustry(choice: ExamChoice, industryId: string): ExamChoice {
  const industry = WIZARD_INDUSTRIES.find((i) => i.id === industryId);
  if (!industry) return choice;
  if (industry.exams.length === 1) return { industryId, examId: industry.exams[0]!.categoryId };
  return { industryId, examId: industry.exams.some((e) => e.categoryId === choice.examId) ? choice.examId : "" };
}

export function previousStep(step: WizardStep, examId: string): WizardStep {
  switch (step) {
    case "benefits":
      return "terms";
    case "exam":
      return "benefits";
    case "ready":
      return "exam";
    case "profile":
      return examId ? "ready" : "exam";
    default:
      return step;
  }
}

export function nextStep(step: WizardStep, examId: string): WizardStep {
  switch (step) {
    case "terms":
      return "benefits";
    case "benefits":
      return "exam";
    case "exam":
      return examId ? "ready" : "profile";
    case "ready":
      return "profile";
    default:
      return step;
  }
}

export function stepNumber(step: WizardStep): number {
  return WIZARD_STEPS.indexOf(step) + 1;
}

/** The settings after finishing: the wizard is done and the chosen exam leads the target exams. */
export function finishedPrefs(prefs: UserPrefs, examId: string): UserPrefs {
  if (!examId) return { ...prefs, completedWizard: true };
  return {
    ...prefs,
    completedWizard: true,
    primaryExamId: examId,
    targetExamIds: prefs.targetExamIds.includes(examId) ? prefs.targetExamIds : [examId, ...prefs.targetExamIds],
  };
}
