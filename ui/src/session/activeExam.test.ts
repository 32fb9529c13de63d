import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Paper, Question } from "../bank/types";
import {
  ACTIVE_EXAM_KEY,
  activeExamRemainingMs,
  clockText,
  loadActiveExam,
  restoreActiveExam,
  saveActiveExam,
  watchActiveExamOnHome,
  type LiveExam,
} from "./activeExam";
import { emptySessionProgress } from "./types";

const MIN = 60_000;
const T0 = Date.UTC(2026, 11, 16, 9, 0, 0);
const q = (id: string): Question => ({ id, type: "choice", text: "", tr: "", options: ["a", "b"], answer: 0 });

function paper(sectionMinutes: (number | undefined)[], minutes = 50): Paper {
  return {
    id: "zv-hotel-mock-01", groupId: "ssw1-lodging", subjectId: "hotel", categoryId: "hotel", title: "第1套", testName: "", fullName: "",
    minutes, languages: ["ja"],
    sections: sectionMinutes.map((m, i) => ({ title: `s${i}`, ...(m !== undefined ? { minutes: m } : {}), questions: [q(`a${i}`), q(`b${i}`)] })),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

function store(record: unknown) {
  localStorage.setItem(ACTIVE_EXAM_KEY, typeof record === "string" ? record : JSON.stringify(record));
}
const base = { id: 7, paperId: "zv-hotel-mock-01", categoryId: "hotel", lang: "ja", volume: 0.5, deadline: T0 + 10 * MIN, phase: "sound", progress: {} };

describe("loading", () => {
  it.each([
    ["text that is not JSON", "{"],
    ["an id that is no number", { ...base, id: "7" }],
    ["a paper id that is no text", { ...base, paperId: 3 }],
    ["an unknown phase", { ...base, phase: "summary" }],
    ["missing progress", { ...base, progress: undefined }],
    ["progress that is a list", { ...base, progress: [] }],
  ])("removes a record with %s", (_n, record) => {
    store(record);
    expect(loadActiveExam()).toBeUndefined();
    expect(localStorage.getItem(ACTIVE_EXAM_KEY)).toBeNull();
  });

  it("completes missing fields", () => {
    store({ id: 7, paperId: "zv-hotel-mock-01", phase: "rules", progress: {}, volume: 1.5, deadline: "soon" });
    expect(loadActiveExam()).toEqual({
      id: 7, paperId: "zv-hotel-mock-01", categoryId: "hotel", lang: "ja", volume: 0.8, deadline: T0, phase: "rules", progress: {},
    });
  });

  it("writes live mock exams only, keys in order", () => {
    const session = { mode: "exam" as const, id: 3, paper: paper([30, 20]), lang: "ja", volume: 0.8, deadline: T0, phase: "rules", progress: emptySessionProgress(T0) };
    saveActiveExam(session);
    expect(Object.keys(JSON.parse(localStorage.getItem(ACTIVE_EXAM_KEY)!))).toEqual(["id", "paperId", "categoryId", "lang", "volume", "deadline", "phase", "progress"]);
    saveActiveExam({ ...session, mode: "practice" });
    expect(localStorage.getItem(ACTIVE_EXAM_KEY)).toBeNull();
  });
});

describe("restoring", () => {
  it("gives nothing without the paper", () => {
    expect(restoreActiveExam(loadRecord(base), [])).toBeUndefined();
  });

  it("limits positions and fills progress defaults", () => {
    const live = restoreActiveExam(loadRecord({ ...base, progress: { sec: 9, qi: -4, answers: { a0: 1, bad: {} }, flags: "x", sectionExpired: "yes" } }), [paper([30, 20])])!;
    expect(live.progress).toEqual({
      sec: 1, qi: 0, answers: { a0: 1 }, flags: [], played: [], checked: [], startedAt: T0, sectionStartedAt: T0,
      previousSectionMs: 0, sectionExpired: true, zoom: 1,
    });
    expect(live).toMatchObject({ volume: 0.5, phase: "sound", lang: "ja", mode: "exam", id: 7 });
  });

  it("takes an exam left on the sound check 20 minutes ago as begun when preparation ended", () => {
    store({ ...base, deadline: T0 + 10 * MIN });
    vi.setSystemTime(T0 + 20 * MIN);
    const live = restoreActiveExam(loadActiveExam()!, [paper([30, 20])])!;
    expect(live.phase).toBe("answer");
    expect(live.progress.startedAt).toBe(T0 + 10 * MIN);
    expect(live.progress.sectionStartedAt).toBe(T0 + 10 * MIN);
  });

  it("falls back to Japanese for a language the exam is not offered in", () => {
    expect(restoreActiveExam(loadRecord({ ...base, lang: "en" }), [paper([30, 20])])!.lang).toBe("ja");
  });
});

function loadRecord(record: unknown) {
  store(record);
  return loadActiveExam()!;
}

describe("remaining time", () => {
  const live = (p: Paper, phase: LiveExam["phase"], progress: Partial<LiveExam["progress"]> = {}): LiveExam => ({
    mode: "exam", id: 1, paper: p, lang: "ja", volume: 0.8, deadline: T0 + 10 * MIN, phase, progress: { ...emptySessionProgress(T0), ...progress },
  });

  it.each([
    ["preparation counts to the deadline", live(paper([30, 20]), "sound"), T0 + 4 * MIN, 6 * MIN],
    ["whole-test timing counts from the start", live(paper([30, undefined], 50), "answer"), T0 + 5 * MIN, 45 * MIN],
    ["section timing counts this and later sections", live(paper([30, 20]), "answer", { sec: 0 }), T0 + 5 * MIN, 45 * MIN],
    ["section timing in the last section", live(paper([30, 20]), "answer", { sec: 1, sectionStartedAt: T0 + 30 * MIN }), T0 + 40 * MIN, 10 * MIN],
    ["never below zero", live(paper([30, 20]), "answer"), T0 + 99 * MIN, 0],
  ])("%s", (_n, session, now, want) => {
    expect(activeExamRemainingMs(session, now)).toBe(want);
  });

  it("shows whole seconds rounded up", () => {
    expect(clockText(45 * MIN + 6_001)).toBe("00:45:07");
    expect(clockText(3 * 3600_000)).toBe("03:00:00");
    expect(clockText(-5)).toBe("00:00:00");
  });
});

describe("home-screen check", () => {
  it("begins an exam whose preparation ran out, then submits it exactly once when its time is over", () => {
    let session: LiveExam | undefined = restoreActiveExam(loadRecord({ ...base, phase: "rules" }), [paper([30, 20])]);
    const began = vi.fn((s: LiveExam) => (session = s));
    const timedOut = vi.fn(() => (session = undefined));
    const tick = vi.fn();
    const stop = watchActiveExamOnHome({ current: () => session, began, timedOut, tick });
    expect(began).not.toHaveBeenCalled();
    expect(tick).toHaveBeenCalledTimes(1);

    vi.advanceTimersByTime(10 * MIN);
    expect(began).toHaveBeenCalledTimes(1);
    expect(session!.phase).toBe("answer");
    expect(session!.progress.startedAt).toBe(T0 + 10 * MIN);

    vi.advanceTimersByTime(50 * MIN - 1000);
    expect(timedOut).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(timedOut).toHaveBeenCalledTimes(1);
    expect(timedOut).toHaveBeenCalledWith(expect.objectContaining({ phase: "answer" }), 50 * 60);
    vi.advanceTimersByTime(10_000);
    expect(timedOut).toHaveBeenCalledTimes(1);
    stop();
  });

  it("submits an exam found over time at once, without waiting a second", () => {
    store({ ...base, phase: "answer", progress: { startedAt: T0 - 2 * 3600_000, sectionStartedAt: T0 - 2 * 3600_000 } });
    const session = restoreActiveExam(loadActiveExam()!, [paper([30, undefined], 50)]);
    const timedOut = vi.fn();
    const stop = watchActiveExamOnHome({ current: () => session, began: vi.fn(), timedOut, tick: vi.fn() });
    expect(timedOut).toHaveBeenCalledWith(expect.anything(), 50 * 60);
    vi.advanceTimersByTime(5000);
    expect(timedOut).toHaveBeenCalledTimes(1);
    stop();
  });
});
