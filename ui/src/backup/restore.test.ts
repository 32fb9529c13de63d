import { describe, expect, it } from "vitest";
import { defaultUserPrefs } from "../prefs/userPrefs";
import { emptyProgress } from "../progress/types";
import type { ActiveExamSession } from "../session/activeExam";
import { buildBackup, type BackupFile } from "./backupFile";
import { applyRestore, planRestore } from "./restore";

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

  it("writes nothing when the records cannot be computed", async () => {
    const writes: string[] = [];
    const broken = file({ progress: null as unknown as BackupFile["progress"] });
    const targets = {
      ...present,
      // A throwing read stands for any failure while the new records are computed.
      get prefs(): never {
        throw new Error("prefs unavailable");
      },
      saveProgress: () => writes.push("progress"),
      savePrefs: () => writes.push("prefs"),
      savePausedMock: () => writes.push("paused"),
      ensureReady: async () => undefined,
    };
    await expect(applyRestore(broken, "overwrite", targets)).rejects.toThrow("prefs unavailable");
    expect(writes).toEqual([]);
  });
});
