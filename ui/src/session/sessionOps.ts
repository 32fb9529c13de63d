// The flow's operations that screens other than the runner call (question
// lists, reviews): one context, filled by the session flow.
import { createContext, useContext } from "react";
import type { StartRequest } from "./sessionFlow";

export interface SessionOps {
  startSession: (request: StartRequest) => void;
  /** Shows one question read-only, inside the newest mock attempt that holds it. */
  openQuestionReview: (questionId: string) => void;
  /** Practice on the question alone. */
  redoSingleQuestion: (questionId: string) => void;
  /** Practice on the next untouched question of the question's topic. */
  practiceSimilarTopic: (questionId: string) => void;
}

const NONE: SessionOps = {
  startSession: () => undefined,
  openQuestionReview: () => undefined,
  redoSingleQuestion: () => undefined,
  practiceSimilarTopic: () => undefined,
};

export const SessionOpsContext = createContext<SessionOps>(NONE);

export function useSessionOps(): SessionOps {
  return useContext(SessionOpsContext);
}
