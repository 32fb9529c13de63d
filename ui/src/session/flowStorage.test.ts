import { afterEach, describe, expect, it, vi } from "vitest";
import type { Paper, Question } from "../bank/types";
import type { ProgressStore } from "../progress/types";
import { STORAGE_QUOTA_BYTES, STORAGE_RESERVE_BYTES, loadProgress, recordFinishedRun, writeProgress } from "../progress/store";
import { paperQuestions } from "../bank/papers";
import { emptyProgress } from "../progress/types";
import { QuotaStorage } from "../testing/quotaStorage";
import { diskHasRoom } from "../progress/diskRoom";
import { onHeldProgressWritten, persistProgress } from "../progress/persist";
import { clearToast } from "../shell/statusToast";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { HELD_EXAMS_KEY, type LiveExam, loadActiveExam, removeActiveExam, removeHeldExams, restoreActiveExam, saveActiveExam, saveHandedInExam, setActiveExamAside, settleStoredExams } from "./activeExam";
import { FlowStorage, type FlowStorageIo } from "./flowStorage";
import { handedInFinish, initialFlow, reduceFlow, type FlowAction, type FlowState, type LiveSession } from "./sessionFlow";

const T0 = 7_000_000;
const question = (id: string): Question => ({ id, type: "choice", text: id, tr: "", options: ["a", "b"], answer: 0 });
const MOCK: Paper = {
  id: "mock-1", groupId: "g", subjectId: "hotel", categoryId: "hotel", title: "第1套", testName: "T", fullName: "T", minutes: 50,
  languages: ["ja"], sections: [{ title: "S", questions: ["m1", "m2"].map(question) }],
};

const MOCK2: Paper = { ...MOCK, id: "mock-2", title: "第2套" };

const pre = (move: "next" | "start"): FlowAction => ({ type: "preExam", move, uiLang: "zh", now: T0, lang: "ja" });
const enterPaper = (paper: Paper): FlowAction[] => [{ type: "start", request: { paper, mode: "exam" }, uiLang: "zh", now: T0 }, pre("next"), pre("next"), pre("next"), pre("start")];
const enterMock = enterPaper(MOCK);
const finish = (answers: Record<string, number>): FlowAction => ({ type: "finish", answers, usedSec: 60, timedOut: false, now: T0 + 60_000 });

/** The flow's storage wired as the page wires it, over `storage`. */
function flowIo(storage: Storage, write?: (record: ProgressStore, storage: Storage, handIn: boolean) => { ok: boolean; removed?: ProgressStore }): FlowStorageIo<LiveSession> {
  return {
    writeProgress: (record, handIn) => (write ? write(record, storage, handIn) : writeProgress(record, storage, { useReserve: handIn })),
    saveActiveExam: (live) => saveActiveExam(live, storage),
    saveHandedInExam: (live, result) => saveHandedInExam(live, result, storage),
    removeActiveExam: () => removeActiveExam(storage),
    setActiveExamAside: () => setActiveExamAside(storage),
    removeHeldExams: () => removeHeldExams(storage),
  };
}

/** The flow over real stored records; `write` is how the progress record is written (the store directly by default). */
function harness(write?: (record: ProgressStore, storage: Storage, handIn: boolean) => { ok: boolean; removed?: ProgressStore }, storage = new QuotaStorage()) {
  let state: FlowState = initialFlow(emptyProgress(), 0);
  const sync = new FlowStorage<LiveSession>(flowIo(storage, write), state.progress);
  const run = (...actions: FlowAction[]) => {
    let held = false;
    for (const action of actions) {
      state = reduceFlow(state, action);
      held = sync.sync(state.progress, state.live).examHeld || held;
    }
    return held;
  };
  /** Closes the app and starts it again: what a new page finds. */
  const restart = () => {
    const progress = loadProgress(storage);
    settleStoredExams(progress, storage);
    return { progress, exam: loadActiveExam(T0, storage) };
  };
  return { storage, sync, run, restart, state: () => state };
}

