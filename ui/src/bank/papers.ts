// Builds papers from a pack: one practice paper grouped by topic, and mock
// papers laid out in sections by their section type. A layout that cannot
// place every question of a paper fails the whole bank.
import type { BankCatalogEntry, ExamCatalogEntry } from "../catalog";
import { normalizeQuestion } from "./normalize";
import type { MockPaperSource, Paper, PaperSection, Question, SectionConfig, SourceQuestion } from "./types";

export type ExamLookup = (groupId: string) => ExamCatalogEntry | undefined;

/** The caregiving skill quotas, in order: section id (its Chinese name), Japanese and English titles, count. */
export const KAIGO_SKILL_QUOTAS = [
  { id: "介护基础", titleJa: "介護の基本", titleEn: "Basics of Nursing Care", count: 10 },
  { id: "身心构造", titleJa: "こころとからだのしくみ", titleEn: "Mechanisms of Mind & Body", count: 6 },
  { id: "沟通技术", titleJa: "コミュニケーション技術", titleEn: "Communication Skills", count: 4 },
  { id: "生活支援技术", titleJa: "生活支援技術", titleEn: "Daily Living Support", count: 20 },
  { id: "实技", titleJa: "実技試験", titleEn: "Practical Skills", count: 5 },
] as const;

const AGRI_SECTIONS = [
  { id: "listening_numeric", title: "日语听音填数字", titleJa: "日本語聴解（数字記入）", titleEn: "Japanese Listening (Numeric)", listening: true, railGroup: "language" },
  { id: "listening_choice", title: "日语听音单选", titleJa: "日本語聴解（選択）", titleEn: "Japanese Listening (Choice)", listening: true, railGroup: "language" },
  { id: "theory", title: "学科", titleJa: "学科", titleEn: "Written Knowledge", listening: false, railGroup: "specialty" },
  { id: "practical", title: "实技读图", titleJa: "実技（図・写真）", titleEn: "Practical (Illustrations)", listening: false, railGroup: "specialty" },
] as const;

/** The topic of practice questions whose topic path names none. */
const GENERAL_TOPIC = { title: "综合练习", titleJa: "総合練習", titleEn: "General Practice" } as const;

const WRITTEN_PRACTICAL_SECTIONS = [
  { id: "written", title: "学科試験", titleEn: "Written Test" },
  { id: "practical", title: "実技試験", titleEn: "Practical Test" },
] as const;
const KAIGO_SKILL_SECTION = { title: "学科・实技试验", titleJa: "学科・実技試験", titleEn: "Written & Practical Test" } as const;
const KAIGO_JA_SECTION = { title: "介护日语试验（词汇・会话・文书）", titleJa: "介護日本語評価試験", titleEn: "Nursing Care Japanese Test" } as const;
/** The topics of the caregiving Japanese test; the layout places questions without an exam part by the first two. */
const KAIGO_JA_TOPICS = [
  { title: "词语", titleJa: "語彙", titleEn: "Vocabulary" },
  { title: "会话", titleJa: "会話", titleEn: "Conversation" },
  { title: "文书", titleJa: "文書", titleEn: "Documents" },
] as const;
const DEFAULT_SECTIONS = {
  listening: { title: "日本語試験（聴解）", titleEn: "Japanese Listening" },
  others: { title: "学科・実技試験", titleEn: "Written & Practical" },
} as const;

const JFT_SECTIONS = [
  { id: "vocab", title: "文字与词汇", titleJa: "文字と語彙", titleEn: "Script and Vocabulary", listening: false },
  { id: "talk", title: "会话与表达", titleJa: "会話と表現", titleEn: "Conversation and Expression", listening: false },
  { id: "listening", title: "听力理解", titleJa: "聴解", titleEn: "Listening Comprehension", listening: true },
  { id: "read", title: "阅读理解", titleJa: "読解", titleEn: "Reading Comprehension", listening: false },
] as const;

/**
 * Every section and topic name the layouts give, with its Japanese and
 * English forms: screens name a section or a practice topic of the same
 * Chinese title by these wherever it shows.
 */
export const FIXED_SECTION_NAMES: readonly { title: string; titleJa?: string; titleEn: string }[] = [
  ...AGRI_SECTIONS,
  ...WRITTEN_PRACTICAL_SECTIONS,
  KAIGO_SKILL_SECTION,
  ...KAIGO_SKILL_QUOTAS.map((q) => ({ title: q.id, titleJa: q.titleJa, titleEn: q.titleEn })),
  KAIGO_JA_SECTION,
  ...KAIGO_JA_TOPICS,
  ...JFT_SECTIONS,
  DEFAULT_SECTIONS.listening,
  DEFAULT_SECTIONS.others,
  GENERAL_TOPIC,
];

