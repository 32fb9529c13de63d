// The shape of one language's screen-owned texts: the question runner's own
// table, the exam chrome's mode texts and bilingual hints, the practice pace
// prompt, the feedback form and the venue directory's place names. Each screen module owns its type; a language
// file gathers them so that one file holds a language's screen texts.
import type { PaceTexts } from "../../clock/paceTexts";
import type { PlaceNames } from "../../countdown/placeNames";
import type { FeedbackTexts } from "../../feedback/feedbackTexts";
import type { ChromeModeTexts, HintTexts, RunnerTexts } from "../../runner/runnerText";

export interface ScreenTexts {
  runner: RunnerTexts;
  chromeMode: ChromeModeTexts;
  hints: HintTexts;
  pace: PaceTexts;
  feedback: FeedbackTexts;
  places: PlaceNames;
}
