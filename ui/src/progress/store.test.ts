import { describe, expect, it } from "vitest";
import type { Paper, Question } from "../bank/types";
import {
  PROGRESS_KEY,
  RunIdCounter,
  appendEvidence,
  clearMockPaper,
  deletePracticeRecords,
  isCorrected,
  isEverMissed,
  isPending,
  isPractised,
  largestRunId,
  latestEvidence,
  loadProgress,
  markAbandoned,
  markReviewed,
  parseProgress,
  recordFinishedRun,
  resetPractice,
  saveProgress,
  setPracticePosition,
  setPracticeSpeed,
  toggleFavorite,
} from "./store";
import { QuotaStorage } from "../testing/quotaStorage";
import { emptyProgress, type AttemptRecord, type ProgressStore, type RunInfo } from "./types";

const choice = (id: string): Question => ({ id, type: "choice", text: `text ${id}`, tr: "", options: ["a", "b", "c", "d"], answer: 0 });
function paperOf(id: string, qids: string[]): Paper {
  return {
    id, groupId: "ssw1-lodging", subjectId: "hotel", categoryId: "hotel", title: id, testName: id, fullName: id,
    minutes: 10, languages: ["ja"], sections: [{ title: "s", questions: qids.map(choice) }],
  };
}
const mock = paperOf("mock-1", ["q1", "q2", "q3"]);
const practice = paperOf("practice", ["q1", "q2", "q4"]);
const run = (id: number, paper: Paper, mode: "exam" | "practice", extra: Partial<RunInfo> = {}): RunInfo => ({ id, paper, mode, lang: "ja", ...extra });

describe("loading", () => {
  it.each([
    ["missing", null],
    ["not JSON", "{oops"],
    ["a list", "[1,2]"],
  ])("gives an empty record when the stored text is %s", (_n, text) => {
    expect(parseProgress(text)).toEqual(emptyProgress());
  });

  it("keeps fields of the right shape and cleans the abandoned list", () => {
    const rec = parseProgress(
      JSON.stringify({ evidence: {}, favorites: ["a", 3], abandonedMockIds: ["p1", "p1", " ", 7, "p2"], sequence: "12", resetAt: [] }),
    );
    expect(rec.evidence).toEqual([]);
    expect(rec.favorites).toEqual(["a"]);
    expect(rec.abandonedMockIds).toEqual(["p1", "p2"]);
    expect(rec.sequence).toBe(0);
    expect(rec.resetAt).toEqual({});
  });

  it("drops only the items the screens cannot read and keeps valid ones unchanged", () => {
    const good = { questionId: "q1", value: 0, correct: true, mode: "practice", runId: 1, sequence: 1, extra: "kept" };
    const attempt = {
      id: 3, paper: { ...mock }, mode: "exam", lang: "ja", answers: { q1: 0 }, flags: [], at: 5, usedSec: 9, timedOut: false, repeated: false,
    };
    const rec = parseProgress(
      JSON.stringify({
        evidence: [good, null, { ...good, questionId: 5 }, { ...good, mode: "other" }, { ...good, correct: "yes" }, { ...good, sequence: null }],
        attempts: [
          attempt,
          { ...attempt, id: "4" },
          { ...attempt, paper: null },
          { ...attempt, paper: { id: "x", sections: [{ questions: [{ id: "q", type: "choice" }] }] } },
          { ...attempt, paper: { id: "x", sections: [{}] } },
          { ...attempt, flags: undefined },
          { ...attempt, answers: [] },
          "junk",
        ],
        lastPracticePos: { hotel: "q1", crop: 5 },
        practiceSpeedByExam: { hotel: { totalMs: 10, count: 1 }, crop: { totalMs: "x" } },
        resetAt: { q1: 4, q2: "no" },
      }),
    );
    expect(rec.evidence).toEqual([good]);
    expect(rec.attempts).toEqual([attempt]);
    expect(rec.lastPracticePos).toEqual({ hotel: "q1" });
    expect(rec.practiceSpeedByExam).toEqual({ hotel: { totalMs: 10, count: 1 } });
    expect(rec.resetAt).toEqual({ q1: 4 });
  });
});

