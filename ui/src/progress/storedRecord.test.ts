// The stored form of the progress record: a record stored whole by earlier
// versions loads unchanged and is split by the next write; a practice check
// writes only what changed; a write cut off anywhere, or refused for room,
// leaves a record that loads as the one before or the one after.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { buildBackup, parseBackup, serializeBackup } from "../backup/backupFile";
import type { Paper, Question } from "../bank/types";
import { defaultUserPrefs } from "../prefs/userPrefs";
import { QuotaStorage } from "../testing/quotaStorage";
import { mergeProgress } from "../backup/backupFile";
import {
  appendEvidence,
  clearMockPaper,
  deletePracticeRecords,
  normalizeProgress,
  recordFinishedRun,
  resetPractice,
  setPracticePosition,
  toggleFavorite,
} from "./store";
import {
  EVIDENCE_PART_MAX,
  PROGRESS_KEY,
  PROGRESS_PART_PREFIX,
  SPLIT_STEP_CHARS,
  STORAGE_QUOTA_BYTES,
  STORAGE_RESERVE_BYTES,
  loadProgress,
  loadProgressOnce,
  parseProgress,
  serializeProgress,
  forgetStoredLayout,
  storageShowsEmpty,
  storedProgressChars,
  writeProgress,
} from "./storedRecord";
import { decodeCompactEvidence } from "./partCodec";
import { emptyProgress, type ProgressStore, type RunInfo } from "./types";

/** A record stored whole under the key by the version before the split layout. */
const WHOLE_RECORD = readFileSync(join(__dirname, "fixtures", "stored-single-record.json"), "utf8").trim();
/** The keys of a record stored split in plain JSON parts of 64 answer records (the version before the compact parts), and that record. */
const PLAIN_PARTS: Record<string, string> = JSON.parse(readFileSync(join(__dirname, "fixtures", "stored-split-parts.json"), "utf8"));
const PLAIN_PARTS_RECORD = readFileSync(join(__dirname, "fixtures", "stored-split-parts.record.json"), "utf8");

type Op = ["set", string, string] | ["remove", string];

/** Local storage that also logs every change made to it. */
class LoggingStorage extends QuotaStorage {
  ops: Op[] = [];
  override setItem(k: string, v: string) {
    super.setItem(k, v);
    this.ops.push(["set", k, v]);
  }
  override removeItem(k: string) {
    super.removeItem(k);
    this.ops.push(["remove", k]);
  }
  /** A fresh storage holding what this one holds: another start of the page. */
  copy(): LoggingStorage {
    const out = new LoggingStorage();
    out.data = new Map(this.data);
    out.quota = this.quota;
    return out;
  }
}

const choice = (id: string): Question => ({ id, type: "choice", text: `本文 ${id}`, tr: "", options: ["a", "b", "c", "d"], answer: 1 });
function paperOf(id: string, count: number, mode: "mock" | "practice" = "mock"): Paper {
  return {
    id, groupId: "ssw1-lodging", subjectId: "hotel", categoryId: "hotel", title: `${mode === "mock" ? "模考" : "练习"} ${id}`, testName: "宿泊", fullName: "宿泊业",
    minutes: 50, languages: ["ja"], sections: [{ title: "学科", questions: Array.from({ length: count }, (_, i) => choice(`${id}-q${i}`)) }],
  };
}
const run = (id: number, paper: Paper, mode: "exam" | "practice", extra: Partial<RunInfo> = {}): RunInfo => ({ id, paper, mode, lang: "ja", ...extra });

/**
 * A history of finished mocks: one attempt part each, and their answers in
 * evidence parts. `padding` characters in each paper's full name make a
 * large record of few attempts.
 */
function history(mocks: number, questions = 40, paperId = "zv-hotel-mock", padding = 0): ProgressStore {
  let record = emptyProgress();
  for (let id = 1; id <= mocks; id++) {
    const paper = { ...paperOf(`${paperId}-${id}`, questions), fullName: `宿泊业 ${"x".repeat(padding)}` };
    const answers = Object.fromEntries(paper.sections[0]!.questions.map((q, i) => [q.id, (i + id) % 4]));
    record = recordFinishedRun(record, run(id, paper, "exam"), answers, 1800, false, 1_765_000_000_000 + id).record;
  }
  return record;
}

/** One practice check as the session flow records it: the answer and the position. */
function practiceCheck(record: ProgressStore, n: number): ProgressStore {
  const paper = paperOf("zv-hotel-practice", 50, "practice");
  const id = paper.sections[0]!.questions[n % 50]!.id;
  const next = appendEvidence(record, run(9000, paper, "practice"), { [id]: n % 4 }, [id]);
  return setPracticePosition(next, "hotel", id);
}

/** Answer records the key holds itself and no part the index lists. */
function inlineEvidence(storage: Storage): number {
  const { evidence, skip } = JSON.parse(storage.getItem(PROGRESS_KEY)!);
  if (Array.isArray(evidence)) return evidence.length;
  return (evidence.r === "" ? 0 : evidence.r.split(";").length) - (skip ?? 0);
}

/** The index part the key names, and the one kept from the write before it. */
function index(storage: Storage): { attemptParts: string[]; evidenceParts: string[]; indexes: string[] } {
  const head = JSON.parse(storage.getItem(PROGRESS_KEY)!);
  return { ...JSON.parse(storage.getItem(head.parts)!), indexes: [head.parts, ...(head.prev ? [head.prev] : [])] };
}

const same = (a: ProgressStore, b: ProgressStore) => expect(serializeProgress(a)).toBe(serializeProgress(b));

