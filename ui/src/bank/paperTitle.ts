// How a paper's title reads on every screen that names it: cards, breadcrumbs,
// banners, dialogs, the runner's strip and the pre-exam pages all go through
// paperTitleFor, so a numbered paper has one name per interface language.
import { categoryDisplayName } from "../catalog";
import { appText, formatText } from "../locale/uiText";
import type { Paper, RunTitle } from "./types";

/**
 * A numbered title ("第 3 套") reads in the interface language ("Mock 3",
 * "第3回"); Chinese keeps the pack's own title, and any other title is the
 * pack's name and stays as it is.
 */
export function paperTitleFor(title: string, language: string): string {
  if (language === "zh") return title;
  const numbered = /^第\s*(\d+)\s*套$/.exec(title.trim());
  return numbered ? formatText(appText(language).numberedPaperTitle, { n: numbered[1]! }) : title;
}

function runLabel(run: RunTitle, language: string): string {
  const text = appText(language)[run.key];
  return run.paperTitle === undefined ? text : `${paperTitleFor(run.paperTitle, language)}${text}`;
}

type Named = Pick<Paper, "title" | "testName" | "runTitle" | "categoryId" | "examConfig">;

/** A paper's or a run's title in the current language (breadcrumbs). */
export function paperTitleOf(paper: Named, language: string): string {
  const run = paper.runTitle;
  if (!run) return paperTitleFor(paper.title, language);
  return run.examNamed ? categoryDisplayName(paper.categoryId, language) : runLabel(run, language);
}

/**
 * A name the loader composed for the paper, read in the language: a mock's
 * (the exam's official name and the paper's title) with the title as
 * paperTitleFor reads it, the practice paper's (the exam's short Chinese
 * name) as the category's display name; any other name stays as it is.
 */
function composedName(name: string, paper: Named, language: string): string {
  const exam = paper.examConfig;
  if (!exam) return name;
  if (name === `${exam.examJa} ${paper.title}`) return `${exam.examJa} ${paperTitleFor(paper.title, language)}`;
  if (name === exam.examName && language !== "zh") return categoryDisplayName(paper.categoryId, language);
  return name;
}

/** The run's name in the candidate strip: a run named by an app text reads in the current language. */
export function testNameFor(paper: Named, language: string): string {
  const run = paper.runTitle;
  if (!run) return composedName(paper.testName, paper, language);
  return `${categoryDisplayName(paper.categoryId, language)} · ${runLabel(run, language)}`;
}

/** The paper's full name (the exam language page, the English overview pages), read like testNameFor. */
export function fullNameFor(paper: Named & Pick<Paper, "fullName">, language: string): string {
  return paper.runTitle ? paper.fullName : composedName(paper.fullName, paper, language);
}