describe("saving", () => {
  it("survives a reload", () => {
    const storage = new QuotaStorage();
    let rec = appendEvidence(emptyProgress(), run(1, practice, "practice"), { q1: 0 }, ["q1"]);
    rec = recordFinishedRun(rec, run(2, mock, "exam"), { q1: 0, q2: 1 }, 60, false, 1000).record;
    expect(saveProgress(rec, storage)).toBe(true);
    const back = loadProgress(storage);
    expect(back.evidence).toEqual(rec.evidence);
    expect(back.attempts[0]!.answers).toEqual({ q1: 0, q2: 1 });
    expect(back.attempts[0]!.paper.sections[0]!.questions.map((q) => q.id)).toEqual(["q1", "q2", "q3"]);
  });

  it("reports a full storage instead of failing silently, and writes again once there is room", () => {
    const storage = new QuotaStorage();
    storage.quota = 10;
    const rec = appendEvidence(emptyProgress(), run(1, practice, "practice"), { q1: 0 }, ["q1"]);
    expect(saveProgress(rec, storage)).toBe(false);
    expect(storage.getItem(PROGRESS_KEY)).toBeNull();
    storage.quota = Infinity;
    expect(saveProgress(rec, storage)).toBe(true);
  });
});

describe("evidence and derived states", () => {
  it("appends answered questions in order, from the paper or the index, with rising sequence numbers", () => {
    const extra = choice("elsewhere");
    const rec = appendEvidence(emptyProgress(), run(7, practice, "practice"), { q1: 0, q2: "", q4: 2, elsewhere: 0, unknown: 0 }, [
      "q4", "q2", "q1", "elsewhere", "unknown",
    ], (id) => (id === "elsewhere" ? extra : undefined));
    expect(rec.evidence.map((e) => [e.questionId, e.correct, e.sequence, e.runId, e.mode])).toEqual([
      ["q4", false, 1, 7, "practice"],
      ["q1", true, 2, 7, "practice"],
      ["elsewhere", true, 3, 7, "practice"],
    ]);
    expect(rec.sequence).toBe(3);
    expect(appendEvidence(rec, run(7, practice, "practice"), {}, [])).toBe(rec);
  });

  it("hides practice behind a reset until the next checked answer", () => {
    let rec = appendEvidence(emptyProgress(), run(1, practice, "practice"), { q1: 1 }, ["q1"]);
    expect(isPractised(rec, "q1")).toBe(true);
    rec = resetPractice(rec, ["q1"]);
    expect(isPractised(rec, "q1")).toBe(false);
    expect(rec.evidence).toHaveLength(1);
    rec = appendEvidence(rec, run(2, practice, "practice"), { q1: 0 }, ["q1"]);
    expect(isPractised(rec, "q1")).toBe(true);
    expect(rec.evidence[1]!.sequence).toBeGreaterThan(rec.resetAt.q1!);
  });

  it("tells pending from corrected misses", () => {
    let rec = appendEvidence(emptyProgress(), run(1, mock, "exam"), { q1: 1, q2: 0 }, ["q1", "q2"]);
    expect([isEverMissed(rec, "q1"), isPending(rec, "q1"), isCorrected(rec, "q1")]).toEqual([true, true, false]);
    expect(isEverMissed(rec, "q2")).toBe(false);
    rec = appendEvidence(rec, run(2, practice, "practice"), { q1: 0 }, ["q1"]);
    expect([isPending(rec, "q1"), isCorrected(rec, "q1")]).toEqual([false, true]);
    expect(latestEvidence(rec, "q1")!.runId).toBe(2);
    expect(isPractised(rec, "q2")).toBe(false);
  });
});