export function paperQuestions(paper: Paper): Question[] {
  return paper.sections.flatMap((s) => s.questions);
}

export function paperQuestionCount(paper: Paper): number {
  return paper.sections.reduce((n, s) => n + s.questions.length, 0);
}

export function paperHasListening(paper: Paper): boolean {
  return paper.sections.some((s) => s.listening === true);
}

export interface PracticePaperOptions {
  mediaBase: string;
  categoryId?: string;
  title?: string;
}

export function buildPracticePaper(
  bank: { group?: { id?: string }; questions: SourceQuestion[] },
  options: PracticePaperOptions,
  examOf: ExamLookup,
): Paper {
  const examId = String(bank.group?.id ?? "");
  const exam = examOf(examId);
  const groups = new Map<string, { titleJa: string | undefined; questions: Question[] }>();
  for (const source of Array.isArray(bank.questions) ? bank.questions : []) {
    const q = normalizeQuestion(source, { mediaBase: options.mediaBase });
    const path = q.topicPath ?? [];
    const topic = path[2] ?? path[path.length - 1] ?? GENERAL_TOPIC.title;
    const ja = source.classification?.path?.ja;
    const topicJa = Array.isArray(ja) ? (ja[2] ?? ja[ja.length - 1]) : undefined;
    let group = groups.get(topic);
    if (!group) {
      group = { titleJa: undefined, questions: [] };
      groups.set(topic, group);
    }
    if (group.titleJa === undefined && topicJa) group.titleJa = topicJa;
    group.questions.push(q);
  }
  const sections: PaperSection[] = [...groups].map(([title, g]) => {
    const section: PaperSection = { title, questions: g.questions };
    if (g.titleJa) section.titleJa = g.titleJa;
    return section;
  });
  const paper: Paper = {
    id: `${examId}-practice`,
    groupId: examId,
    subjectId: exam?.industryId ?? "agri",
    categoryId: options.categoryId ?? examId,
    title: options.title ?? `${exam?.examName ?? examId} · 练习题库`,
    testName: exam?.examName ?? examId,
    fullName: exam?.examJa ?? examId,
    minutes: 0,
    languages: exam?.languages ?? ["ja", "zh"],
    sections,
  };
  if (exam) paper.examConfig = exam;
  return paper;
}

export function buildMockPaper(
  record: BankCatalogEntry,
  source: MockPaperSource,
  mediaBase: string,
  packConfig: { sections?: SectionConfig[] } | undefined,
  examOf: ExamLookup,
): Paper {
  const exam = examOf(record.groupId);
  const testName = `${exam?.examJa ?? record.groupId} ${source.title}`;
  const sourceQuestions = Array.isArray(source.bank?.questions) ? source.bank.questions : [];
  const status = source.status;
  const paper: Paper = {
    id: source.id,
    groupId: record.groupId,
    subjectId: record.subjectId,
    categoryId: record.categoryId,
    title: source.title,
    testName,
    fullName: testName,
    minutes: Number(source.minutes) || 0,
    languages: exam?.languages ?? ["ja", "zh"],
    isPilotSample: status !== "ready" && status !== "release" && record.subjectId === "agri" && sourceQuestions.length < 70,
    sections: [],
  };
  if (exam) paper.examConfig = exam;
  paper.sections = layoutSections(source, sourceQuestions, mediaBase, packConfig, exam);
  return paper;
}