/** A write (`ops` made on `before`) cut off after each of its steps loads as one of `records`. */
function expectEveryCut(before: LoggingStorage, ops: readonly Op[], records: ProgressStore[]): void {
  const texts = records.map(serializeProgress);
  for (let cut = 0; cut <= ops.length; cut++) {
    const left = before.copy();
    for (const op of ops.slice(0, cut)) {
      if (op[0] === "set") left.data.set(op[1], op[2]);
      else left.data.delete(op[1]);
    }
    expect(texts, `cut after ${cut}`).toContain(serializeProgress(loadProgress(left)));
  }
}

describe("a record stored whole by the earlier version", () => {
  it("loads with nothing lost, is split by the next write, and backs up to the same file", () => {
    const storage = new LoggingStorage();
    storage.setItem(PROGRESS_KEY, WHOLE_RECORD);
    const loaded = loadProgress(storage);
    expect(loaded).toEqual(parseProgress(WHOLE_RECORD));
    expect(loaded.attempts.map((a) => [a.id, a.mode, a.parentId, a.timedOut])).toEqual([[4, "exam", undefined, true], [3, "practice", 2, false], [2, "exam", undefined, false]]);
    expect(loaded.attempts[0]!.paper.title).toBe("宿泊 第1套 模拟考试");
    expect(loaded.evidence.map((e) => e.value)).toContain("十二");
    expect(loaded).toMatchObject({ favorites: ["zv-hotel-q003", "zv-jft-basic-q009"], abandonedMockIds: ["zv-hotel-mock-02"], sequence: 8, resetAt: { "zv-hotel-q004": 8 } });

    const changed = toggleFavorite(loaded, "zv-hotel-q001");
    expect(writeProgress(changed, storage).ok).toBe(true);
    const head = JSON.parse(storage.getItem(PROGRESS_KEY)!);
    expect(index(storage).attemptParts).toHaveLength(3);
    expect(head.attempts).toBeUndefined();

    const again = loadProgress(storage.copy());
    same(again, changed);
    const backup = (record: ProgressStore) => serializeBackup(buildBackup(record, null, defaultUserPrefs(), 1_765_000_300_000));
    expect(backup(again)).toBe(backup(changed));
    // The exported file is the format every version reads.
    const checked = parseBackup(backup(again));
    expect(checked.ok && checked.preview.data.progress).toEqual(JSON.parse(backup(changed)).progress);
  });

  it("is split step by step when its parts do not fit beside it, losing nothing on the way", { timeout: 60_000 }, () => {
    const record = history(40, 300, "zv-hotel-mock", 30_000);
    const storage = new LoggingStorage();
    storage.setItem(PROGRESS_KEY, serializeProgress(record));
    const whole = storage.used();
    expect(whole).toBeGreaterThan(3 * SPLIT_STEP_CHARS);
    storage.quota = whole * 1.5;
    let next = loadProgress(storage);
    let writes = 0;
    for (;;) {
      next = practiceCheck(next, writes);
      storage.ops = [];
      expect(writeProgress(next, storage).ok).toBe(true);
      writes += 1;
      same(loadProgress(storage.copy()), next);
      const head = JSON.parse(storage.getItem(PROGRESS_KEY)!);
      if (head.attempts === undefined && inlineEvidence(storage) < EVIDENCE_PART_MAX) break;
      expect(writes).toBeLessThan(10);
    }
    expect(writes).toBeGreaterThan(1);
    // Split: the next check writes the key alone.
    next = practiceCheck(next, writes);
    storage.ops = [];
    expect(writeProgress(next, storage).ok).toBe(true);
    expect(storage.ops.filter(([op]) => op === "set").map(([, key]) => key)).toEqual([PROGRESS_KEY]);
  });
});

describe("a record stored in the earlier plain parts", () => {
  it("loads with nothing lost, and its next write stores it in compact parts that read back the same", () => {
    const storage = new LoggingStorage();
    for (const [key, text] of Object.entries(PLAIN_PARTS)) storage.setItem(key, text);
    const loaded = loadProgress(storage);
    expect(serializeProgress(loaded)).toBe(PLAIN_PARTS_RECORD);
    expect(loaded.evidence.length).toBeGreaterThan(2 * 64);
    const plainBytes = storage.used();
    let changed = practiceCheck(loaded, 1);
    expect(writeProgress(changed, storage).ok).toBe(true);
    same(loadProgress(storage.copy()), changed);
    // Until the next write the key keeps the text it replaced, and the old parts stay with it.
    expect(JSON.parse(storage.getItem(PROGRESS_KEY)!).was).toBeDefined();
    changed = practiceCheck(changed, 2);
    expect(writeProgress(changed, storage).ok).toBe(true);
    same(loadProgress(storage.copy()), changed);
    // Every part is in the compact form now; the old parts are gone but for the index kept as the way back.
    const { attemptParts, evidenceParts, indexes } = index(storage);
    expect(attemptParts.every((key) => storage.getItem(key)!.includes('"qp":'))).toBe(true);
    expect(evidenceParts.every((key) => !storage.getItem(key)!.startsWith("["))).toBe(true);
    expect([...storage.data.keys()].filter((k) => k.startsWith(PROGRESS_PART_PREFIX)).sort()).toEqual([...indexes, ...attemptParts, ...evidenceParts].sort());
    expect(storage.used()).toBeLessThan(plainBytes / 2);
  });
});