describe("a chain of operations on one history", () => {
  // The newest record appends to its answer list in place; every record before it must still read
  // as it did when it was made, whichever of them is read or changed again.
  const answer = (record: ProgressStore, id: string, value: number) => appendEvidence(record, run(50, practice, "practice"), { [id]: value }, [id]);
  const snapshot = (record: ProgressStore) => JSON.stringify(record);

  it("leaves every earlier record reading as it did, read early or late, and branches apart", () => {
    const chain: ProgressStore[] = [answer(emptyProgress(), "q1", 1)];
    const steps: ((r: ProgressStore) => ProgressStore)[] = [
      (r) => answer(r, "q2", 2),
      (r) => setPracticePosition(r, "hotel", "q2"),
      (r) => setPracticeSpeed(r, "hotel", { totalMs: 4000, count: 2 }),
      (r) => toggleFavorite(r, "q2"),
      (r) => answer(r, "q4", 0),
      (r) => markReviewed(r, "q4"),
      (r) => resetPractice(r, ["q1"]),
      (r) => answer(r, "q1", 3),
      (r) => markAbandoned(r, "mock-1"),
      (r) => recordFinishedRun(r, run(51, mock, "exam"), { q1: 0, q2: 1 }, 60, false, 1).record,
      (r) => answer(r, "q2", 0),
    ];
    const seen = [snapshot(chain[0]!)];
    for (const step of steps) {
      chain.push(step(chain.at(-1)!));
      // One record of the chain read in the middle of it.
      if (chain.length === 5) expect(snapshot(chain[2]!)).toBe(seen[2]);
      seen.push(snapshot(chain.at(-1)!));
    }
    expect(chain.at(-1)!.evidence.map((e) => e.sequence)).toEqual([1, 2, 3, 4, 5, 6, 7]);
    chain.forEach((record, i) => expect(snapshot(record), `record ${i}`).toBe(seen[i]));

    // A record before the newest changed again (a held save written later, a second run of a
    // reducer) starts a list of its own; neither branch sees the other's answers.
    const branch = answer(chain[4]!, "q4", 1);
    const main = answer(chain.at(-1)!, "q4", 1);
    expect(branch.evidence.map((e) => [e.questionId, e.value])).toEqual([["q1", 1], ["q2", 2], ["q4", 1]]);
    expect(main.evidence).toHaveLength(8);
    expect(answer(branch, "q1", 0).evidence).toHaveLength(4);
    expect(branch.evidence).toHaveLength(3);
    chain.forEach((record, i) => expect(snapshot(record), `record ${i} after branching`).toBe(seen[i]));
  });
});

describe("finished runs", () => {
  it("records an exam once, puts it first, and marks a second attempt as repeated", () => {
    let rec = markAbandoned(emptyProgress(), "mock-1");
    const first = recordFinishedRun(rec, run(1, mock, "exam", { progress: { flags: ["q2"] } }), { q1: 0, q2: 1 }, 30, false, 100);
    rec = first.record;
    expect(first.attempt).toMatchObject({ id: 1, repeated: false, flags: ["q2"], at: 100, usedSec: 30 });
    expect(rec.abandonedMockIds).toEqual([]);
    expect(rec.evidence).toHaveLength(2);

    const again = recordFinishedRun(rec, run(1, mock, "exam"), { q1: 0, q2: 1 }, 30, false, 200).record;
    expect(again.evidence).toHaveLength(2);
    expect(again.attempts.map((a) => a.id)).toEqual([1]);

    rec = recordFinishedRun(markAbandoned(rec, "mock-1"), run(2, mock, "exam"), { q3: 0 }, 10, true, 300).record;
    expect(rec.attempts.map((a) => [a.id, a.repeated, a.timedOut])).toEqual([[2, true, true], [1, false, false]]);
    expect(rec.abandonedMockIds).toEqual([]);
  });

  it("records in practice only what was not recorded when checked", () => {
    const progress = { checked: ["q1", "q2"], answers: { q1: 0, q2: 1 } };
    const rec = recordFinishedRun(emptyProgress(), run(5, practice, "practice", { progress }), { q1: 0, q2: 2, q4: 1 }, 0, false).record;
    expect(rec.evidence.map((e) => e.questionId)).toEqual(["q2", "q4"]);
  });

  it("keeps the parent of a redo", () => {
    const { attempt } = recordFinishedRun(emptyProgress(), run(9, practice, "practice", { parentId: 4 }), {}, 0, false);
    expect(attempt.parentId).toBe(4);
  });
});

