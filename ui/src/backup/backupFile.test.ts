import { describe, expect, it } from "vitest";
import { pickFailureText } from "./backupIo";
import { defaultUserPrefs, type UserPrefs } from "../prefs/userPrefs";
import { emptyProgress, type AttemptRecord, type EvidenceRecord, type ProgressStore } from "../progress/types";
import {
  backupFileName,
  buildBackup,
  cleanProgress,
  cleanSettings,
  mergeProgress,
  mergeSettings,
  parseBackup,
  serializeBackup,
  settingsSummaryParts,
  touchedCategories,
} from "./backupFile";

function attempt(id: number, at: number, paperId: string, mode: "exam" | "practice" = "exam"): AttemptRecord {
  return {
    id,
    at,
    mode,
    paper: { id: paperId, categoryId: "crop" } as AttemptRecord["paper"],
    lang: "ja",
    answers: {},
    flags: [],
    usedSec: 60,
    timedOut: false,
    repeated: false,
  };
}

function evidence(questionId: string, runId: number, sequence: number, value: number | string = 0): EvidenceRecord {
  return { questionId, runId, sequence, value, correct: true, mode: "practice" };
}

function progress(patch: Partial<ProgressStore>): ProgressStore {
  return { ...emptyProgress(), ...patch };
}

describe("backup file frame", () => {
  it("names the file after the local date of the export", () => {
    expect(backupFileName(new Date(2026, 2, 5, 23, 59).getTime())).toBe("zorvik-backup-2026-03-05.json");
    expect(backupFileName(new Date(2027, 11, 31, 0, 0).getTime())).toBe("zorvik-backup-2027-12-31.json");
  });

  it("writes the keys in order with a two-space indent and reads its own output back", () => {
    const prefs: UserPrefs = { ...defaultUserPrefs(), completedWizard: true, candidateName: " Lin ", targetExamIds: ["crop", " crop", ""] };
    const backup = buildBackup(progress({ favorites: ["q1"], sequence: 3 }), null, prefs, 1_700_000_000_000);
    const text = serializeBackup(backup);
    expect(Object.keys(JSON.parse(text))).toEqual(["format", "version", "exportedAt", "progress", "activeExam", "settings"]);
    expect(text.split("\n")[1]).toBe('  "format": "zorvik-backup",');
    expect(backup.settings).not.toHaveProperty("completedWizard");
    expect(backup.settings).toMatchObject({ candidateName: "Lin", targetExamIds: ["crop"] });
    const check = parseBackup(text);
    expect(check.ok && check.preview.data).toEqual(backup);
  });

  it.each([
    ["not JSON", "{oops", "json_parse"],
    ["an array", "[]", "invalid_format"],
    ["a foreign format", JSON.stringify({ format: "other", version: 1, progress: {} }), "invalid_format"],
    ["version 2", JSON.stringify({ format: "zorvik-backup", version: 2, progress: {} }), "invalid_format"],
    ["no progress", JSON.stringify({ format: "zorvik-backup", version: 1 }), "missing_progress"],
    ["a progress list", JSON.stringify({ format: "zorvik-backup", version: 1, progress: [] }), "missing_progress"],
  ])("refuses %s", (_name, text, error) => {
    expect(parseBackup(text)).toEqual({ ok: false, error });
  });

  it("previews the counts and cleans the containers", () => {
    const text = JSON.stringify({
      format: "zorvik-backup",
      version: 1,
      progress: {
        attempts: [attempt(1, 10, "p1"), attempt(2, 20, "p2", "practice"), attempt(3, 30, "p3")],
        evidence: [evidence("q1", 1, 1), evidence("q2", 1, 2)],
        favorites: ["q1"],
        reviewed: "q9",
        resetAt: [],
        abandonedMockIds: ["a", " ", "a", "b", 5],
        sequence: "7",
      },
      activeExam: { paperId: "" },
      settings: "none",
    });
    const check = parseBackup(text, 99);
    expect(check.ok).toBe(true);
    if (!check.ok) return;
    expect(check.preview).toMatchObject({
      mockCount: 2,
      practiceAttemptCount: 1,
      evidenceCount: 2,
      favoritesCount: 1,
      reviewedCount: 0,
      hasActiveExam: false,
      hasSettings: false,
    });
    expect(check.preview.data.exportedAt).toBe(99);
    expect(check.preview.data.progress).toMatchObject({ reviewed: [], resetAt: {}, abandonedMockIds: ["a", "b"], sequence: 0 });
  });

  it("cleans settings field by field", () => {
    expect(cleanSettings(null)).toBeNull();
    expect(cleanSettings({ candidateId: " jpn-1 ", countdown: { isSet: 1, examTime: "", region: "moon" }, appLocale: "fr", primaryExamId: " crop " }))
      .toEqual({
        candidateName: "PROMETRIC Taro",
        candidateId: "JPN-1",
        countdown: {
          isSet: true,
          examDate: "",
          examTime: "09:30",
          region: "jp",
          jpPref: "东京都",
          jpVenue: "",
          osCountry: "",
          osCity: "",
          osSchool: "",
        },
        primaryExamId: "crop",
      });
  });
});