describe("the split record", () => {
  it("reads back every change, including ones that rewrite the middle of the history", { timeout: 120_000 }, () => {
    const storage = new LoggingStorage();
    let record = history(12);
    const practice = paperOf("zv-hotel-practice", 50, "practice");
    record = recordFinishedRun(record, run(20, practice, "practice", { parentId: 3 }), { "zv-hotel-practice-q1": 1 }, 30, false, 5).record;
    const steps: ((r: ProgressStore) => ProgressStore)[] = [
      (r) => r,
      (r) => practiceCheck(r, 7),
      (r) => deletePracticeRecords(r, ["zv-hotel-practice-q1"]),
      (r) => clearMockPaper(r, paperOf("zv-hotel-mock-3", 40)),
      (r) => ({ ...r, evidence: r.evidence.filter((_, i) => i !== 5) }),
    ];
    for (const step of steps) {
      record = step(record);
      expect(writeProgress(record, storage).ok).toBe(true);
      same(loadProgress(storage.copy()), record);
    }
    // Only the parts the key names are kept, once the write after a change in the middle is made.
    expect(writeProgress(practiceCheck(record, 8), storage).ok).toBe(true);
    const { attemptParts, evidenceParts, indexes } = index(storage);
    expect([...storage.data.keys()].sort()).toEqual([PROGRESS_KEY, ...indexes, ...attemptParts, ...evidenceParts].sort());
    expect(storedProgressChars(storage)).toBe([...storage.data.values()].reduce((n, t) => n + t.length, 0));
  });

  it("writes a practice check into the key alone, and a full set of answers into one new part and the index", { timeout: 60_000 }, () => {
    const storage = new LoggingStorage();
    expect(writeProgress(history(50), storage).ok).toBe(true);
    const page = storage.copy();
    let record = loadProgress(page);
    const stored = storedProgressChars(page);
    const parts = () => page.ops.filter(([op, key]) => op === "set" && key !== PROGRESS_KEY).map(([, key]) => key.slice(PROGRESS_PART_PREFIX.length, PROGRESS_PART_PREFIX.length + 2));
    let filled = 0;
    for (let n = 0; n < 3 * EVIDENCE_PART_MAX; n++) {
      record = practiceCheck(record, n);
      page.ops = [];
      expect(writeProgress(record, page).ok).toBe(true);
      const written = page.ops.filter(([op]) => op === "set") as ["set", string, string][];
      const cut = parts().length > 0;
      if (cut) filled += 1;
      expect(parts()).toEqual(cut ? ["e.", "i."] : []);
      expect(written.at(-1)![1]).toBe(PROGRESS_KEY);
      expect(inlineEvidence(page)).toBeLessThan(EVIDENCE_PART_MAX);
      // The key holds the small fields and fewer answer records than a part at most.
      if (!cut) expect(written[0]![2].length).toBeLessThan(Math.min(stored / 4, 12 * EVIDENCE_PART_MAX));
    }
    expect(filled).toBeGreaterThan(2);
    same(loadProgress(page.copy()), record);
  });

  it("reads back checks that grow one answer list, between writes of an earlier record and of changes in the middle", { timeout: 60_000 }, () => {
    // Checks append to the list in place and are written from where the write before left off;
    // any other list, or an earlier record's, is written by finding its parts again.
    const storage = new LoggingStorage();
    let record = history(6, 41);
    expect(writeProgress(record, storage).ok).toBe(true);
    let earlier = record;
    for (let n = 0; n < 2 * EVIDENCE_PART_MAX + 300; n++) {
      record = practiceCheck(record, n);
      expect(writeProgress(record, storage).ok).toBe(true);
      if (n % 250 === 0) {
        same(loadProgress(storage.copy()), record);
        // A save of the record from before these checks, then the newest again.
        expect(writeProgress(earlier, storage).ok).toBe(true);
        same(loadProgress(storage.copy()), earlier);
        expect(writeProgress(record, storage).ok).toBe(true);
        earlier = record;
      }
      if (n === EVIDENCE_PART_MAX) record = deletePracticeRecords(record, ["zv-hotel-practice-q3"]);
    }
    same(loadProgress(storage.copy()), record);
    same(loadProgress(storage.copy()), loadProgress(storage));
  });

  it.each([
    ["a cleared mock", (r: ProgressStore) => clearMockPaper(r, paperOf("zv-hotel-mock-20", 40))],
    ["deleted practice answers", (r: ProgressStore) => deletePracticeRecords(r, ["zv-hotel-practice-q7"])],
    ["one answer removed", (r: ProgressStore) => ({ ...r, evidence: r.evidence.filter((_, i) => i !== 3000) })],
  ])("rewrites only the parts that held what changed: %s", (_name, change) => {
    let record = history(40);
    for (let n = 0; n < 1500; n++) record = practiceCheck(record, n);
    const storage = new LoggingStorage();
    expect(writeProgress(record, storage).ok).toBe(true);
    const page = storage.copy();
    const loaded = loadProgress(page);
    const next = change(loaded);
    page.ops = [];
    expect(writeProgress(next, page).ok).toBe(true);
    same(loadProgress(page.copy()), next);
    // Every part that held no removed record is kept as it was; one part at most is written per part that did.
    const left = new Set(next.evidence.map((e) => `${e.runId}/${e.sequence}`));
    const oldParts = index(storage).evidenceParts;
    const touched = oldParts.filter((key) => decodeCompactEvidence(JSON.parse(storage.getItem(key)!))!.some((e) => !left.has(`${e.runId}/${e.sequence}`)));
    const { evidenceParts } = index(page);
    const setParts = page.ops.filter(([op, key]) => op === "set" && key.startsWith(`${PROGRESS_PART_PREFIX}e.`));
    expect(oldParts.length).toBeGreaterThanOrEqual(8);
    expect(touched.length).toBeLessThan(oldParts.length);
    expect(oldParts.filter((key) => !touched.includes(key) && !evidenceParts.includes(key))).toEqual([]);
    expect(setParts.length).toBeLessThanOrEqual(touched.length + 1);
  });

  it("is read once at start by its two readers, and read again after a write", () => {
    const storage = new LoggingStorage();
    expect(writeProgress(history(20), storage).ok).toBe(true);
    const page = storage.copy();
    let reads = 0;
    const getItem = page.getItem.bind(page);
    page.getItem = (key: string) => {
      reads += 1;
      return getItem(key);
    };
    const session = loadProgressOnce(page);
    const firstReads = reads;
    expect(loadProgressOnce(page)).toBe(session);
    expect(reads).toBe(firstReads);
    // The session's own attempts still name their parts: its next check writes the key alone.
    page.ops = [];
    const checked = practiceCheck(session, 0);
    expect(writeProgress(checked, page).ok).toBe(true);
    expect(page.ops.filter(([op]) => op === "set").map(([, key]) => key)).toEqual([PROGRESS_KEY]);
    const after = loadProgressOnce(page);
    expect(after).not.toBe(session);
    same(after, checked);
  });

  it("gives the record before or the record after, wherever a write is cut off", { timeout: 120_000 }, () => {
    const cases: [string, (s: LoggingStorage) => ProgressStore, (r: ProgressStore) => ProgressStore][] = [
      ["splitting a whole record", (s) => (s.setItem(PROGRESS_KEY, WHOLE_RECORD), loadProgress(s)), (r) => practiceCheck(r, 1)],
      ["a finished mock that fills an evidence part", (s) => (writeProgress(history(6, 41), s), loadProgress(s)), (r) => {
        const paper = paperOf("zv-hotel-mock-7", 2 * EVIDENCE_PART_MAX);
        const answers = Object.fromEntries(paper.sections[0]!.questions.map((q) => [q.id, 1]));
        return recordFinishedRun(r, run(7, paper, "exam"), answers, 60, false, 7).record;
      }],
      ["a cleared mock paper", (s) => (writeProgress(history(12), s), loadProgress(s)), (r) => clearMockPaper(r, paperOf("zv-hotel-mock-2", 40))],
    ];
    for (const [name, prepare, change] of cases) {
      const before = new LoggingStorage();
      const old = prepare(before);
      const writing = before.copy();
      const next = change(loadProgress(writing));
      expect(writeProgress(next, writing).ok, name).toBe(true);
      expect(writing.ops.length, name).toBeGreaterThan(1);
      for (let cut = 0; cut <= writing.ops.length; cut++) {
        const left = before.copy();
        for (const op of writing.ops.slice(0, cut)) {
          if (op[0] === "set") left.data.set(op[1], op[2]);
          else left.data.delete(op[1]);
        }
        const text = serializeProgress(loadProgress(left));
        expect([serializeProgress(old), serializeProgress(next)], `${name}, cut after ${cut}`).toContain(text);
        // The next write from whatever was left holds the record and nothing stray.
        const after = practiceCheck(loadProgress(left), 2);
        expect(writeProgress(after, left).ok).toBe(true);
        same(loadProgress(left.copy()), after);
        const { attemptParts, evidenceParts, indexes } = index(left);
        expect([...left.data.keys()].filter((k) => k.startsWith(PROGRESS_PART_PREFIX)).length).toBe(indexes.length + attemptParts.length + evidenceParts.length);
      }
    }
  });

  it("leaves the stored record as it was when the storage refuses room, and writes once there is room", () => {
    const storage = new LoggingStorage();
    const old = history(10);
    expect(writeProgress(old, storage).ok).toBe(true);
    const before = new Map(storage.data);
    storage.quota = storage.used() + 2000;
    const page = loadProgress(storage);
    const next = recordFinishedRun(page, run(11, paperOf("zv-hotel-mock-11", 300), "exam"), {}, 60, false, 11).record;
    expect(writeProgress(next, storage)).toEqual({ ok: false, reason: "quota" });
    expect(storage.data).toEqual(before);
    same(loadProgress(storage.copy()), old);
    storage.quota = Infinity;
    expect(writeProgress(next, storage).ok).toBe(true);
    same(loadProgress(storage.copy()), next);
  });
});

