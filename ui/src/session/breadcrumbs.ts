// Breadcrumbs of the exam screens: the mode label, the industry (left out
// when it reads like the exam), the exam and the paper title. A live mock
// exam reads in English; practice reads in the interface language and each
// part names a place the learner may leave for.
import { categoryDisplayName, industryDisplayName } from "../catalog";
import type { Paper } from "../bank/types";
import { industryOfExam, type HomeNav } from "../home/homeModel";
import { appText, uiText } from "../locale/uiText";
import { paperTitleOf } from "../bank/paperTitle";

export interface CrumbPart {
  label: string;
  /** Where leaving from this part goes (practice only). */
  nav?: HomeNav;
}

export function sessionCrumbs(paper: Paper, mode: "practice" | "exam", language: string): CrumbPart[] {
  const t = uiText(language);
  const categoryId = paper.categoryId;
  const industryId = industryOfExam(categoryId);
  const industry = industryId ? industryDisplayName(industryId, language) : "";
  const exam = categoryDisplayName(categoryId, language);
  const parts: CrumbPart[] = [
    { label: mode === "exam" ? t.examMode : t.mode, nav: { mode, industryId: "", examId: "", menu: "scope" } },
  ];
  if (industry && industry !== exam) parts.push({ label: industry, nav: { mode, industryId, examId: "", menu: "scope" } });
  parts.push({ label: exam, nav: { mode, industryId, examId: categoryId, menu: "scope" } });
  const title = paperTitleOf(paper, language);
  // A paper named after its exam (the practice paper) would only repeat it.
  if (title !== exam) parts.push({ label: title });
  return parts;
}

/** The start page as a leave target, named by its label. */
export function homeCrumb(language: string): CrumbPart {
  return { label: appText(language).homeLabel, nav: { industryId: "", examId: "", menu: "scope" } };
}
