// Colours of the question buttons by answer state, and the dispatch the
// runner's parts share.
import type { AnswerState } from "../checking/answerCheck";
import type { RunnerInput } from "./runnerModel";

export const STATE_COLORS: Record<AnswerState | "answered", string> = {
  correct: "#4f7d22",
  incorrect: "#b23b2e",
  unchecked: "#9a6a17",
  answered: "#46525e",
  unanswered: "#75818c",
};

/** The translated stem and options for a language, when the question has them. */

export type Dispatch = (action: RunnerInput) => void;