describe("a store filled to 70 % of the quota", () => {
  // Finished mocks of 250 questions and 15,000 practice answers, the papers padded so that the record
  // takes 70 % of the real quota in the form it is stored in.
  const MOCKS = 40;
  const full = (() => {
    let record = history(MOCKS, 250);
    const practice = paperOf("zv-hotel-practice", 50, "practice");
    const ids = practice.sections[0]!.questions.map((q) => q.id);
    for (let n = 0; n < 300; n++) record = appendEvidence(record, run(9000 + n, practice, "practice"), Object.fromEntries(ids.map((id, i) => [id, (i + n) % 4])), ids);
    const probe = new QuotaStorage();
    writeProgress(record, probe);
    const padding = Math.max(0, Math.floor((0.7 * STORAGE_QUOTA_BYTES - probe.used()) / MOCKS));
    return { ...record, attempts: record.attempts.map((a) => ({ ...a, paper: { ...a.paper, fullName: "x".repeat(padding) } })) };
  })();
  const mockPaper = (n: number) => paperOf(`zv-hotel-mock-${n}`, 250);
  const oneAnswer = { evidence: [{ questionId: "zv-hotel-practice-q3", value: 2, correct: false, mode: "practice", runId: 1, sequence: 5 }], attempts: [], sequence: 5 };
  const cases: [string, (r: ProgressStore) => ProgressStore][] = [
    ["clearing the oldest mock", (r) => clearMockPaper(r, mockPaper(1))],
    ["a pack-update reset", (r) => resetPractice(clearMockPaper(r, mockPaper(2)), mockPaper(2).sections[0]!.questions.map((q) => q.id))],
    ["a one-answer merge", (r) => normalizeProgress(mergeProgress(r, oneAnswer))],
    ["deleting old practice", (r) => deletePracticeRecords(r, ["zv-hotel-practice-q1", "zv-hotel-practice-q2"])],
  ];

  it.each(cases)("makes room by %s, and saves the practice check and the new mock after it", { timeout: 120_000 }, (_name, change) => {
    const storage = new LoggingStorage();
    storage.quota = STORAGE_QUOTA_BYTES;
    const write = writeProgress(full, storage);
    expect(write.ok && write.share).toBeGreaterThan(0.68);
    expect(write.ok && write.share).toBeLessThan(0.75);
    const page = storage.copy();
    let record = change(loadProgress(page));
    expect(writeProgress(record, page).ok).toBe(true);
    record = practiceCheck(record, 7);
    expect(writeProgress(record, page).ok).toBe(true);
    const paper = paperOf(`zv-hotel-mock-${MOCKS + 1}`, 250);
    const answers = Object.fromEntries(paper.sections[0]!.questions.map((q) => [q.id, 1]));
    record = recordFinishedRun(record, run(MOCKS + 1, paper, "exam"), answers, 60, false, MOCKS + 1).record;
    expect(writeProgress(record, page).ok).toBe(true);
    same(loadProgress(page.copy()), record);
  });
});

