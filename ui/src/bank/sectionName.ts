// How a section or topic of a paper is named on every screen that shows one:
// the practice rail and breadcrumb, the live mock, the result table, the
// review and the practice menus. One rule, so that a section reads the same
// on all of them: the interface language's name where the paper has one,
// else the English one, else the Japanese one; Chinese only in Chinese.
import { TRADITIONAL_SECTION_TITLES } from "../locale/sectionTitles";
import type { Paper, PaperSection, Question } from "./types";

type Named = Pick<PaperSection, "title" | "titleJa" | "titleEn">;

export function sectionName(section: Named, language: string): string {
  if (language === "zh") return section.title;
  if (language === "zh-TW") return TRADITIONAL_SECTION_TITLES[section.title] ?? section.title;
  if (language === "ja") return section.titleJa || section.title;
  return section.titleEn || section.titleJa || section.title;
}

/**
 * A question's topic as the question pool records it (the third level of its
 * Chinese topic path, else its section's title), named in the language: the
 * same level of its Japanese path outside Chinese, else its section's name.
 */
export function poolTopicName(entry: { question: Question; topic: string; paper: Pick<Paper, "sections"> }, language: string): string {
  const { question, topic } = entry;
  if (question.topicPath?.[2] === topic) {
    if (language === "zh" || language === "zh-TW") return topic;
    return question.japaneseTopicPath?.[2] || topic;
  }
  const section = entry.paper.sections.find((s) => s.title === topic && s.questions.some((q) => q.id === question.id));
  return section ? sectionName(section, language) : topic;
}
