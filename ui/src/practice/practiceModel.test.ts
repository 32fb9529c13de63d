import { describe, expect, it } from "vitest";
import type { PoolEntry } from "../bank/loader";
import { paperQuestions } from "../bank/papers";
import type { Paper, Question } from "../bank/types";
import { emptyProgress, type EvidenceRecord, type ProgressStore } from "../progress/types";
import {
  attemptCards,
  documentCounts,
  documentSummary,
  deleteCandidates,
  resetCandidates,
  savedCounts,
  savedList,
  savedStart,
  scopeQuestionIds,
  scopeSummary,
  sequentialStart,
  sequentialStartId,
  subPaperOf,
  topicCards,
  topicStart,
} from "./practiceModel";

const q = (id: string, jaTopic?: string): Question => {
  const question: Question = { id, type: "choice", text: id, tr: "", options: ["a", "b"], answer: 0 };
  if (jaTopic) question.japaneseTopicPath = ["宿泊", "業務", jaTopic];
  return question;
};

function paper(id: string, sections: [string, string[]][]): Paper {
  return {
    id, groupId: "ssw1-lodging", subjectId: "hotel", categoryId: "hotel", title: id, testName: id, fullName: id,
    minutes: 0, languages: ["ja"], sections: sections.map(([title, ids]) => ({ title, titleJa: `${title}JA`, questions: ids.map((x) => q(x, `${title}JA`)) })),
  };
}

const PRACTICE = paper("hotel-practice", [
  ["前台", ["p1", "p2", "p3"]],
  ["安全", ["p4", "p5"]],
]);
const MOCK = paper("hotel-mock-1", [["S", ["m1", "p2"]]]);

/** A record built from evidence lines: [question, correct, mode]. */
function recordOf(lines: [string, boolean, ("practice" | "exam")?][], extra: Partial<ProgressStore> = {}): ProgressStore {
  const evidence: EvidenceRecord[] = lines.map(([questionId, correct, mode], i) => ({
    questionId, value: correct ? 0 : 1, correct, mode: mode ?? "practice", runId: mode === "exam" ? 9 : 1, sequence: i + 1,
  }));
  return { ...emptyProgress(), evidence, sequence: evidence.length, ...extra };
}

const ids = (p: Paper) => paperQuestions(p).map((x) => x.id);

describe("sequential start", () => {
  const all = ["p1", "p2", "p3", "p4", "p5"];
  it.each([
    { name: "no position: first unpractised", done: ["p1"], pos: undefined, want: "p2" },
    { name: "position unpractised: stays there", done: ["p1"], pos: "p3", want: "p3" },
    { name: "position practised: next open after it", done: ["p3"], pos: "p3", want: "p4" },
    { name: "only practised after it: first open before it", done: ["p3", "p4", "p5"], pos: "p4", want: "p1" },
    { name: "everything practised: the position itself", done: all, pos: "p4", want: "p4" },
    { name: "everything practised, no position: the first", done: all, pos: undefined, want: "p1" },
    { name: "position outside the candidates is ignored", done: ["p1"], pos: "m1", want: "p2" },
  ])("$name", ({ done, pos, want }) => {
    const record = recordOf(done.map((id) => [id, true]));
    expect(sequentialStartId(record, all, pos)).toBe(want);
  });

  it("runs the whole paper under the main scope, or the open questions alone", () => {
    const record = recordOf([["p1", true], ["p4", false]], { lastPracticePos: { hotel: "p1" } });
    const whole = sequentialStart(record, PRACTICE, false, "zh")!;
    expect(whole).toMatchObject({ scope: "hotel·main", initialQuestionId: "p2", paper: { title: "宿泊业", testName: "宿泊业 · 按顺序练" } });
    expect(ids(whole.paper)).toEqual(ids(PRACTICE));
    const open = sequentialStart(record, PRACTICE, true, "zh")!;
    expect(open.scope).toBe("hotel·按顺序练（仅未作答）·1");
    expect(ids(open.paper)).toEqual(["p2", "p3", "p5"]);
  });

  it("offers nothing with the switch on when every question is practised", () => {
    const record = recordOf(ids(PRACTICE).map((id) => [id, true]));
    expect(sequentialStart(record, PRACTICE, true, "zh")).toBeUndefined();
    expect(topicCards(record, PRACTICE, true, "zh").map((c) => topicStart(PRACTICE, c, true, "zh"))).toEqual([undefined, undefined]);
  });

  it("counts a reset question as unpractised again and sees saved questions as progress", () => {
    const reset = { ...recordOf([["p1", true]]), resetAt: { p1: 1 } };
    expect(scopeSummary(reset, PRACTICE)).toMatchObject({ total: 5, unpractised: 5, hasProgress: false });
    expect(scopeSummary({ ...reset, favorites: ["p5"] }, PRACTICE).hasProgress).toBe(true);
  });
});

describe("topics", () => {
  it("names topics by section in Chinese and by the section's Japanese topic otherwise", () => {
    expect(topicCards(emptyProgress(), PRACTICE, false, "zh").map((c) => c.title)).toEqual(["前台", "安全"]);
    expect(topicCards(emptyProgress(), PRACTICE, false, "en").map((c) => c.title)).toEqual(["前台JA", "安全JA"]);
  });

  it("prefers the localised path of the first question whose accepted entry has one", () => {
    const localized = new Map([
      ["p2", { path: ["Lodging", "Work", "Front desk", "Check-in"] }],
      ["p3", { path: ["Ignored", "x", "y"] }],
      ["p5", { path: ["Safety"] }],
    ]);
    expect(topicCards(emptyProgress(), PRACTICE, false, "zh", localized).map((c) => c.title)).toEqual(["Front desk", "Safety"]);
  });

  it("starts the open questions of a topic under a scope naming the switch", () => {
    const record = recordOf([["p1", false]]);
    const card = topicCards(record, PRACTICE, true, "zh")[0]!;
    expect([card.practised, card.total]).toEqual([1, 3]);
    const start = topicStart(PRACTICE, card, true, "zh")!;
    expect(start.scope).toBe("hotel·前台·1");
    expect(ids(start.paper)).toEqual(["p2", "p3"]);
    expect(start.paper.sections).toHaveLength(1);
  });
});