describe("a store with no room left", () => {
  // A history filled to the storage's quota with room for a new index and a little more: a write
  // that stores its changed parts beside the old ones does not fit, however much the change removes.
  function full(): { storage: LoggingStorage; record: ProgressStore } {
    let record = history(12, 250);
    const practice = paperOf("zv-hotel-practice", 50, "practice");
    const ids = practice.sections[0]!.questions.map((q) => q.id);
    for (let n = 0; n < 60; n++) record = appendEvidence(record, run(9000 + n, practice, "practice"), Object.fromEntries(ids.map((id, i) => [id, (i + n) % 4])), ids);
    const storage = new LoggingStorage();
    expect(writeProgress(record, storage).ok).toBe(true);
    storage.quota = storage.used() + storage.getItem(JSON.parse(storage.getItem(PROGRESS_KEY)!).parts)!.length + 1500;
    return { storage, record: loadProgress(storage) };
  }
  const cases: [string, (r: ProgressStore) => ProgressStore][] = [
    ["clearing a mock", (r) => clearMockPaper(r, paperOf("zv-hotel-mock-3", 250))],
    ["deleting practice answers", (r) => deletePracticeRecords(r, ["zv-hotel-practice-q1", "zv-hotel-practice-q2", "zv-hotel-practice-q30"])],
    ["removing one answer in the middle", (r) => ({ ...r, evidence: r.evidence.filter((_, i) => i !== 1500) })],
  ];

  it.each(cases)("frees room by %s, loading as the record before or after wherever the write is cut off", { timeout: 120_000 }, (_name, change) => {
    const { storage: before, record: old } = full();
    const writing = before.copy();
    const next = change(loadProgress(writing));
    writing.ops = [];
    expect(writeProgress(next, writing).ok).toBe(true);
    const ops = [...writing.ops];
    // Only the new index was stored beside the old parts: no answer records were written again.
    expect(ops.filter(([op, key]) => op === "set" && key.startsWith(`${PROGRESS_PART_PREFIX}e.`) && writing.data.has(key))).toEqual([]);
    same(loadProgress(writing.copy()), next);
    // Every later write is an ordinary one and fits: a practice check, and another after a restart.
    let later = practiceCheck(next, 1);
    expect(writeProgress(later, writing).ok).toBe(true);
    const restarted = writing.copy();
    later = practiceCheck(loadProgress(restarted), 2);
    expect(writeProgress(later, restarted).ok).toBe(true);
    same(loadProgress(restarted.copy()), later);
    // With room again, the parts are stored without the records left out.
    expect(JSON.parse(restarted.getItem(JSON.parse(restarted.getItem(PROGRESS_KEY)!).parts)!).keep).toBeDefined();
    restarted.quota = Infinity;
    later = practiceCheck(later, 3);
    expect(writeProgress(later, restarted).ok).toBe(true);
    expect(JSON.parse(restarted.getItem(JSON.parse(restarted.getItem(PROGRESS_KEY)!).parts)!).keep).toBeUndefined();
    same(loadProgress(restarted.copy()), later);
    expectEveryCut(before, ops, [old, next]);
  });

});

