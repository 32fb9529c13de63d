// How a paper's title reads on every screen that names it: cards, breadcrumbs,
// banners, dialogs and the runner's strip all go through paperTitleFor, so a
// numbered paper has one name per interface language.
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

type Named = Pick<Paper, "title" | "testName" | "runTitle" | "categoryId">;

/** A paper's or a run's title in the current language (breadcrumbs). */
export function paperTitleOf(paper: Named, language: string): string {
  const run = paper.runTitle;
  if (!run) return paperTitleFor(paper.title, language);
  return run.examNamed ? categoryDisplayName(paper.categoryId, language) : runLabel(run, language);
}

/** The run's name in the candidate strip: a run named by an app text reads in the current language. */
export function testNameFor(paper: Named, language: string): string {
  const run = paper.runTitle;
  if (!run) return paper.testName;
  return `${categoryDisplayName(paper.categoryId, language)} · ${runLabel(run, language)}`;
}
