// Texts of the practice pace counter's idle prompt and header figure. They
// belong to the runner, so they live with its tables in locale/screens and
// fall back to English.
import { ENGLISH_SCREEN_TEXTS, screenTable } from "../locale/screens";

export interface PaceTexts {
  idleTitle: string;
  idleActivePrompt: string;
  imHereBtn: string;
  idleExpiredBody: string;
  /** "{n}" is the average seconds per question. */
  secPerQuestion: string;
}

export function paceTexts(language: string): PaceTexts {
  return screenTable(language, "pace", ENGLISH_SCREEN_TEXTS);
}