describe("the room kept for exams", () => {
  const handIn = (r: ProgressStore, id: number, questions = 250) => {
    const paper = paperOf(`zv-hotel-mock-${id}`, questions);
    const answers = Object.fromEntries(paper.sections[0]!.questions.map((q) => [q.id, 2]));
    return recordFinishedRun(r, run(id, paper, "exam"), answers, 2400, false, 1_765_000_000_000 + id).record;
  };
  /** A storage whose other keys leave the record `spare` bytes below the reserve's line. */
  function nearTheLine(record: ProgressStore, spare: number): LoggingStorage {
    const storage = new LoggingStorage();
    storage.quota = STORAGE_QUOTA_BYTES;
    expect(writeProgress(record, storage).ok).toBe(true);
    storage.setItem("zorvik_user_prefs_v1", "p".repeat(STORAGE_QUOTA_BYTES - STORAGE_RESERVE_BYTES - storage.used() - spare));
    loadProgress(storage);
    return storage;
  }

  it("refuses practice once only the reserve is left, takes a hand-in into it, and a clear frees it again", { timeout: 60_000 }, () => {
    const storage = nearTheLine(history(30, 250), 3000);
    let record = loadProgress(storage);
    let checks = 0;
    for (; checks < 2000; checks++) {
      const next = practiceCheck(record, checks);
      if (!writeProgress(next, storage).ok) break;
      record = next;
    }
    expect(checks).toBeGreaterThan(0);
    expect(checks).toBeLessThan(2000);
    const free = () => STORAGE_QUOTA_BYTES - storage.used();
    expect(free()).toBeGreaterThanOrEqual(STORAGE_RESERVE_BYTES);
    // A 300-question exam's paused copy fits beside it, and its result beside the copy.
    storage.setItem("zorvik_pilot_active_exam_v1", "x".repeat(30_000));
    const handedIn = handIn(record, 31, 300);
    expect(writeProgress(handedIn, storage).ok).toBe(false);
    expect(writeProgress(handedIn, storage, { useReserve: true }).ok).toBe(true);
    storage.removeItem("zorvik_pilot_active_exam_v1");
    same(loadProgress(storage.copy()), handedIn);
    // Practice is refused; a clear, which makes the storage smaller, is not, and gives the room back.
    expect(writeProgress(practiceCheck(handedIn, 1), storage).ok).toBe(false);
    const cleared = clearMockPaper(clearMockPaper(handedIn, paperOf("zv-hotel-mock-1", 250)), paperOf("zv-hotel-mock-2", 250));
    expect(writeProgress(cleared, storage).ok).toBe(true);
    expect(writeProgress(practiceCheck(cleared, 1), storage).ok).toBe(true);
  });

  it("writes a clear alone first when the clear and a held result do not fit together, each cut loading as a record that was", { timeout: 120_000 }, () => {
    // 30 finished mocks of 250, the store full to its last 3,000 bytes: the result of mock 31 waits.
    const storage = nearTheLine(history(30, 250), 3000);
    storage.quota = storage.used() + 3000;
    const stored = loadProgress(storage);
    const held = handIn(stored, 31);
    expect(writeProgress(held, storage, { useReserve: true })).toEqual({ ok: false, reason: "quota" });
    // The clears the learner is asked for (two mocks of the size of the new one, as their answers
    // stay in the parts that hold them until there is room), with the held result still in the record.
    const clear = (r: ProgressStore) => clearMockPaper(clearMockPaper(r, paperOf("zv-hotel-mock-1", 250)), paperOf("zv-hotel-mock-2", 250));
    const clearedOnly = clear(stored);
    const both = clear(held);
    const before = storage.copy();
    storage.ops = [];
    const write = writeProgress(both, storage, { useReserve: true });
    expect(write.ok).toBe(true);
    same(loadProgress(storage.copy()), both);
    expectEveryCut(before, storage.ops, [stored, clearedOnly, both]);
  });

  it("says what a refused write stored when only its removal fit", { timeout: 60_000 }, () => {
    const storage = nearTheLine(history(30, 250), 3000);
    storage.quota = storage.used() + 300;
    const stored = loadProgress(storage);
    const both = clearMockPaper(handIn(stored, 31, 1000), paperOf("zv-hotel-mock-1", 250));
    const write = writeProgress(both, storage, { useReserve: true });
    expect(write).toMatchObject({ ok: false, reason: "quota" });
    const removed = !write.ok && "removed" in write ? write.removed : undefined;
    expect(removed?.attempts.map((a) => a.id)).toEqual(stored.attempts.filter((a) => a.id !== 1).map((a) => a.id));
    same(loadProgress(storage.copy()), removed!);
  });
});

