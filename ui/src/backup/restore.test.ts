import { describe, expect, it } from "vitest";
import { defaultUserPrefs } from "../prefs/userPrefs";
import { emptyProgress } from "../progress/types";
import type { ActiveExamSession } from "../session/activeExam";
import { buildBackup, parseBackup, type BackupFile } from "./backupFile";
import type { Paper } from "../bank/types";
import { PROGRESS_KEY, STORAGE_QUOTA_BYTES, appendEvidence, loadProgress, saveProgress, writeProgress } from "../progress/store";
import { reduceFlow, initialFlow } from "../session/sessionFlow";
import { QuotaStorage } from "../testing/quotaStorage";
import { applyRestore, planRestore, rebuildPausedMock, type RestoreTargets } from "./restore";

const paused: ActiveExamSession = {
  id: 9,
  paperId: "zv-hotel-mock-01",
  categoryId: "hotel",
  lang: "ja",
  volume: 0.8,
  deadline: 1,
  phase: "answer",
  progress: {},
};

function file(patch: Partial<BackupFile>): BackupFile {
  return { ...buildBackup(emptyProgress(), null, defaultUserPrefs(), 1), ...patch };
}

const present = {
  progress: { ...emptyProgress(), favorites: ["zv-crop-q001"] },
  prefs: { ...defaultUserPrefs(), candidateName: "Lin Wei" },
};

describe("planRestore", () => {
  it.each([
    ["merge keeps the paused mock", "merge", paused, undefined],
    ["overwrite with none drops it", "overwrite", null, null],
    ["overwrite with one stores it", "overwrite", paused, paused],
  ] as const)("%s", (_name, mode, activeExam, want) => {
    expect(planRestore(file({ activeExam }), mode, present).pausedMock).toEqual(want);
  });

  it("leaves the settings alone when the file has none", () => {
    expect(planRestore(file({ settings: null }), "overwrite", present).prefs).toBeUndefined();
    expect(planRestore(file({ settings: null }), "merge", present).prefs).toBeUndefined();
  });

  it("merges or replaces the progress and names the categories to make ready", () => {
    const incoming = { ...emptyProgress(), favorites: ["zv-hotel-q002"] };
    const merged = planRestore(file({ progress: incoming, activeExam: paused }), "merge", present);
    expect(merged.progress.favorites).toEqual(["zv-crop-q001", "zv-hotel-q002"]);
    expect(merged.categories).toEqual(["crop", "hotel"]);
    const replaced = planRestore(file({ progress: incoming, activeExam: paused }), "overwrite", present);
    expect(replaced.progress.favorites).toEqual(["zv-hotel-q002"]);
    expect(replaced.categories).toEqual(["hotel"]);
  });

  it.each([["overwrite", true], ["merge", false]] as const)("asks the store to replace the record on %s only", async (mode, want) => {
    const replaces: boolean[] = [];
    const targets = {
      ...present,
      saveProgress: (_record: unknown, replace: boolean) => {
        replaces.push(replace);
        return { ok: true as const, share: 0, chars: 0 };
      },
      savePrefs: () => undefined,
      savePausedMock: () => undefined,
      ensureReady: async () => undefined,
    };
    expect(await applyRestore(file({}), mode, targets)).toEqual({ ok: true });
    expect(replaces).toEqual([want]);
  });

  it("writes nothing when the records cannot be computed", async () => {
    const writes: string[] = [];
    const broken = file({ progress: null as unknown as BackupFile["progress"] });
    const targets = {
      ...present,
      // A throwing read stands for any failure while the new records are computed.
      get prefs(): never {
        throw new Error("prefs unavailable");
      },
      saveProgress: () => {
        writes.push("progress");
        return { ok: true as const, share: 0, chars: 0 };
      },
      savePrefs: () => writes.push("prefs"),
      savePausedMock: () => writes.push("paused"),
      ensureReady: async () => undefined,
    };
    await expect(applyRestore(broken, "overwrite", targets)).rejects.toThrow("prefs unavailable");
    expect(writes).toEqual([]);
  });
});

