// The question model: the stored form of a pack (PackBundle, SourceQuestion)
// and the normalised form the screens use (Question, Paper, PaperSection).
import type { ExamCatalogEntry } from "../catalog";
import type { Segments } from "../readings/segments";
import type { AppTexts } from "../locale/dictionaryTypes";

/** Text given once or per language ({zh, ja, en}). */
export type LocalizedText = string | { zh?: string; ja?: string; en?: string; [lang: string]: string | undefined };

export interface SectionConfig {
  id: string;
  titleJa?: string;
  minutes?: number;
  independentTimeLimit?: boolean;
  minPassRate?: number;
  passingRate?: number;
  backNavigation?: boolean;
  hideQuestionNav?: boolean;
}

export interface SourceOption {
  id?: string;
  label: string;
  ja?: string;
  zh?: string;
  en?: string;
  images?: string[];
}

export interface SourceAudio {
  path?: string;
  transcript?: LocalizedText;
  segments?: { label?: string; start_sec?: number; end_sec?: number; text?: string }[];
}

export interface SourceQuestion {
  id: string;
  type?: string;
  options: SourceOption[];
  correct_option_id?: string;
  answer?: string;
  accepted_answers?: string[];
  answer_format?: string;
  stem?: { ja?: string; zh?: string; en?: string; images?: string[]; audio?: (string | SourceAudio)[] };
  analysis?: Record<string, unknown>;
  textbook_mapping?: { references?: Record<string, unknown>[] };
  classification?: { path?: { "zh-CN"?: string[]; zh?: string[]; ja?: string[] } };
  furigana?: { format?: string; stem_ja?: Segments; options_ja_by_id?: Record<string, Segments> };
  listening?: { transcript?: LocalizedText; script?: LocalizedText };
  max_points?: number;
  exam_part?: string;
  derived_exam_part?: string;
  official_section?: string;
}

export interface MockPaperSource {
  id: string;
  title: string;
  minutes: number;
  status?: string;
  sectionType?: string;
  examConfig?: { sections?: SectionConfig[] };
  bank: { questions: SourceQuestion[]; question_index?: { id: string; max_points?: number }[] };
}

export interface PackBundle {
  groupId: string;
  categoryId: string;
  mediaBase?: string;
  examConfig?: { sections?: SectionConfig[] };
  mockPapers?: MockPaperSource[];
  practiceBank?: { group?: { id?: string }; questions: SourceQuestion[] };
}

export interface AudioSegment {
  label: string;
  startSec?: number;
  endSec?: number;
  text: string;
}

export interface VocabularyEntry {
  word: string;
  reading: string;
  contextMeanings: string[];
  otherMeanings: string[];
}

export interface GrammarEntry {
  pattern: string;
  meaning: string;
  note: string;
}

export interface TextbookRef {
  materialId: string;
  title: string;
  language: string;
  pdfFileName: string;
  pdfPage?: number;
  printedPage?: number;
  sectionTitle?: string;
  evidence?: string;
}

export interface ExplanationTexts {
  reason: string;
  incorrect: Record<string, string>;
}

export interface Question {
  id: string;
  type: "choice" | "numeric_input";
  text: string;
  tr: string;
  english?: { stem?: string; options?: string[]; transcript?: string };
  ruby?: { stem?: Segments; optionsById?: Record<string, Segments> };
  image?: string;
  stemImages?: string[];
  audio?: string;
  transcript?: string;
  audioSegments?: AudioSegment[];
  options?: string[];
  optionsTr?: string[];
  optionIds?: string[];
  optionImages?: string[][];
  /** Choice: 0-based position of the correct option. Typed: the canonical answer text. */
  answer: number | string;
  acceptedAnswers?: string[];
  answerFormat?: string;
  maxPoints?: number;
  topicPath?: string[];
  japaneseTopicPath?: string[];
  vocabulary?: VocabularyEntry[];
  grammar?: GrammarEntry[];
  textbookRefs?: TextbookRef[];
  /** By language: zh, ja and en from the pack, another interface language from a locale overlay. */
  explanations?: { zh?: ExplanationTexts; ja?: ExplanationTexts; en?: ExplanationTexts; [lang: string]: ExplanationTexts | undefined };
  sourceAnswer?: string;
  sourceOptions?: { id: string; ja: string }[];
  /** Set on a question localised for display: the language of `tr`, of each `optionsTr` item and of `transcriptTr`. */
  translationLanguage?: string;
  optionTranslationLanguages?: string[];
  transcriptTr?: string;
  transcriptLanguage?: string;
}

/** The exam's catalogue record, carried by every paper. */
export type PaperExamConfig = ExamCatalogEntry;

export interface PaperSection {
  title: string;
  titleJa?: string;
  titleEn?: string;
  minutes?: number;
  passRate?: number;
  listening?: boolean;
  backNavigation?: boolean;
  hideQuestionNav?: boolean;
  railGroup?: "language" | "specialty";
  questions: Question[];
}

/**
 * The name of a practice run made from a paper, kept as a text key so that
 * the runner names the run again in whatever language the learner switches to.
 */
export interface RunTitle {
  /** The app text naming the run. */
  key: keyof AppTexts;
  /** The paper title the text follows (a run of a paper's changed questions). */
  paperTitle?: string;
  /** The run's title is the exam's name; the text follows it in the strip only. */
  examNamed?: boolean;
}

export interface Paper {
  id: string;
  groupId: string;
  subjectId: string;
  categoryId: string;
  title: string;
  testName: string;
  /** Set on practice runs named by an app text; testName then holds its form at the start. */
  runTitle?: RunTitle;
  fullName: string;
  minutes: number;
  languages: string[];
  examConfig?: PaperExamConfig;
  isPilotSample?: boolean;
  sections: PaperSection[];
}

export interface LoadedBank {
  categoryId: string;
  groupId: string;
  mockPapers: Paper[];
  practicePaper: Paper | undefined;
}

export interface RawBank {
  group: { id: string };
  questions: SourceQuestion[];
}