describe("submitting an exam", () => {
  it.each([
    ["with room in the store", Infinity, true, false],
    ["when the store is full", 0, false, true],
  ])("%s keeps the result or the paused exam, never neither", (_name, quotaAtSubmit, resultStored, pausedKept) => {
    const h = harness();
    h.run(...enterMock);
    h.run({ type: "progress", progress: { ...h.state().live!.progress, answers: { m1: 0, m2: 1 } } });
    expect(loadActiveExam(T0, h.storage)?.progress).toMatchObject({ answers: { m1: 0, m2: 1 } });

    // Whatever else is stored stays; only what the submission adds must fit.
    if (quotaAtSubmit === 0) h.storage.fill();
    const held = h.run({ type: "finish", answers: { m1: 0, m2: 1 }, usedSec: 60, timedOut: false, now: T0 + 60_000 });
    expect(held).toBe(pausedKept);
    expect(h.state().phase).toBe("summary");

    // After a restart: the stored result, or the exam to resume with its answers.
    expect(loadProgress(h.storage).attempts.length).toBe(resultStored ? 1 : 0);
    expect(loadActiveExam(T0, h.storage)?.progress.answers ?? null).toEqual(pausedKept ? { m1: 0, m2: 1 } : null);
  });

  it("writes the held result with the first change that fits and then drops the paused form", () => {
    const h = harness();
    h.run(...enterMock);
    h.storage.fill();
    expect(h.run({ type: "finish", answers: { m1: 0 }, usedSec: 60, timedOut: false, now: T0 })).toBe(true);
    // Still full: nothing is written and the paused form stays.
    h.run({ type: "toggleFavorite", id: "m1" });
    expect(loadActiveExam(T0, h.storage)).toBeDefined();
    h.storage.quota = Infinity;
    h.run({ type: "toggleFavorite", id: "m2" });
    expect(loadProgress(h.storage)).toMatchObject({ favorites: ["m1", "m2"], attempts: [{ id: 1 }] });
    expect(loadActiveExam(T0, h.storage)).toBeUndefined();
  });

  it("removes an abandoned exam at once, full store or not", () => {
    const h = harness();
    h.run(...enterMock);
    h.storage.quota = 0;
    expect(h.run({ type: "abandon" })).toBe(false);
    expect(loadActiveExam(T0, h.storage)).toBeUndefined();
  });
});

describe("an exam restored before the first save", () => {
  it.each([
    ["with room in the store", Infinity, false],
    ["when the store is full", 0, true],
  ])("finished %s, its stored form goes once its result is written", (_name, quota, pausedKept) => {
    const h = harness();
    h.run(...enterMock);
    // A new page restores the stored exam into its first state, before anything is synced.
    const { progress, exam } = h.restart();
    const restored = restoreActiveExam(exam!, [MOCK], T0);
    let state = reduceFlow(initialFlow(progress, exam!.id), { type: "restore", live: restored! });
    const sync = new FlowStorage<LiveSession>(flowIo(h.storage), state.progress, state.live);
    h.storage.quota = quota;
    if (quota === 0) h.storage.fill();
    state = reduceFlow(state, { type: "finish", answers: { m1: 0 }, usedSec: 3000, timedOut: true, now: T0 + 3_600_000 });
    expect(state.live).toBeUndefined();
    expect(sync.sync(state.progress, state.live).examHeld).toBe(pausedKept);
    expect(loadProgress(h.storage).attempts.length).toBe(pausedKept ? 0 : 1);
    expect(loadActiveExam(T0, h.storage) !== undefined).toBe(pausedKept);
  });
});

