// Bundled into the application's page by progress_disk.test.mjs: the
// progress store's saving path (persistProgress, with its free-space checks
// through the real shell) against the web view's real local storage.
import { persistProgress } from "../../../ui/src/progress/persist";
import { PROGRESS_KEY, appendEvidence, loadProgress, recordFinishedRun, writeProgress } from "../../../ui/src/progress/store";
import { currentToast } from "../../../ui/src/shell/statusToast";
import { setAppLocale } from "../../../ui/src/prefs/prefsStore";
import type { Paper } from "../../../ui/src/bank/types";
import type { ProgressStore } from "../../../ui/src/progress/types";

const state = window as unknown as { __diskRecord?: ProgressStore; __diskSaves?: boolean[] };

function paperOf(id: string, count: number): Paper {
  return {
    id, groupId: "ssw1-lodging", subjectId: "hotel", categoryId: "hotel", title: "宿泊 模拟考试", testName: "宿泊", fullName: "宿泊业",
    minutes: 50, languages: ["ja"],
    sections: [{ title: "学科", questions: Array.from({ length: count }, (_, i) => ({ id: `${id}-q${String(i).padStart(3, "0")}`, type: "choice" as const, text: "", tr: "", options: ["a", "b", "c", "d"], answer: i % 4 })) }],
  };
}
const practicePaper = paperOf("zv-hotel-practice", 400);

/** The record as a new start of the page reads it. */
export function begin(): void {
  // Messages are shown in the interface language; the test reads them in English.
  setAppLocale("en");
  state.__diskRecord = loadProgress();
  state.__diskSaves = [];
}

/** One practice check, saved as the session flow saves it; says whether the save was confirmed. */
export function check(n: number): boolean {
  const question = practicePaper.sections[0]!.questions[n % 400]!;
  state.__diskRecord = appendEvidence(state.__diskRecord!, { id: 90_000 + n, paper: practicePaper, mode: "practice", lang: "ja" }, { [question.id]: n % 4 }, [question.id]);
  const saved = persistProgress(state.__diskRecord, "en").ok;
  state.__diskSaves!.push(saved);
  return saved;
}

/** A finished mock of `questions` questions handed in. */
export function handIn(id: number, questions: number): boolean {
  const paper = paperOf(`zv-hotel-mock-${id}`, questions);
  const answers = Object.fromEntries(paper.sections[0]!.questions.map((q, i) => [q.id, (i + id) % 4]));
  state.__diskRecord = recordFinishedRun(state.__diskRecord!, { id, paper, mode: "exam", lang: "ja" }, answers, 1800, false, 1_765_000_000_000 + id).record;
  const saved = persistProgress(state.__diskRecord, "en", undefined, { handIn: true }).ok;
  state.__diskSaves!.push(saved);
  return saved;
}

/** Local storage copied into memory, to try a write without touching the real one. */
class MemoryStorage implements Storage {
  private data = new Map<string, string>();
  get length() {
    return this.data.size;
  }
  clear() {
    this.data.clear();
  }
  getItem(key: string) {
    return this.data.get(key) ?? null;
  }
  key(i: number) {
    return [...this.data.keys()][i] ?? null;
  }
  removeItem(key: string) {
    this.data.delete(key);
  }
  setItem(key: string, value: string) {
    this.data.set(key, value);
  }
}

function storedCopy(): MemoryStorage {
  const copy = new MemoryStorage();
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i)!;
    if (key.startsWith(PROGRESS_KEY)) copy.setItem(key, localStorage.getItem(key)!);
  }
  return copy;
}

/** Whether saving this record would store a new part beside the key; `copy` holds the stored record and takes any write that does not. */
function addsParts(record: ProgressStore, copy: MemoryStorage): boolean {
  const write = writeProgress(record, copy, { holdNewParts: true });
  return !write.ok && write.reason === "held";
}

/** Stores a history written before this start (without the disk checks): a finished mock, then practice answers. */
export function seed(mockQuestions: number, atLeast: number): { answers: number; attempts: number } {
  let record = loadProgress();
  const paper = paperOf("zv-hotel-mock-1", mockQuestions);
  const answers = Object.fromEntries(paper.sections[0]!.questions.map((q, i) => [q.id, i % 4]));
  record = recordFinishedRun(record, { id: 1, paper, mode: "exam", lang: "ja" }, answers, 1800, false, 1_765_000_000_001).record;
  for (let n = 0; n < atLeast; n++) {
    const question = practicePaper.sections[0]!.questions[n % 400]!;
    record = appendEvidence(record, { id: 80_000, paper: practicePaper, mode: "practice", lang: "ja" }, { [question.id]: n % 4 }, [question.id]);
  }
  if (!writeProgress(record).ok) throw new Error("seed not stored");
  return { answers: record.evidence.length, attempts: record.attempts.length };
}

/** The first practice check from `from` on whose save would start a new part, made and saved. */
export function checkStartingPart(from: number): { n: number; saved: boolean } {
  const copy = storedCopy();
  loadProgress(copy);
  // A part is cut after an answer whose own fields hash to a mark: other answers are tried until one does.
  for (let n = from; n < from + 20_000; n++) {
    const question = practicePaper.sections[0]!.questions[n % 400]!;
    const next = appendEvidence(state.__diskRecord!, { id: 90_000 + n, paper: practicePaper, mode: "practice", lang: "ja" }, { [question.id]: n % 4 }, [question.id]);
    if (addsParts(next, copy)) return { n, saved: check(n) };
  }
  throw new Error("no check starts a part");
}

/** What the page holds, what the storage holds (in the web view's memory), and the toast shown. */
export function summary(): { memory: { answers: number; attempts: number }; stored: { answers: number; attempts: number }; toast: string | null } {
  const memory = state.__diskRecord ?? loadProgress(storedCopy());
  const stored = loadProgress(storedCopy());
  return {
    memory: { answers: memory.evidence.length, attempts: memory.attempts.length },
    stored: { answers: stored.evidence.length, attempts: stored.attempts.length },
    toast: currentToast(),
  };
}
