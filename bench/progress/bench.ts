// Runs in the page under test (bundled by run.mjs): builds a stored history
// of 200 finished runs over the sample packs' papers, then times one
// practice check's store update, the record operations and the write, as
// the earlier version wrote (the whole record under the key) and as the
// store writes now (persistProgress, the path the session flow takes).
import { BANK_CATALOG, EXAM_CATALOG, bankOfCategory } from "../../ui/src/catalog";
import { createBankLoader } from "../../ui/src/bank/loader";
import { paperQuestions } from "../../ui/src/bank/papers";
import type { Paper } from "../../ui/src/bank/types";
import { persistProgress } from "../../ui/src/progress/persist";
import { STORAGE_QUOTA_BYTES, STORAGE_RESERVE_BYTES, STORAGE_WARN_SHARE, writeProgress } from "../../ui/src/progress/storedRecord";
import { ACTIVE_EXAM_KEY, saveActiveExam } from "../../ui/src/session/activeExam";
import {
  PROGRESS_KEY,
  appendEvidence,
  loadProgress,
  recordFinishedRun,
  serializeProgress,
  setPracticePosition,
  setPracticeSpeed,
  storageBytesUsed,
} from "../../ui/src/progress/store";
import { emptyProgress, type EvidenceRecord, type ProgressStore } from "../../ui/src/progress/types";

export interface Figures {
  attempts: number;
  evidence: number;
  storedChars: number;
  timerStepMs: number;
  before: number[];
  after: number[];
  /** The same checks one right after the other: the work alone, without waking from idle. */
  afterBackToBack: number[];
  /** Milliseconds of each step per check, whole record then now. */
  beforeSteps: Record<string, number[]>;
  afterSteps: Record<string, number[]>;
  /** Checks right after an upgrade, while the record stored whole is split step by step. */
  upgradeWritesMs: number[];
  loadWholeMs: number;
  loadSplitMs: number;
}

async function samplePapers(bundles: Record<string, unknown>): Promise<Paper[]> {
  const loader = createBankLoader({
    fetch: async (url) => {
      const category = /\/([^/]+)\/bundle\.json$/.exec(url)?.[1];
      const bundle = category ? bundles[category] : undefined;
      return bundle ? new Response(JSON.stringify(bundle), { headers: { "content-type": "application/json" } }) : new Response("", { status: 404 });
    },
    toSchemeUrl: (path) => path,
    bankOf: bankOfCategory,
    examOf: (id) => EXAM_CATALOG[id],
    bankOrder: BANK_CATALOG.map((b) => b.categoryId),
    logError: () => undefined,
  });
  const papers: Paper[] = [];
  for (const category of Object.keys(bundles)) {
    const bank = await loader.loadBank(category);
    if (bank) papers.push(...bank.mockPapers);
  }
  return papers;
}

/** 200 finished runs, two mocks to one practice run, each with its answers as evidence. */
function history(papers: Paper[], runs: number): ProgressStore {
  let record = emptyProgress();
  for (let id = 1; id <= runs; id++) {
    const paper = papers[id % papers.length]!;
    const answers = Object.fromEntries(paperQuestions(paper).map((q, i) => [q.id, q.type === "choice" ? (i + id) % 4 : String(i)]));
    record = recordFinishedRun(record, { id, paper, mode: id % 3 ? "exam" : "practice", lang: "ja" }, answers, 1800, false, 1_765_000_000_000 + id).record;
  }
  return record;
}

/** The store update of one practice check: the answer's evidence, the position and the answer speed. */
function practiceCheck(record: ProgressStore, paper: Paper, n: number): ProgressStore {
  const questions = paperQuestions(paper);
  const question = questions[n % questions.length]!;
  let next = appendEvidence(record, { id: 100_000, paper, mode: "practice", lang: "ja" }, { [question.id]: n % 4 }, [question.id]);
  next = setPracticePosition(next, paper.categoryId, question.id);
  return setPracticeSpeed(next, paper.categoryId, { totalMs: 4000 * (n + 1), count: n + 1 });
}

/** Records the time since the last lap as the step's time in this check. */
function stepTimer(steps: Record<string, number[]>) {
  let last = performance.now();
  return (name: string) => {
    const now = performance.now();
    (steps[name] ??= []).push(now - last);
    last = now;
  };
}

/** The earlier version's write: the whole record under the key, then how full the storage is. */
function writeWhole(record: ProgressStore, lap: (name: string) => void = () => undefined): void {
  const text = serializeProgress(record);
  lap("serialize (JSON, escapes, 8-bit copy)");
  localStorage.setItem(PROGRESS_KEY, text);
  lap("setItem");
  storageBytesUsed(localStorage, new Map([[PROGRESS_KEY, text.length]]));
  lap("share of the quota");
}