describe("record operations", () => {
  it("toggles favourites and marks reviewed once", () => {
    let rec = toggleFavorite(toggleFavorite(emptyProgress(), "a"), "b");
    expect(rec.favorites).toEqual(["a", "b"]);
    rec = toggleFavorite(rec, "a");
    expect(rec.favorites).toEqual(["b"]);
    rec = markReviewed(markReviewed(rec, "x"), "x");
    expect(rec.reviewed).toEqual(["x"]);
  });

  it("deletes practice records, dropping emptied practice attempts and keeping exam ones", () => {
    let rec = recordFinishedRun(emptyProgress(), run(1, mock, "exam"), { q1: 1 }, 5, false).record;
    rec = recordFinishedRun(rec, run(2, practice, "practice"), { q1: 0 }, 5, false).record;
    rec = recordFinishedRun(rec, run(3, practice, "practice"), { q1: 0, q2: 0 }, 5, false).record;
    rec = deletePracticeRecords(rec, ["q1"]);
    expect(rec.attempts.map((a) => [a.id, a.answers])).toEqual([[3, { q2: 0 }], [1, { q1: 1 }]]);
    expect(rec.evidence.map((e) => [e.questionId, e.mode])).toEqual([["q1", "exam"], ["q2", "practice"]]);
  });

  it("clears a mock paper with its redo attempts and reviewed marks, keeping favourites and practice", () => {
    let rec = recordFinishedRun(emptyProgress(), run(1, mock, "exam"), { q1: 1, q2: 0 }, 5, false).record;
    rec = recordFinishedRun(rec, run(2, mock, "practice", { parentId: 1 }), { q1: 0 }, 5, false).record;
    rec = recordFinishedRun(rec, run(3, practice, "practice"), { q4: 0, q1: 0 }, 5, false).record;
    rec = appendEvidence(rec, run(4, paperOf("other", ["q1"]), "exam"), { q1: 1 }, ["q1"]);
    rec = markReviewed(toggleFavorite(markReviewed(rec, "q1"), "q1"), "q4");
    rec = markAbandoned(rec, "mock-1");
    rec = clearMockPaper(rec, mock);
    expect(rec.attempts.map((a) => a.id)).toEqual([3]);
    // The redo run is gone, but practice evidence stays, its own included.
    expect(rec.evidence.map((e) => [e.questionId, e.runId])).toEqual([["q1", 2], ["q1", 3], ["q4", 3]]);
    expect(rec.reviewed).toEqual(["q4"]);
    expect(rec.favorites).toEqual(["q1"]);
    expect(rec.abandonedMockIds).toEqual([]);
  });
});

describe("run ids", () => {
  it("start after the largest stored attempt or active exam id and only go up", () => {
    const rec: ProgressStore = { ...emptyProgress(), attempts: [{ id: 7 } as AttemptRecord, { id: 3 } as AttemptRecord] };
    expect(largestRunId(rec)).toBe(7);
    expect(largestRunId(rec, 12)).toBe(12);
    const counter = new RunIdCounter(largestRunId(rec, 5));
    expect(counter.next()).toBe(8);
    counter.raise(20);
    counter.raise(4);
    expect(counter.next()).toBe(21);
  });
});