describe("a storage that may hold in memory what never reached the disk", () => {
  const handIn = (r: ProgressStore, id: number) => {
    const paper = paperOf(`zv-hotel-mock-${id}`, 40);
    const answers = Object.fromEntries(paper.sections[0]!.questions.map((q) => [q.id, 2]));
    return recordFinishedRun(r, run(id, paper, "exam"), answers, 60, false, id).record;
  };

  it("reads a key whose index is missing with the index before it, losing nothing, and leaves every other part alone", () => {
    const storage = new LoggingStorage();
    const saved = history(6);
    expect(writeProgress(saved, storage).ok).toBe(true);
    const next = handIn(saved, 7);
    expect(writeProgress(next, storage).ok).toBe(true);
    // The hand-in's index never reached the disk; its key and attempt part did.
    const head = JSON.parse(storage.getItem(PROGRESS_KEY)!);
    expect(head.prev).toBeDefined();
    storage.removeItem(head.parts);
    const restarted = storage.copy();
    const loaded = loadProgress(restarted);
    // The key keeps what the hand-in added beside the index before: the new attempt's part and its answers.
    same(loaded, next);
    const keys = [...restarted.data.keys()];
    expect(writeProgress(practiceCheck(loaded, 1), restarted).ok).toBe(true);
    // Nothing that was there is removed by the sweep, the new attempt's part among them.
    expect(keys.filter((key) => !restarted.data.has(key))).toEqual([]);
  });

  // 12 finished mocks of 250 and 3,600 practice answers; each change does more than add to the index before.
  const middleChanges: [string, (r: ProgressStore) => ProgressStore][] = [
    ["clearing a mock", (r) => clearMockPaper(r, paperOf("zv-hotel-mock-3", 250))],
    ["deleting practice answers", (r) => deletePracticeRecords(r, ["zv-hotel-practice-q1", "zv-hotel-practice-q2"])],
    ["a pack-update reset", (r) => resetPractice(clearMockPaper(r, paperOf("zv-hotel-mock-5", 250)), paperOf("zv-hotel-mock-5", 250).sections[0]!.questions.map((q) => q.id))],
    ["merging a backup of another device", (r) => normalizeProgress(mergeProgress(r, { ...history(2, 250, "zv-food-mock"), attempts: history(2, 250, "zv-food-mock").attempts.map((a) => ({ ...a, at: a.at + 9 })) }))],
  ];
  it.each(middleChanges)("reads a key whose index never reached the disk after %s as the record before, and goes on from it", { timeout: 60_000 }, (_name, change) => {
    let base = history(12, 250);
    const practice = paperOf("zv-hotel-practice", 50, "practice");
    const ids = practice.sections[0]!.questions.map((q) => q.id);
    for (let n = 0; n < 72; n++) base = appendEvidence(base, run(9000 + n, practice, "practice"), Object.fromEntries(ids.map((id, i) => [id, (i + n) % 4])), ids);
    expect(base.evidence.length).toBe(6600);
    const storage = new LoggingStorage();
    expect(writeProgress(base, storage).ok).toBe(true);
    const before = loadProgress(storage);
    const after = change(before);
    expect(writeProgress(after, storage).ok).toBe(true);
    same(loadProgress(storage.copy()), after);
    const lost = storage.copy();
    lost.removeItem(JSON.parse(lost.getItem(PROGRESS_KEY)!).parts);
    const loaded = loadProgress(lost);
    same(loaded, before);
    // Written again from there, and after a restart, the record is whole.
    const next = practiceCheck(loaded, 1);
    expect(writeProgress(next, lost).ok).toBe(true);
    same(loadProgress(lost.copy()), next);
    // With the index there, the write after the change drops what the key kept of the record before.
    expect(writeProgress(practiceCheck(after, 2), storage).ok).toBe(true);
    const { attemptParts, evidenceParts, indexes } = index(storage);
    expect([...storage.data.keys()].filter((k) => k.startsWith(PROGRESS_PART_PREFIX)).sort()).toEqual([...indexes, ...attemptParts, ...evidenceParts].sort());
    expect(JSON.parse(storage.getItem(PROGRESS_KEY)!).was).toBeUndefined();
  });

  it("writes nothing on a storage that reads as empty after it failed, says so to a backup, and the record on disk stays", () => {
    const storage = new LoggingStorage();
    // A page that never stored the record takes an empty storage as a new learner's.
    expect(storageShowsEmpty(storage)).toBe(false);
    const saved = handIn(history(6), 7);
    expect(writeProgress(saved, storage).ok).toBe(true);
    expect(storageShowsEmpty(storage)).toBe(false);
    const disk = new Map(storage.data);
    // The web view's storage, failed on a full disk, shows no key at all while the disk keeps them.
    const getItem = storage.getItem.bind(storage);
    let empty = true;
    storage.getItem = (key: string) => (empty ? null : getItem(key));
    const key = storage.key.bind(storage);
    storage.key = (i: number) => (empty ? null : key(i));
    storage.ops = [];
    expect(storageShowsEmpty(storage)).toBe(true);
    expect(writeProgress(practiceCheck(saved, 1), storage)).toEqual({ ok: false, reason: "unavailable" });
    expect(storage.ops).toEqual([]);
    expect(storage.data).toEqual(disk);
    // Read again at the next start, the record is whole and writes go on.
    empty = false;
    const restarted = storage.copy();
    const loaded = loadProgress(restarted);
    expect(storageShowsEmpty(restarted)).toBe(false);
    const next = practiceCheck(loaded, 2);
    expect(writeProgress(next, restarted).ok).toBe(true);
    same(loadProgress(restarted.copy()), next);
  });

  it("stores every part again after the layout is forgotten, beside the old ones or in their place", () => {
    for (const room of ["beside", "in place"] as const) {
      const storage = new LoggingStorage();
      const record = practiceCheck(handIn(history(6), 7), 1);
      expect(writeProgress(record, storage).ok).toBe(true);
      const named = [...storage.data.keys()].filter((key) => key !== PROGRESS_KEY);
      if (room === "in place") storage.quota = storage.used() + 600;
      forgetStoredLayout(storage);
      // A writer that wants room first is told the write adds parts; nothing is stored.
      storage.ops = [];
      expect(writeProgress(record, storage, { holdNewParts: true })).toEqual({ ok: false, reason: "held" });
      expect(storage.ops).toEqual([]);
      expect(writeProgress(record, storage).ok, room).toBe(true);
      // Every stored part and the key are set again, so that each reaches the disk.
      const set = new Set(storage.ops.filter(([op]) => op === "set").map(([, key]) => key));
      expect(set.has(PROGRESS_KEY)).toBe(true);
      expect(storage.ops.filter(([op]) => op === "set").length, room).toBeGreaterThanOrEqual(named.length);
      if (room === "in place") for (const key of named) expect(set.has(key), key).toBe(true);
      same(loadProgress(storage.copy()), record);
      // The write after it is the usual one (it drops the parts kept for the text the key replaced).
      storage.ops = [];
      expect(writeProgress(practiceCheck(record, 2), storage).ok).toBe(true);
      expect(storage.ops.filter(([op]) => op === "set").map(([op, key]) => [op, key])).toEqual([["set", PROGRESS_KEY]]);
    }
  });
});