describe("a held result", () => {
  afterEach(() => {
    onHeldProgressWritten(undefined);
    removeFakeShell();
    clearToast();
  });

  it("drops the paused exam when the disk's re-check writes the held record", async () => {
    let freeBytes = 0;
    installFakeShell({ get_storage_space: () => ({ freeBytes }) });
    const h = harness((record, storage, handIn) => persistProgress(record, "en", storage, { handIn }));
    onHeldProgressWritten((record) => h.sync.confirmWritten(record));
    h.run(...enterMock);
    // A save reports the disk low: later saves are held.
    h.run({ type: "toggleFavorite", id: "m1" });
    await vi.waitFor(() => expect(diskHasRoom()).toBe(false));
    expect(h.run(finish({ m1: 0 }))).toBe(true);
    expect(loadActiveExam(T0, h.storage)).toBeDefined();

    // Room returns; the check the refused save asked for writes the record by itself.
    freeBytes = 1e12;
    h.run({ type: "toggleFavorite", id: "m1" });
    await vi.waitFor(() => expect(loadProgress(h.storage).attempts.map((a) => a.id)).toEqual([1]));
    expect(loadActiveExam(T0, h.storage)).toBeUndefined();
    expect(h.restart()).toMatchObject({ progress: { attempts: [{ id: 1 }] }, exam: undefined });
  });

  it.each([
    ["the store is full", 0],
    ["only the exam's copy fits", 1],
  ])("survives a new mock started while %s", (_name, spare) => {
    const h = harness();
    h.run(...enterMock);
    h.run({ type: "progress", progress: { ...h.state().live!.progress, answers: { m1: 0, m2: 1 } } });
    h.storage.fill();
    expect(h.run(finish({ m1: 0, m2: 1 }))).toBe(true);
    // Room to set the copy aside, once it carries the result (a little larger than the paused copy of two answers).
    if (spare) h.storage.quota += h.storage.getItem("zorvik_pilot_active_exam_v1")!.length + HELD_EXAMS_KEY.length + 200;
    h.run({ type: "goHome" }, ...enterPaper(MOCK2));
    expect(h.state().live?.paper.id).toBe("mock-2");

    // Closed now: the held exam comes back to be resumed, the new one is either kept or never stored.
    const copy = new QuotaStorage();
    for (const [k, v] of h.storage.data) copy.data.set(k, v);
    settleStoredExams(loadProgress(copy), copy);
    const kept = [loadActiveExam(T0, copy), ...((JSON.parse(copy.getItem(HELD_EXAMS_KEY) ?? "[]") as { id: number }[]))];
    expect(kept.map((e) => e?.id).sort()).toEqual(spare ? [1, 2] : [1]);

    // With room the result is written, the copy kept aside goes and the new exam is stored.
    h.storage.quota = Infinity;
    h.run({ type: "toggleFavorite", id: "m1" });
    expect(loadProgress(h.storage).attempts.map((a) => a.id)).toEqual([1]);
    expect(h.storage.getItem(HELD_EXAMS_KEY)).toBeNull();
    expect(h.restart().exam).toMatchObject({ id: 2, paperId: "mock-2" });
  });

  it("is not submitted again from a paused copy left beside it", () => {
    const h = harness();
    h.run(...enterMock);
    h.run(finish({ m1: 0 }));
    const attempt = loadProgress(h.storage).attempts[0]!;
    // The paused copy of the same exam, left beside its result by an older build or a backup.
    const copy: LiveExam = {
      mode: "exam", id: 1, paper: MOCK, lang: "ja", volume: 1, deadline: T0, phase: "answer",
      progress: { sec: 0, qi: 0, answers: { m1: 1 }, flags: [], played: [], checked: [], startedAt: T0, sectionStartedAt: T0, previousSectionMs: 0, sectionExpired: false, zoom: 1 },
    };
    saveActiveExam(copy, h.storage);
    expect(h.restart().exam).toBeUndefined();

    // A second finish of the same id, whatever brought it back, keeps the stored figures.
    h.run({ type: "restorePaused", live: copy });
    h.run({ type: "finish", answers: { m1: 1 }, usedSec: 3000, timedOut: true, now: T0 + 9e6 });
    expect(h.state().result).toEqual(h.state().progress.attempts[0]);
    expect(loadProgress(h.storage).attempts).toEqual([attempt]);
  });
});