describe("saved and missed lists", () => {
  const entry = (question: Question, topic: string, p: Paper): PoolEntry => ({ question, topic, paper: p });
  const entries = [
    ...PRACTICE.sections.flatMap((s) => s.questions.map((x) => entry(x, s.title, PRACTICE))),
    entry(MOCK.sections[0]!.questions[0]!, "S", MOCK),
  ];

  it("sorts missed questions into pending and corrected by their latest evidence, any mode", () => {
    const record = recordOf([["p1", false], ["p1", true], ["p2", false], ["m1", true, "exam"], ["m1", false, "exam"]], { favorites: ["p4", "m1"] });
    expect(savedCounts(record, entries)).toEqual({ favorites: 2, pending: 2, corrected: 1 });
    expect(savedList(record, entries, "pending", "").map((e) => e.question.id)).toEqual(["p2", "m1"]);
    expect(savedList(record, entries, "pending", "前台").map((e) => e.question.id)).toEqual(["p2"]);
  });

  it("practises only the listed questions that stand in the practice paper", () => {
    const record = recordOf([], { favorites: ["m1", "p5", "p1"] });
    const start = savedStart(PRACTICE, savedList(record, entries, "favorites", ""), "favorites", "zh")!;
    expect(ids(start.paper)).toEqual(["p1", "p5"]);
    expect(start).toMatchObject({ scope: "hotel·saved·favorites", paper: { title: "收藏专项练习", fullName: "收藏专项练习" } });
    expect(savedStart(PRACTICE, [entries[5]!], "favorites", "zh")).toBeUndefined();
  });
});

describe("finished mocks", () => {
  it("shows the newest exam attempt of each paper and ignores practice redos", () => {
    const attempt = (id: number, at: number, mode: "exam" | "practice") => ({ id, paper: MOCK, mode, lang: "ja", answers: {}, flags: [], at, usedSec: 1, timedOut: false, repeated: false });
    const record = { ...emptyProgress(), attempts: [attempt(3, 300, "practice"), attempt(2, 200, "exam"), attempt(1, 100, "exam")], abandonedMockIds: ["other"] };
    const other = paper("other", [["S", ["x"]]]);
    const cards = attemptCards(record, [MOCK, other]);
    expect(cards.map((c) => [c.latest?.id, c.abandoned])).toEqual([[2, false], [undefined, true]]);
  });
});

describe("manage", () => {
  it.each([
    { kind: "all" as const, want: ["p1", "p2", "p3"] },
    { kind: "wrong" as const, want: ["p2"] },
    { kind: "saved" as const, want: ["p3"] },
  ])("reset $kind picks practised questions of the scope", ({ kind, want }) => {
    const record = recordOf([["p1", true], ["p2", false], ["p3", false], ["p3", true], ["p4", false]], { favorites: ["p3", "p5"] });
    expect(resetCandidates(record, scopeQuestionIds(PRACTICE, 0), kind)).toEqual(want);
  });

  it("cannot reset a scope with nothing practised", () => {
    expect(resetCandidates(emptyProgress(), scopeQuestionIds(PRACTICE, -1), "all")).toEqual([]);
  });

  it("counts a question whose latest answer is a wrong mock answer among the wrong deletes", () => {
    const record = recordOf([["p2", true], ["p2", true], ["p2", false, "exam"], ["p1", true], ["p1", false]]);
    expect(deleteCandidates(record, scopeQuestionIds(PRACTICE, 0), "wrong")).toEqual({ ids: ["p2", "p1"], records: 4 });
    expect(deleteCandidates(record, scopeQuestionIds(PRACTICE, 1), "all")).toEqual({ ids: [], records: 0 });
  });

  it("keeps sections in order and drops emptied ones in a sub-paper", () => {
    const sub = subPaperOf(PRACTICE, ["p5", "p2"], "T", "en");
    expect(sub.sections.map((s) => [s.title, s.questions.map((x) => x.id)])).toEqual([["前台", ["p2"]], ["安全", ["p5"]]]);
  });
});

describe("study documents", () => {
  it("counts language variants of one work once and sums the audio tracks", () => {
    const docs = [{ groupId: "hotel" }, { groupId: "hotel" }, { groupId: "glossary", trackCount: 0 }, { groupId: "listening", trackCount: 12 }, { groupId: "listening2", trackCount: 3 }];
    expect(documentCounts(docs)).toEqual({ books: 2, tracks: 15 });
  });

  it.each([
    { books: 2, tracks: 15, want: "2 本配套教材 · 15 段听力材料" },
    { books: 0, tracks: 4, want: "4 段听力材料" },
    { books: 3, tracks: 0, want: "3 本配套教材" },
  ])("summarises $books books and $tracks tracks", ({ books, tracks, want }) => {
    expect(documentSummary("{books} 本配套教材 · {tracks} 段听力材料", { books, tracks })).toBe(want);
  });
});
