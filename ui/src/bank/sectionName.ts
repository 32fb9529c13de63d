// How a section or topic of a paper is named on every screen that shows one:
// the practice rail and breadcrumb, the live mock, the result table, the
// review and the practice menus. One rule, so that a section reads the same
// on all of them: the interface language's name where there is one, else the
// English one, else the Japanese one; Chinese only for Chinese readers. A
// practice topic that bears the Chinese title of one of the layouts' sections
// (the pack's topic "文字与词汇" and the JFT-Basic section) takes that
// section's names.
import { TRADITIONAL_SECTION_TITLES } from "../locale/sectionTitles";
import { FIXED_SECTION_NAMES } from "./papers";
import type { Paper, PaperSection, Question } from "./types";

type Named = Pick<PaperSection, "title" | "titleJa" | "titleEn">;

const FIXED = new Map(FIXED_SECTION_NAMES.map((s) => [s.title, s]));

export function sectionName(section: Named, language: string): string {
  const fixed = FIXED.get(section.title);
  if (language === "zh") return section.title;
  if (language === "zh-TW") return TRADITIONAL_SECTION_TITLES[section.title] ?? section.title;
  if (language === "ja") return section.titleJa || fixed?.titleJa || section.title;
  return section.titleEn || fixed?.titleEn || section.titleJa || section.title;
}

/**
 * A question's topic as the question pool records it (the third level of its
 * Chinese topic path, else its section's title), named like a section of
 * that title whose Japanese title is the same level of its Japanese path.
 */
export function poolTopicName(entry: { question: Question; topic: string; paper: Pick<Paper, "sections"> }, language: string): string {
  const { question, topic } = entry;
  if (question.topicPath?.[2] === topic) {
    const titleJa = question.japaneseTopicPath?.[2];
    return sectionName(titleJa ? { title: topic, titleJa } : { title: topic }, language);
  }
  const section = entry.paper.sections.find((s) => s.title === topic && s.questions.some((q) => q.id === question.id));
  return section ? sectionName(section, language) : topic;
}

/**
 * A question's topic path from its third level on, as the review shows it:
 * the third level named like a section, deeper levels from the Chinese path
 * for Chinese readers and from the Japanese one for everyone else.
 */
export function topicPathName(question: Pick<Question, "topicPath" | "japaneseTopicPath">, language: string): string | undefined {
  const chinese = question.topicPath;
  const japanese = question.japaneseTopicPath;
  const main = chinese ?? japanese;
  if (!main || main.length <= 2) return undefined;
  const titleJa = japanese?.[2];
  const head = sectionName(titleJa ? { title: main[2]!, titleJa } : { title: main[2]! }, language);
  const deeper = (language === "zh" || language === "zh-TW" ? chinese : (japanese ?? chinese))?.slice(3) ?? [];
  return [head, ...deeper].join(" › ");
}