describe("mergeProgress", () => {
  const mine = progress({
    attempts: [attempt(2, 300, "p2"), attempt(1, 100, "p1")],
    evidence: [evidence("q1", 1, 1), evidence("q2", 2, 3)],
    favorites: ["q1", "q2"],
    reviewed: ["q1"],
    resetAt: { q1: 50, q2: 10 },
    lastPracticePos: { crop: "q1" },
    practiceSpeedByExam: { crop: { totalMs: 100, count: 2 } },
    abandonedMockIds: ["p9"],
    sequence: 3,
  });

  it("changes nothing when a record is merged into itself", () => {
    expect(mergeProgress(mine, JSON.parse(JSON.stringify(mine)))).toEqual(mine);
  });

  it("adds new records, renumbers taken ids above both records and sorts", () => {
    const file = progress({
      attempts: [attempt(2, 200, "p3"), attempt(7, 400, "p4"), attempt(2, 300, "p2")],
      evidence: [evidence("q3", 7, 2), evidence("q1", 1, 1), evidence("q4", 7, 9, "x")],
      favorites: ["q3", "q1"],
      reviewed: ["q2"],
      resetAt: { q1: 20, q3: 70 },
      lastPracticePos: { crop: "q8", hotel: "h1" },
      practiceSpeedByExam: { crop: { totalMs: 1, count: 1 }, hotel: { totalMs: 5, count: 1 } },
      abandonedMockIds: ["p8", "p9"],
      sequence: 5,
    });
    const merged = mergeProgress(mine, file);
    expect(merged.attempts.map((a) => [a.id, a.at, a.paper.id])).toEqual([
      [7, 400, "p4"],
      [2, 300, "p2"],
      [8, 200, "p3"],
      [1, 100, "p1"],
    ]);
    expect(merged.evidence.map((e) => e.questionId)).toEqual(["q1", "q3", "q2", "q4"]);
    expect(merged.sequence).toBe(9);
    expect(merged.favorites).toEqual(["q1", "q2", "q3"]);
    expect(merged.reviewed).toEqual(["q1", "q2"]);
    expect(merged.resetAt).toEqual({ q1: 50, q2: 10, q3: 70 });
    expect(merged.lastPracticePos).toEqual({ crop: "q1", hotel: "h1" });
    expect(merged.practiceSpeedByExam).toEqual({ crop: { totalMs: 100, count: 2 }, hotel: { totalMs: 5, count: 1 } });
    expect(merged.abandonedMockIds).toEqual(["p9", "p8"]);
  });

  it("skips entries without the fields that identify them instead of failing", () => {
    const file = { attempts: [{ id: 5 }, null, attempt(5, 500, "p5")], evidence: [{ questionId: "q7" }, "junk"] };
    const merged = mergeProgress(mine, file);
    expect(merged.attempts.map((a) => a.id)).toEqual([5, 2, 1]);
    expect(merged.evidence).toEqual(mine.evidence);
  });
});

describe("mergeSettings", () => {
  const present: UserPrefs = {
    ...defaultUserPrefs(),
    appLocale: "en",
    completedWizard: true,
    candidateName: "Lin Wei",
    primaryExamId: "",
    targetExamIds: ["crop"],
  };
  const file = cleanSettings({
    candidateName: "PROMETRIC Taro",
    candidateId: "ABC-1",
    countdown: { isSet: true, examDate: "2026-05-01", examTime: "13:00" },
    appLocale: "ja",
    primaryExamId: "hotel",
    targetExamIds: ["hotel", "crop"],
  })!;

  it("merge keeps filled-in values and fills the gaps", () => {
    expect(mergeSettings(present, file, "merge")).toEqual({
      ...present,
      candidateId: "ABC-1",
      countdown: file.countdown,
      primaryExamId: "hotel",
      targetExamIds: ["crop", "hotel"],
    });
  });

  it("overwrite takes the file's values, even the default name, and keeps the wizard flag", () => {
    expect(mergeSettings(present, file, "overwrite")).toEqual({
      ...present,
      appLocale: "ja",
      candidateName: "PROMETRIC Taro",
      candidateId: "ABC-1",
      countdown: file.countdown,
      primaryExamId: "hotel",
      targetExamIds: ["hotel", "crop"],
      completedWizard: true,
    });
  });

  it("summarises the date, time and candidate id", () => {
    expect(settingsSummaryParts(file)).toEqual(["2026-05-01 13:00", "ABC-1"]);
    expect(settingsSummaryParts({ ...file, countdown: { ...file.countdown, isSet: false } })).toEqual(["ABC-1"]);
  });
});

describe("touchedCategories", () => {
  it("collects known categories of attempts, questions and settings", () => {
    const record = cleanProgress({
      attempts: [attempt(1, 1, "zv-crop-mock-01"), { paper: { id: "zv-hotel-mock-01" } }],
      favorites: ["zv-kaigo-q1"],
      evidence: [evidence("nowhere-q", 1, 1)],
    });
    const categoryOf = (id: string) => (id.startsWith("zv-") ? id.split("-")[1] : undefined);
    const known = (id: string) => ["crop", "hotel", "kaigo", "jft-basic"].includes(id);
    expect(touchedCategories(record, cleanSettings({ targetExamIds: ["jft-basic", "mars"] }), categoryOf, known)).toEqual([
      "crop",
      "hotel",
      "kaigo",
      "jft-basic",
    ]);
  });
});

describe("refused backup files", () => {
  it.each([
    ["Backup file exceeds the 50 MB limit.", "The backup file is larger than 50 MB and can't be read. Choose a backup exported by this app.", "备份文件超过 50 MB，无法读取。请选择由本软件导出的备份文件。"],
    ["Failed to read backup file: stream did not contain valid UTF-8", "That file isn't UTF-8 text, so it isn't a backup exported by this app.", "该文件不是 UTF-8 文本，不是本软件导出的备份文件。"],
    ["Failed to read backup file: Permission denied", "The file couldn't be read: Permission denied", "无法读取该文件：Permission denied"],
  ])("%s", (native, en, zh) => {
    expect(pickFailureText(native, "en")).toBe(en);
    expect(pickFailureText(native, "zh")).toBe(zh);
  });
});
