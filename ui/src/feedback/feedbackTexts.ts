// The feedback form's own text table. Unlike the interface dictionaries, a
// missing text falls back to Chinese, key by key. The tables of each language
// live in locale/screens.
import { CHINESE_SCREEN_TEXTS, screenTable } from "../locale/screens";
import type { FeedbackError, FeedbackTopic } from "./feedbackModel";

export interface FeedbackTexts extends Record<FeedbackError, string> {
  feedbackBtn: string;
  feedbackTitle: string;
  feedbackSubtitle: string;
  closeLabel: string;
  nameLabel: string;
  namePlaceholder: string;
  emailLabel: string;
  emailPlaceholder: string;
  topicLabel: string;
  topics: Record<FeedbackTopic, string>;
  msgLabel: string;
  msgPlaceholder: string;
  attachLabel: string;
  pickFiles: string;
  removeFile: string;
  submitBtn: string;
  sendingBtn: string;
  okTitle: string;
  okDesc: string;
  okDone: string;
}

export function feedbackText(language: string): FeedbackTexts {
  return screenTable(language, "feedback", CHINESE_SCREEN_TEXTS);
}