describe("a mock handed in at the edge of the store", () => {
  const T1 = 1_765_000_000_000;
  const big = (id: string, title: string, count = 250): Paper => ({
    ...MOCK, id, title, minutes: 60, sections: [{ title: "S", questions: Array.from({ length: count }, (_, i) => question(`${id}-q${i}`)) }],
  });
  const EXAM = big("zv-hotel-mock-31", "第31套");
  const old = (n: number) => big(`zv-hotel-mock-${n}`, `第${n}套`);

  /** 30 finished mocks of 250, stored; `left` bytes free below the room kept for exams, or of the whole quota. */
  function storeWith(left: number, below: "reserve" | "quota"): QuotaStorage {
    const storage = new QuotaStorage();
    storage.quota = STORAGE_QUOTA_BYTES;
    let record = emptyProgress();
    for (let n = 1; n <= 30; n++) {
      const answers = Object.fromEntries(paperQuestions(old(n)).map((q, i) => [q.id, i % 2]));
      record = recordFinishedRun(record, { id: n, paper: old(n), mode: "exam", lang: "ja" }, answers, 1800, false, T1 + n).record;
    }
    expect(writeProgress(record, storage).ok).toBe(true);
    const line = below === "reserve" ? STORAGE_QUOTA_BYTES - STORAGE_RESERVE_BYTES : STORAGE_QUOTA_BYTES;
    storage.setItem("zorvik_user_prefs_v1", "p".repeat(line - storage.used() - left - "zorvik_user_prefs_v1".length));
    return storage;
  }

  /** A page started on `storage`, as SessionFlow starts one: the stored exam restored, a handed-in one finished. */
  function page(storage: QuotaStorage, now = T1) {
    const progress = loadProgress(storage);
    settleStoredExams(progress, storage);
    const exam = loadActiveExam(now, storage);
    let state = initialFlow(progress, Math.max(30, exam?.id ?? 0));
    const restored = exam && restoreActiveExam(exam, [EXAM], now);
    if (restored) state = reduceFlow(state, { type: "restore", live: restored });
    const sync = new FlowStorage<LiveSession>(flowIo(storage), state.progress, state.live);
    const told: string[] = [];
    const run = (...actions: FlowAction[]) => {
      for (const action of actions) {
        state = reduceFlow(state, action);
        const synced = sync.sync(state.progress, state.live);
        if (synced.examHeld) told.push("result held");
        if (synced.examCopy) told.push(`copy ${synced.examCopy}`);
        const finish = handedInFinish(state.live);
        if (finish) run(finish);
      }
    };
    const finish = handedInFinish(state.live);
    if (finish) run(finish);
    return { run, state: () => state, sync, told };
  }

  /** The exam taken: every question answered, one report each, then handed in after 2,400 s. */
  function takeExam(p: ReturnType<typeof page>) {
    p.run({ type: "start", request: { paper: EXAM, mode: "exam" }, uiLang: "zh", now: T1 }, ...[pre("next"), pre("next"), pre("next"), pre("start")].map((a) => ({ ...a, now: T1 })));
    const answers: Record<string, number> = {};
    for (const q of paperQuestions(EXAM)) {
      answers[q.id] = 1;
      p.run({ type: "progress", progress: { ...p.state().live!.progress, answers: { ...answers } } });
    }
    p.run({ type: "finish", answers, usedSec: 2400, timedOut: false, now: T1 + 2_400_000 });
  }

  const realResult = { id: 31, usedSec: 2400, timedOut: false, at: T1 + 2_400_000 };
  const expectRealResult = (progress: ProgressStore) => {
    const attempt = progress.attempts.find((a) => a.id === 31);
    expect(attempt).toMatchObject(realResult);
    expect(Object.keys(attempt!.answers)).toHaveLength(250);
  };

  it("with only the room kept for exams left, the copy follows every answer and the result is stored", () => {
    const storage = storeWith(3000, "reserve");
    const p = page(storage);
    // Practice is refused now, as the learner was warned.
    expect(writeProgress({ ...p.state().progress, favorites: ["x".repeat(4000)] }, storage).ok).toBe(false);
    let copied = 0;
    const save = storage.setItem.bind(storage);
    storage.setItem = (k, v) => {
      save(k, v);
      if (k === "zorvik_pilot_active_exam_v1") copied = Object.keys((JSON.parse(v) as { progress: { answers: object } }).progress.answers).length;
    };
    takeExam(p);
    expect(copied).toBe(250);
    expect(p.told).toEqual([]);
    const after = page(storage, T1 + 9e6);
    expectRealResult(after.state().progress);
    expect(loadActiveExam(T1, storage)).toBeUndefined();
  });

  it("with the store full to its last bytes, tells it in the exam and keeps the real result through clears, restarts and the end of its time", () => {
    const storage = storeWith(3000, "quota");
    const p = page(storage);
    takeExam(p);
    expect(p.told).toEqual(["copy refused", "result held"]);
    expect(p.state().result).toMatchObject(realResult);
    /** Closed now and started again after the exam's time: the result as handed in, never a timeout. */
    const restartLater = () => {
      const copy = new QuotaStorage();
      copy.quota = storage.quota;
      for (const [k, v] of storage.data) copy.data.set(k, v);
      expectRealResult(page(copy, T1 + 9e6).state().progress);
    };
    restartLater();
    // The clears the learner is asked for: each reaches the store at once, and the result is
    // stored as soon as they made room for it.
    for (let n = 1; n <= 6 && p.sync.holdsResult(); n++) {
      p.run({ type: "clearMockPaper", paper: old(n) });
      expect(p.sync.storedRecord().attempts.some((a) => a.paper.id === old(n).id), `clear ${n}`).toBe(false);
      restartLater();
    }
    expect(p.sync.holdsResult()).toBe(false);
    expectRealResult(loadProgress(storage));
    expect(loadActiveExam(T1, storage)).toBeUndefined();
  });
});