function layoutSections(
  source: MockPaperSource,
  sourceQuestions: SourceQuestion[],
  mediaBase: string,
  packConfig: { sections?: SectionConfig[] } | undefined,
  exam: ExamCatalogEntry | undefined,
): PaperSection[] {
  const points = new Map<string, number>();
  for (const entry of source.bank?.question_index ?? []) {
    if (entry && typeof entry.max_points === "number") points.set(String(entry.id), entry.max_points);
  }
  const items = sourceQuestions.map((s) => ({ source: s, question: normalizeQuestion(s, { mediaBase, points }) }));
  const settings = source.examConfig?.sections ?? packConfig?.sections ?? [];
  const setting = (id: string) => settings.find((s) => s && s.id === id);
  const total = items.length;
  const placed = (sections: PaperSection[]) => sections.reduce((n, s) => n + s.questions.length, 0);

  switch (source.sectionType) {
    case "agri":
      if (items.some((i) => i.source.derived_exam_part)) {
        const sections = AGRI_SECTIONS.map((def) => {
          const own = setting(def.id);
          const section: PaperSection = {
            title: def.title,
            titleJa: def.titleJa,
            titleEn: def.titleEn,
            listening: def.listening,
            backNavigation: own?.backNavigation ?? !def.listening,
            railGroup: def.railGroup,
            questions: items.filter((i) => i.source.derived_exam_part === def.id).map((i) => i.question),
          };
          return section;
        }).filter((s) => s.questions.length > 0);
        if (placed(sections) < total) throw new Error(`Unrecognized agriculture section in ${source.id}`);
        return sections;
      }
      return defaultLayout(items.map((i) => i.question));

    case "written-practical": {
      const parts = [
        { ...WRITTEN_PRACTICAL_SECTIONS[0], alt: "theory", match: (p?: string) => p !== "practical" },
        { ...WRITTEN_PRACTICAL_SECTIONS[1], alt: undefined, match: (p?: string) => p === "practical" },
      ];
      return parts
        .map((def) => {
          const own = setting(def.id) ?? (def.alt ? setting(def.alt) : undefined);
          const section: PaperSection = {
            title: def.title,
            titleEn: def.titleEn,
            questions: items.filter((i) => def.match(i.source.exam_part)).map((i) => i.question),
          };
          if (own?.titleJa) section.titleJa = own.titleJa;
          if (own && own.independentTimeLimit !== false && typeof own.minutes === "number") section.minutes = own.minutes;
          const rate =
            own?.minPassRate ?? own?.passingRate ?? (exam?.scoreBasis === "independent_sections" ? (exam.passRate ?? undefined) : undefined);
          if (typeof rate === "number") section.passRate = rate;
          return section;
        })
        .filter((s) => s.questions.length > 0);
    }

    case "kaigo-skill": {
      const ordered: Question[] = [];
      for (const quota of KAIGO_SKILL_QUOTAS) {
        const group = items.filter((i) => i.source.official_section === quota.id).map((i) => i.question);
        if (group.length !== quota.count) throw new Error(`Wrong caregiving skill quota for ${source.id}: ${quota.id}`);
        ordered.push(...group);
      }
      if (ordered.length < total) throw new Error(`Unrecognized caregiving skill section in ${source.id}`);
      return [{ ...KAIGO_SKILL_SECTION, questions: ordered }];
    }

    case "kaigo-ja": {
      if (total === 0) return [];
      const topicOf = (q: Question) => q.topicPath?.[2];
      const isVocab = (i: (typeof items)[number]) =>
        i.source.exam_part === "vocab" || (!i.source.exam_part && topicOf(i.question) === KAIGO_JA_TOPICS[0].title);
      const isConv = (i: (typeof items)[number]) =>
        i.source.exam_part === "conv" || (!i.source.exam_part && topicOf(i.question) === KAIGO_JA_TOPICS[1].title);
      const vocab = items.filter(isVocab);
      const conv = items.filter((i) => !isVocab(i) && isConv(i));
      const rest = items.filter((i) => !isVocab(i) && !isConv(i));
      return [
        { ...KAIGO_JA_SECTION, questions: [...vocab, ...conv, ...rest].map((i) => i.question) },
      ];
    }

    case "jft-basic": {
      const sections = JFT_SECTIONS.map((def) => {
        const own = setting(def.id);
        const listening = def.listening;
        const section: PaperSection = {
          title: def.title,
          titleJa: def.titleJa,
          titleEn: def.titleEn,
          listening,
          backNavigation: own?.backNavigation ?? !listening,
          hideQuestionNav: own?.hideQuestionNav ?? listening,
          questions: items.filter((i) => i.source.exam_part === def.id).map((i) => i.question),
        };
        return section;
      }).filter((s) => s.questions.length > 0);
      if (placed(sections) < total) throw new Error(`Unrecognized jft-basic section in ${source.id}`);
      return sections;
    }

    default:
      return defaultLayout(items.map((i) => i.question));
  }
}

function defaultLayout(questions: Question[]): PaperSection[] {
  const listening = questions.filter((q) => q.audio);
  const others = questions.filter((q) => !q.audio);
  const sections: PaperSection[] = [];
  if (listening.length) {
    sections.push({ ...DEFAULT_SECTIONS.listening, listening: true, backNavigation: false, questions: listening });
  }
  if (others.length) sections.push({ ...DEFAULT_SECTIONS.others, questions: others });
  return sections;
}

/**
 * A mock paper can be taken only with a time limit: minutes of its own, or
 * minutes on every section. Without one its clock would end it at once.
 */
export function hasTimeLimit(paper: Pick<Paper, "minutes" | "sections">): boolean {
  if (typeof paper.minutes === "number" && paper.minutes > 0) return true;
  return paper.sections.length > 0 && paper.sections.every((s) => typeof s.minutes === "number" && s.minutes > 0);
}