describe("restoring into the real store", () => {
  const question = (id: string) => ({ id, type: "choice" as const, text: "", tr: "", options: ["a", "b"], answer: 0 });
  const mockPaper: Paper = {
    id: "zv-hotel-mock-01", groupId: "g", subjectId: "hotel", categoryId: "hotel", title: "第1套", testName: "T", fullName: "T", minutes: 50,
    languages: ["ja"], sections: [{ title: "S", questions: [question("zv-hotel-q001")] }],
  };

  function targets(storage: QuotaStorage, log: string[]): RestoreTargets {
    return {
      ...present,
      saveProgress: (record, replace) => writeProgress(record, storage, { replace }),
      savePrefs: () => log.push("prefs"),
      savePausedMock: () => log.push("paused"),
      ensureReady: async () => undefined,
    };
  }

  /** A valid backup larger than the whole store: many practice answers with long typed values. */
  function hugeBackup(): BackupFile {
    const long = "x".repeat(2000);
    const evidence = Array.from({ length: 3000 }, (_, i) => ({ questionId: "zv-hotel-q001", value: `${long}${i}`, correct: false, mode: "practice" as const, runId: 1, sequence: i + 1 }));
    return file({ progress: { ...emptyProgress(), evidence, sequence: evidence.length }, activeExam: paused });
  }

  it.each(["merge", "overwrite"] as const)("restores nothing from a backup too large for the store (%s)", { timeout: 60_000 }, async (mode) => {
    const storage = new QuotaStorage();
    storage.quota = STORAGE_QUOTA_BYTES;
    const before = appendEvidence(emptyProgress(), { id: 1, paper: mockPaper, mode: "practice", lang: "ja" }, { "zv-hotel-q001": 0 }, ["zv-hotel-q001"]);
    expect(saveProgress(before, storage)).toBe(true);
    const stored = storage.getItem(PROGRESS_KEY);
    const log: string[] = [];
    const outcome = await applyRestore(hugeBackup(), mode, { ...targets(storage, log), progress: before });
    expect(outcome).toEqual({ ok: false, reason: "tooLarge" });
    expect(storage.getItem(PROGRESS_KEY)).toBe(stored);
    expect(loadProgress(storage).evidence).toHaveLength(1);
    expect(log).toEqual([]);
  });

  it("says the backup holds no paused exam when its record cannot be used", () => {
    const cases: [unknown, boolean][] = [
      [paused, true],
      [{ ...paused, phase: "done" }, false],
      [{ ...paused, progress: null }, false],
      [{ ...paused, id: "9" }, false],
      [{ ...paused, paperId: "zv-nowhere-mock-01", categoryId: "nowhere" }, false],
      [{ ...paused, paperId: "" }, false],
    ];
    for (const [activeExam, resumable] of cases) {
      expect(parseBackup(JSON.stringify({ ...file({}), activeExam })).ok && (parseBackup(JSON.stringify({ ...file({}), activeExam })) as { preview: { hasActiveExam: boolean } }).preview.hasActiveExam).toBe(resumable);
      expect(planRestore(file({ activeExam: activeExam as ActiveExamSession }), "overwrite", present).pausedMock).toEqual(resumable ? activeExam : null);
    }
  });

  it("drops the old paused exam at once when the backup's cannot be rebuilt, and says so", () => {
    const progress = { sec: 0, qi: 0, answers: {}, flags: [], played: [], checked: [], startedAt: 1, sectionStartedAt: 1, previousSectionMs: 0, sectionExpired: false, zoom: 1 };
    const old = { mode: "exam" as const, id: 3, paper: mockPaper, lang: "ja", volume: 0.8, deadline: 1, phase: "answer" as const, progress };
    let flow = reduceFlow(initialFlow(emptyProgress(), 3), { type: "restore", live: old });
    expect(flow.live?.id).toBe(3);

    const gone = rebuildPausedMock({ ...paused, paperId: "zv-hotel-mock-99" }, [mockPaper], 2);
    expect([gone.live, gone.lost]).toEqual([undefined, true]);
    flow = reduceFlow(flow, { type: "restorePaused", live: gone.live });
    expect(flow.live).toBeUndefined();

    const back = rebuildPausedMock(paused, [mockPaper], 2);
    expect([back.live?.id, back.lost]).toEqual([9, false]);
    expect(rebuildPausedMock(null, [mockPaper], 2)).toEqual({ live: undefined, lost: false });
  });
});