describe("a write that replaces a large record", () => {
  // Two histories over half the quota each, sharing no part: the present one and a backup's.
  const present = history(42, 300, "zv-hotel-mock", 60_000);
  const backup = history(42, 300, "zv-food-mock", 60_000);
  const keys = (s: QuotaStorage) => [...s.data.keys()].filter((k) => k.startsWith(PROGRESS_PART_PREFIX)).sort();
  /** The parts the key names, with those the text it keeps of the write before (`was`) names. */
  const namedParts = (s: QuotaStorage) => {
    const named = new Set<string>();
    const add = (head: { parts?: string; prev?: string; was?: string }) => {
      for (const key of [head.parts, head.prev]) {
        if (key === undefined || s.getItem(key) === null) continue;
        const { attemptParts, evidenceParts } = JSON.parse(s.getItem(key)!);
        for (const part of [key, ...attemptParts, ...evidenceParts]) named.add(part);
      }
      if (head.was !== undefined) add(JSON.parse(head.was));
    };
    add(JSON.parse(s.getItem(PROGRESS_KEY)!));
    return [...named].sort();
  };
  /** The storage of a page holding the present history, within the real quota. */
  function stored(): LoggingStorage {
    const storage = new LoggingStorage();
    storage.quota = STORAGE_QUOTA_BYTES;
    expect(writeProgress(present, storage).ok).toBe(true);
    return storage;
  }
  /** The storage `before` with the first `cut` of `ops` made on it: the page killed there. */
  const cutAfter = (before: LoggingStorage, ops: readonly Op[], cut: number) => {
    const left = before.copy();
    for (const op of ops.slice(0, cut)) {
      if (op[0] === "set") left.data.set(op[1], op[2]);
      else left.data.delete(op[1]);
    }
    return left;
  };

  it("folds the stored record into the key before replacing it when the two do not fit side by side, for a replacing write only", { timeout: 120_000 }, () => {
    const storage = stored();
    expect(storage.used()).toBeGreaterThan(STORAGE_QUOTA_BYTES / 2);
    const before = new Map(storage.data);
    // Any other write that does not fit (here one that adds the backup to the present history)
    // keeps the usual order and is refused with nothing changed.
    const both = { ...present, attempts: [...present.attempts, ...backup.attempts], evidence: [...present.evidence, ...backup.evidence] };
    expect(writeProgress(both, storage)).toEqual({ ok: false, reason: "quota" });
    expect(storage.data).toEqual(before);

    storage.ops = [];
    expect(writeProgress(backup, storage, { replace: true }).ok).toBe(true);
    same(loadProgress(storage.copy()), backup);
    expect(keys(storage)).toEqual(namedParts(storage));
    // The old record was held whole in the key alone before the key took the new one.
    const lastOld = storage.ops.findLastIndex((op) => op[0] === "set" && op[1] === PROGRESS_KEY && !op[2].includes("zv-food-mock"));
    expect(lastOld).toBeGreaterThan(0);
    const folded = cutAfter(stored(), storage.ops, lastOld + 1);
    expect(namedParts(folded)).toEqual([]);
    same(loadProgress(folded), present);

    // The writes after it store what the key still holds in parts, a step a write, and are then the usual small ones.
    let record = backup;
    for (let n = 1; n <= 8; n++) {
      record = practiceCheck(record, n);
      expect(writeProgress(record, storage).ok).toBe(true);
      same(loadProgress(storage.copy()), record);
    }
    storage.ops = [];
    expect(writeProgress(practiceCheck(record, 9), storage).ok).toBe(true);
    expect(storage.ops.map(([op, key]) => [op, key])).toEqual([["set", PROGRESS_KEY]]);
  });

  it("refuses, changing nothing, when the new record does not fit even alone", { timeout: 120_000 }, () => {
    // Another key of the page takes room, so that a backup a little larger than the present history
    // no longer fits even in its place.
    const larger = history(44, 300, "zv-food-mock", 60_000);
    const alone = new QuotaStorage();
    expect(writeProgress(larger, alone).ok).toBe(true);
    const storage = stored();
    const presentBytes = storage.used();
    expect(alone.used()).toBeGreaterThan(presentBytes + 50_000);
    storage.setItem("zorvik_pilot_prefs_v1", "p".repeat(STORAGE_QUOTA_BYTES - presentBytes - 25_000));
    const before = new Map(storage.data);
    storage.ops = [];
    expect(writeProgress(larger, storage, { replace: true })).toEqual({ ok: false, reason: "quota" });
    expect(storage.data).toEqual(before);
    same(loadProgress(storage.copy()), present);

    // The storage counts more than this page does and refuses on the way: the old record is what it
    // holds, and the next write goes on from it.
    const counted = stored();
    counted.quota = Math.floor((presentBytes + alone.used()) / 2);
    counted.ops = [];
    expect(writeProgress(larger, counted, { replace: true })).toEqual({ ok: false, reason: "quota" });
    expect(counted.ops.length).toBeGreaterThan(0);
    same(loadProgress(counted.copy()), present);
    counted.quota = STORAGE_QUOTA_BYTES;
    const next = practiceCheck(present, 3);
    expect(writeProgress(next, counted).ok).toBe(true);
    same(loadProgress(counted.copy()), next);
  });

  it("loads as the old record or the new one wherever the replacing write is cut off, and the restore can be made again", { timeout: 300_000 }, () => {
    const before = stored();
    const writing = before.copy();
    writing.ops = [];
    expect(writeProgress(backup, writing, { replace: true }).ok).toBe(true);
    const texts = [present, backup].map(serializeProgress);
    const switched = writing.ops.findLastIndex(([op, key]) => op === "set" && key === PROGRESS_KEY);
    for (let cut = 0; cut <= writing.ops.length; cut++) {
      const page = cutAfter(before, writing.ops, cut);
      const loaded = loadProgress(page);
      expect(serializeProgress(loaded) === texts[cut <= switched ? 0 : 1], `cut after ${cut}`).toBe(true);
      // The next write from whatever was left holds the record; parts no index names go at the
      // next start that reads the record whole.
      const after = practiceCheck(loaded, 2);
      expect(writeProgress(after, page).ok).toBe(true);
      same(loadProgress(page.copy()), after);
      const restarted = page.copy();
      expect(writeProgress(practiceCheck(loadProgress(restarted), 3), restarted).ok).toBe(true);
      expect(keys(restarted), `cut after ${cut}`).toEqual(namedParts(restarted));
    }
    // Restoring again from the backup file, at a cut half way and one just before the key takes the new record.
    for (const cut of [Math.floor(switched / 2), switched]) {
      const page = cutAfter(before, writing.ops, cut);
      loadProgress(page);
      expect(writeProgress(backup, page, { replace: true }).ok).toBe(true);
      same(loadProgress(page.copy()), backup);
      const restarted = page.copy();
      expect(writeProgress(practiceCheck(loadProgress(restarted), 3), restarted).ok).toBe(true);
      expect(keys(restarted)).toEqual(namedParts(restarted));
    }
  });
});
