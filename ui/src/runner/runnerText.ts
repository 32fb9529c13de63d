// The runner's own texts: the official English of the live exam (ExamChrome),
// its bilingual hints, the chrome-mode texts and the runner's table for the
// open modes. The tables of each language live in locale/screens and fall
// back to English key by key.
import { ENGLISH_SCREEN_TEXTS, screenTable } from "../locale/screens";
import { isUiLanguage } from "../locale/uiLanguages";

export { EXAM_CHROME } from "./examChrome";

export interface ChromeModeTexts {
  toggleLabel: string;
  strictLabel: string;
  bilingualLabel: string;
  midExamLockedNote: string;
  /** The rules page's note on the exam's two languages (drawn there in English). */
  preExamChromeNotice: string;
  exitExamHint: string;
  discardInterruptedMock: string;
}

export interface RunnerTexts {
  clearMockRecord: string;
  closeOverview: string;
  confirmPickResetTitle: string;
  /** "{count}" is the number of picked questions. */
  confirmPickResetBody: string;
  digitsOnlyHint: string;
  directReturn: string;
  exitResetMode: string;
  helpExamReview1: string;
  helpExamReview2: string;
  helpPracticeTip: string;
  menuShort: string;
  noWrongOrFavInSection: string;
  onlyWrongOrFav: string;
  pickReset: string;
  questionOverviewBtn: string;
  resetPickedBtn: string;
  resetThisQuestion: string;
  submitShort: string;
  submittedTag: string;
  switchSection: string;
  zoomImageBtn: string;
}

/** Bilingual hints of the live exam, shown under the official English in the interface language. */
export interface HintTexts {
  stageTransition: string;
  listeningNoBack: string;
  singleSection: string;
  /** "{n}" is the play limit per question. */
  plays: string;
}

export function runnerText(language: string): RunnerTexts {
  return screenTable(language, "runner", ENGLISH_SCREEN_TEXTS);
}

/** The typed-answer hint reads Chinese for a language that is not an interface language. */
export function digitsOnlyHint(language: string): string {
  return runnerText(isUiLanguage(language) ? language : "zh").digitsOnlyHint;
}

export function chromeModeText(language: string): ChromeModeTexts {
  return screenTable(language, "chromeMode", ENGLISH_SCREEN_TEXTS);
}

export function bilingualHints(language: string): HintTexts {
  return screenTable(language, "hints", ENGLISH_SCREEN_TEXTS);
}