// A learner's checks are seconds apart and the page is idle between them,
// which is when the engine collects garbage; runBench's pause stands in.
let pauseMs = 250;
const pause = (ms = pauseMs) => new Promise((resolve) => setTimeout(resolve, ms));

function timerStep(): number {
  let step = Infinity;
  for (let i = 0; i < 50; i++) {
    const a = performance.now();
    let b = performance.now();
    while (b === a) b = performance.now();
    step = Math.min(step, b - a);
  }
  return step;
}

function clearProgressKeys(): void {
  for (const key of Object.keys(localStorage)) if (key.startsWith(PROGRESS_KEY)) localStorage.removeItem(key);
}

/** How much history the store holds below the warning, and what a practice check costs then. */
export interface Capacity {
  mocks: number;
  mockQuestions: number;
  /** The goal: practice answer records beside the mocks, the share of the quota they take, checks at that size. */
  goalRecords: number;
  goalShare: number;
  goalCheckMs: number[];
  goalLoadMs: number;
  /** Practice answer records stored (in steps) before the share reaches the warning, with the mocks, and checks at that size. */
  warnRecords: number;
  warnShare: number;
  warnCheckMs: number[];
  warnLoadMs: number;
  /** The share of the quota kept for exams, and the bytes a 300-question exam takes of it at most: its paused copy (every answer given and flagged) beside its hand-in, at the warning. */
  reserveShare: number;
  examCopyBytes: number;
  handInBytes: number;
}

const BANK_QUESTIONS = 2000;
const bankQuestionId = (i: number) => `zv-building-q${String((i % BANK_QUESTIONS) + 1).padStart(4, "0")}`;

function mockPaper(n: number, questions: number): Paper {
  return {
    id: `zv-building-mock-${String(n).padStart(3, "0")}`, groupId: "ssw1-building", subjectId: "building", categoryId: "building",
    title: `建筑 第${n}套 模拟考试`, testName: "建設分野特定技能1号評価試験", fullName: "建设业特定技能1号评价考试", minutes: 60, languages: ["ja", "zh"],
    sections: [{ title: "学科", questions: Array.from({ length: questions }, (_, i) => ({ id: bankQuestionId(n * 37 + i * 7), type: "choice" as const, text: "", tr: "", options: ["a", "b", "c", "d"], answer: (i * 3) % 4 })) }],
  };
}

/** Practice answers as a learner gives them: sessions of 20 checks over the bank, about two in three right. */
function practiceRecords(record: ProgressStore, count: number): ProgressStore {
  const added: EvidenceRecord[] = [];
  let sequence = record.sequence;
  for (let i = 0; i < count; i++) {
    sequence += 1;
    added.push({ questionId: bankQuestionId(sequence * 13), value: sequence % 4, correct: sequence % 3 !== 0, mode: "practice", runId: 200_000 + Math.floor(sequence / 20), sequence });
  }
  return { ...record, evidence: record.evidence.concat(added), sequence };
}

async function checksAt(record: ProgressStore, checks: number): Promise<{ record: ProgressStore; ms: number[] }> {
  const paper = mockPaper(999, 250);
  const ms: number[] = [];
  for (let n = 0; n < checks; n++) {
    await pause();
    const t = performance.now();
    record = practiceCheck(record, paper, n);
    persistProgress(record, "en");
    ms.push(performance.now() - t);
  }
  return { record, ms };
}

const shareOf = (write: ReturnType<typeof writeProgress>) => (write.ok ? write.share : NaN);

