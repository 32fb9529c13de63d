import { describe, expect, it } from "vitest";
import { fileDialogWording, pickFailureText, saveFailureText } from "./backupIo";
import { planRestore } from "./restore";
import type { ActiveExamSession } from "../session/activeExam";
import { defaultUserPrefs, type UserPrefs } from "../prefs/userPrefs";
import type { Paper } from "../bank/types";
import { appendEvidence, clearMockPaper, largestRunId, recordFinishedRun } from "../progress/store";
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

  it("never carries a submitted exam's paused copy into another machine", () => {
    // Exported while the result of exam 7 waited for room: its paused copy still stood beside it.
    const held = progress({ attempts: [attempt(7, 1000, "zv-crop-mock-01")] });
    const paused = (id: number): ActiveExamSession => ({ id, paperId: "zv-crop-mock-01", categoryId: "crop", lang: "ja", volume: 0.8, deadline: 0, phase: "answer", progress: { sec: 0, qi: 0, answers: {} } });
    const prefs = defaultUserPrefs();
    expect(buildBackup(held, paused(7), prefs, 1).activeExam).toBeNull();
    expect(buildBackup(held, paused(8), prefs, 1).activeExam).toMatchObject({ id: 8 });

    // A file written before keeps the copy: reading it drops that copy, so a restore cannot submit the exam again.
    const older = serializeBackup({ ...buildBackup(held, null, prefs, 1), activeExam: paused(7) });
    const check = parseBackup(older);
    expect(check.ok && check.preview.hasActiveExam).toBe(false);
    if (!check.ok) return;
    const plan = planRestore(check.preview.data, "overwrite", { progress: emptyProgress(), prefs });
    expect(plan.pausedMock).toBeNull();
  });

  it("previews the counts and cleans the containers", () => {
    const text = JSON.stringify({
      format: "zorvik-backup",
      version: 1,
      progress: {
        attempts: [attempt(1, 10, "p1"), attempt(2, 20, "p2", "practice"), attempt(3, 30, "p3")],
        evidence: [evidence("q1", 1, 1), evidence("q2", 1, 2), { ...evidence("q3", 3, 3), mode: "exam" }],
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

describe("mergeProgress of two devices that both number from 1", () => {
  const paperOf = (id: string, qids: string[]): Paper => ({
    id, groupId: "g", subjectId: "crop", categoryId: "crop", title: id, testName: id, fullName: id, minutes: 10, languages: ["ja"],
    sections: [{ title: "s", questions: qids.map((q) => ({ id: q, type: "choice" as const, text: q, tr: "", options: ["a", "b"], answer: 0 })) }],
  });
  const X = paperOf("mock-x", ["x1", "x2"]);
  const Y = paperOf("mock-y", ["y1", "y2"]);
  const P = paperOf("practice", ["p1", "p2"]);

  /** A device's history: mock 1, its redo in practice as run 2, and practice left unfinished as run 3. */
  function device(mock: Paper, at: number, left: string): ProgressStore {
    const [a, b] = mock.sections[0]!.questions.map((q) => q.id) as [string, string];
    let r = recordFinishedRun(emptyProgress(), { id: 1, paper: mock, mode: "exam", lang: "ja" }, { [a]: 0, [b]: 1 }, 60, false, at).record;
    r = recordFinishedRun(r, { id: 2, paper: mock, mode: "practice", lang: "ja", parentId: 1 }, { [b]: 0 }, 30, false, at + 1).record;
    return appendEvidence(r, { id: 3, paper: P, mode: "practice", lang: "ja" }, { [left]: 0 }, [left]);
  }

  const paperOfRun = (r: ProgressStore, runId: number) => r.attempts.find((a) => a.id === runId)?.paper.id;

  it("keeps every answer record and redo attached to the attempt it came from", () => {
    const merged = mergeProgress(device(X, 1000, "p1"), device(Y, 2000, "p2"));
    const ids = merged.attempts.map((a) => a.id);
    expect(new Set(ids).size).toBe(4);
    for (const e of merged.evidence.filter((e) => e.mode === "exam")) {
      expect(paperOfRun(merged, e.runId)).toBe(e.questionId.startsWith("x") ? "mock-x" : "mock-y");
    }
    for (const redo of merged.attempts.filter((a) => a.mode === "practice")) {
      expect(paperOfRun(merged, redo.parentId!)).toBe(redo.paper.id);
      // The redo's own answers stay under its own run.
      const own = merged.evidence.filter((e) => e.runId === redo.id).map((e) => e.questionId);
      expect(own).toEqual(Object.keys(redo.answers));
    }
    // The two unfinished practice runs stay two runs, apart from every attempt.
    const left = merged.evidence.filter((e) => e.questionId.startsWith("p")).map((e) => e.runId);
    expect(new Set(left).size).toBe(2);
    for (const id of left) expect(ids).not.toContain(id);
    expect(largestRunId(merged)).toBe(6);
  });

  it("clears one paper without touching the other paper's restored results", () => {
    const merged = mergeProgress(device(X, 1000, "p1"), device(Y, 2000, "p2"));
    const cleared = clearMockPaper(merged, Y);
    expect(cleared.attempts.map((a) => [a.paper.id, a.mode])).toEqual([
      ["mock-x", "practice"],
      ["mock-x", "exam"],
    ]);
    expect(cleared.evidence.filter((e) => e.mode === "exam").map((e) => e.questionId)).toEqual(["x1", "x2"]);
    expect(cleared.evidence.filter((e) => e.mode === "practice").map((e) => e.questionId).sort()).toEqual(["p1", "p2", "x2", "y2"]);
  });

  it("keeps the number of the paused exam free", () => {
    const merged = mergeProgress(emptyProgress(), device(Y, 2000, "p2"), [1, 2]);
    expect(merged.attempts.map((a) => a.id).sort()).toEqual([4, 5]);
    expect(merged.attempts.find((a) => a.mode === "practice")!.parentId).toBe(merged.attempts.find((a) => a.mode === "exam")!.id);
  });

  it("merging the same backup twice adds nothing the second time", () => {
    const once = mergeProgress(device(X, 1000, "p1"), device(Y, 2000, "p2"));
    expect(mergeProgress(once, device(Y, 2000, "p2"))).toEqual(once);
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
    ["Failed to read backup file: not a regular file", "This is not an ordinary file and cannot be read. Choose a backup file (.json).", "这不是普通文件，无法读取。请选择一个备份文件（.json）。"],
    ["Open file dialog closed unexpectedly", "The file dialog closed unexpectedly. Please try again.", "文件窗口意外关闭，请重试。"],
  ])("%s", (native, en, zh) => {
    expect(pickFailureText(native, "en")).toBe(en);
    expect(pickFailureText(native, "zh")).toBe(zh);
  });
});

describe("backups that were not saved", () => {
  it.each([
    ["Failed to write backup file: No space left on device", "The disk is full, so the backup was not saved. Free up some space and try again.", "磁盘已满，备份没有保存。请清理出一些空间后重试。"],
    ["Failed to write backup file: Read-only file system", "This folder cannot be written to. Choose another folder and try again.", "这个文件夹不能写入。请换一个文件夹后重试。"],
    ["Failed to write backup file: Input/output error", "The backup was not saved (Input/output error). Try another folder.", "备份没有保存（Input/output error）。请换一个文件夹后重试。"],
    ["Invalid save path: not a local file", "Choose a file on this computer.", "请选择这台电脑上的文件。"],
    ["Save file dialog closed unexpectedly", "The file dialog closed unexpectedly. Please try again.", "文件窗口意外关闭，请重试。"],
  ])("%s", (native, en, zh) => {
    expect(saveFailureText(native, "en")).toBe(en);
    expect(saveFailureText(native, "zh")).toBe(zh);
  });

  it("titles the native dialogs in the interface language", () => {
    expect(fileDialogWording("save", "th")).toEqual({ dialogTitle: "บันทึกข้อมูลสำรอง", acceptLabel: "บันทึก", cancelLabel: "ยกเลิก" });
    expect(fileDialogWording("open", "zh").dialogTitle).toBe("打开备份");
  });
});