export async function runCapacity(mocks: number, mockQuestions: number, goalRecords: number, checks: number, pauseBetweenMs: number): Promise<Capacity> {
  pauseMs = pauseBetweenMs;
  clearProgressKeys();
  let record = emptyProgress();
  for (let n = 1; n <= mocks; n++) {
    const paper = mockPaper(n, mockQuestions);
    const answers = Object.fromEntries(paperQuestions(paper).map((q, i) => [q.id, (i + n) % 4]));
    record = recordFinishedRun(record, { id: n, paper, mode: "exam", lang: "ja" }, answers, 3000, false, 1_765_000_000_000 + n).record;
  }
  record = practiceRecords(record, goalRecords);
  const goalShare = shareOf(writeProgress(record));
  let t = performance.now();
  record = loadProgress();
  const goalLoadMs = performance.now() - t;
  await pause(2000);
  const goal = await checksAt(record, checks);
  record = goal.record;
  // More practice, in steps of a tenth of the goal, until the next step would pass the warning.
  let warnRecords = goalRecords;
  let warnShare = goalShare;
  for (;;) {
    const next = practiceRecords(record, goalRecords / 10);
    const write = writeProgress(next);
    if (!write.ok || write.share >= STORAGE_WARN_SHARE) break;
    record = next;
    warnRecords += goalRecords / 10;
    warnShare = write.share;
  }
  writeProgress(record);
  t = performance.now();
  record = loadProgress();
  const warnLoadMs = performance.now() - t;
  await pause(2000);
  const warn = await checksAt(record, checks);
  record = warn.record;
  // A 300-question exam with every answer given and flagged: its paused copy, and what its hand-in adds beside it.
  const exam = mockPaper(mocks + 1, 300);
  const ids = paperQuestions(exam).map((q) => q.id);
  const answers = Object.fromEntries(ids.map((id, i) => [id, i % 4]));
  const now = Date.now();
  const progress = { sec: 0, qi: 299, answers, flags: ids, played: ids, checked: [], startedAt: now, sectionStartedAt: now, previousSectionMs: 0, sectionExpired: false, zoom: 1 };
  saveActiveExam({ mode: "exam", id: mocks + 1, paper: exam, lang: "ja", volume: 0.8, deadline: now, phase: "answer", progress });
  const examCopyBytes = ACTIVE_EXAM_KEY.length + (localStorage.getItem(ACTIVE_EXAM_KEY)?.length ?? 0);
  const atWarn = shareOf(writeProgress(record));
  const handedIn = recordFinishedRun(record, { id: mocks + 1, paper: exam, mode: "exam", lang: "ja" }, answers, 3000, false, now).record;
  const handInBytes = Math.round((shareOf(writeProgress(handedIn, undefined, { useReserve: true })) - atWarn) * STORAGE_QUOTA_BYTES);
  localStorage.removeItem(ACTIVE_EXAM_KEY);
  clearProgressKeys();
  const reserveShare = STORAGE_RESERVE_BYTES / STORAGE_QUOTA_BYTES;
  return { mocks, mockQuestions, goalRecords, goalShare, goalCheckMs: goal.ms, goalLoadMs, warnRecords, warnShare, warnCheckMs: warn.ms, warnLoadMs, reserveShare, examCopyBytes, handInBytes };
}

export async function runBench(bundles: Record<string, unknown>, checks: number, pauseBetweenMs: number): Promise<Figures> {
  pauseMs = pauseBetweenMs;
  const papers = await samplePapers(bundles);
  const practicePaper = papers[0]!;
  const stored = history(papers, 200);
  clearProgressKeys();

  // Before: the record stored whole and rewritten whole by every check.
  writeWhole(stored);
  const storedChars = localStorage.getItem(PROGRESS_KEY)!.length;
  let t = performance.now();
  let record = loadProgress();
  const loadWholeMs = performance.now() - t;
  await pause(2000);
  const before: number[] = [];
  const beforeSteps: Record<string, number[]> = {};
  for (let n = 0; n < checks; n++) {
    await pause();
    t = performance.now();
    const lap = stepTimer(beforeSteps);
    record = practiceCheck(record, practicePaper, n);
    lap("record operations");
    writeWhole(record, lap);
    before.push(performance.now() - t);
  }

  // The same whole record again, loaded and split by the checks after it.
  clearProgressKeys();
  writeWhole(stored);
  record = loadProgress();
  await pause(2000);
  const upgradeWritesMs: number[] = [];
  const split = () => {
    const head = JSON.parse(localStorage.getItem(PROGRESS_KEY) ?? "{}") as { attempts?: unknown; parts?: unknown };
    return head.attempts === undefined && typeof head.parts === "string";
  };
  for (let n = 0; !split() && n < 50; n++) {
    await pause();
    t = performance.now();
    record = practiceCheck(record, practicePaper, n);
    persistProgress(record, "en");
    upgradeWritesMs.push(performance.now() - t);
  }
  t = performance.now();
  record = loadProgress();
  const loadSplitMs = performance.now() - t;
  await pause(2000);

  // After: checks through the path the session flow takes.
  const after: number[] = [];
  const afterSteps: Record<string, number[]> = {};
  for (let n = 100; n < 100 + checks; n++) {
    await pause();
    t = performance.now();
    const lap = stepTimer(afterSteps);
    record = practiceCheck(record, practicePaper, n);
    lap("record operations");
    persistProgress(record, "en");
    lap("persistProgress (write, share, disk check)");
    after.push(performance.now() - t);
  }
  const afterBackToBack: number[] = [];
  for (let n = 1000; n < 1000 + checks; n++) {
    t = performance.now();
    record = practiceCheck(record, practicePaper, n);
    persistProgress(record, "en");
    afterBackToBack.push(performance.now() - t);
  }
  clearProgressKeys();
  return {
    attempts: record.attempts.length,
    evidence: record.evidence.length,
    storedChars,
    timerStepMs: timerStep(),
    before,
    after,
    afterBackToBack,
    beforeSteps,
    afterSteps,
    upgradeWritesMs,
    loadWholeMs,
    loadSplitMs,
  };
}
