// Backup and restore through the fake shell: the saved file, refused files
// that change nothing, and a restored attempt that the home menu shows.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, readLocalStorage, readProgress, startHarness, STORAGE_KEYS, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const cropInstalled = {
  get_pack_state: () => ({ installedPacks: { crop: { tier: "full" } }, availableUpdates: [] }),
  ensure_exam_pack: () => ({ examId: "ssw1-agriculture-crop", categoryId: "crop", tier: "full", version: "1.0.0", downloaded: false, updateDiff: null }),
};

const takenAt = Date.UTC(2026, 10, 2, 6, 30);

/** A mock attempt as the store keeps it (a compact paper). */
const attempt = {
  id: 3,
  paper: { id: "zv-crop-mock-01", categoryId: "crop", title: "Crop mock 1", sections: [{ title: "A", questions: [{ id: "zv-crop-q001", type: "choice", options: [] }] }] },
  mode: "exam",
  lang: "ja",
  answers: { "zv-crop-q001": 0 },
  flags: [],
  at: takenAt,
  usedSec: 600,
  timedOut: false,
  repeated: false,
};

function backupText(progress: Record<string, unknown>, settings: Record<string, unknown> | null = null): string {
  return JSON.stringify({ format: "zorvik-backup", version: 1, exportedAt: takenAt, progress, activeExam: null, settings }, null, 2);
}

describe("backup and restore", () => {
  it("saves the records as a backup file through the native dialog", async () => {
    let saved: { defaultFileName: string; content: string } | undefined;
    const app = await openApp(h, {
      shell: {
        handlers: {
          ...cropInstalled,
          save_backup_file: (args) => {
            saved = args as typeof saved;
            return { saved: true, cancelled: false, fileName: "my-backup.json", path: "/home/u/my-backup.json" };
          },
        },
      },
      storage: {
        local: {
          [STORAGE_KEYS.progress]: { favorites: ["zv-crop-q002"], sequence: 4 },
          [STORAGE_KEYS.prefs]: { candidateId: "jpn-77", countdown: { isSet: true, examDate: "2027-01-20", examTime: "13:00" } },
        },
      },
    });
    await app.page.getByRole("button", { name: "备份和恢复" }).click();
    await app.page.getByRole("dialog", { name: "备份和恢复" }).waitFor();
    await app.screenshot("backup-dialog-zh");
    await app.page.getByRole("button", { name: /导出本地备份/ }).click();
    await app.page.getByText("已导出本地备份文件：my-backup.json").waitFor();
    expect(await app.page.getByRole("dialog").count()).toBe(0);
    expect(saved?.defaultFileName).toMatch(/^zorvik-backup-\d{4}-\d{2}-\d{2}\.json$/);
    const file = JSON.parse(saved!.content);
    expect(Object.keys(file)).toEqual(["format", "version", "exportedAt", "progress", "activeExam", "settings"]);
    expect(file).toMatchObject({
      format: "zorvik-backup",
      version: 1,
      progress: { favorites: ["zv-crop-q002"], sequence: 4 },
      activeExam: null,
      settings: { candidateId: "JPN-77", countdown: { isSet: true, examDate: "2027-01-20" } },
    });
    expect(file.settings).not.toHaveProperty("completedWizard");
    await app.close();
  });

  it("refuses foreign and broken files without touching the records, then restores a good one", async () => {
    const before = { favorites: ["zv-crop-q002"], sequence: 4 };
    let content = "this is not json";
    const app = await openApp(h, {
      shell: { handlers: { ...cropInstalled, pick_backup_file: () => ({ picked: true, cancelled: false, fileName: "x.json", content }) } },
      storage: { local: { [STORAGE_KEYS.progress]: before, [STORAGE_KEYS.prefs]: { appLocale: "en" } } },
    });
    await app.page.getByRole("button", { name: "Backup & Restore" }).click();
    const restore = app.page.getByRole("button", { name: /Restore from backup/ });
    const invalid = app.page.getByText("That does not look like a valid ZORVIK backup (.json) file.");
    for (const bad of ["this is not json", JSON.stringify({ format: "other-app", version: 1, progress: {} }), JSON.stringify({ format: "zorvik-backup", version: 2, progress: {} })]) {
      content = bad;
      await restore.click();
      await invalid.waitFor();
      expect(await readLocalStorage(app.page, STORAGE_KEYS.progress)).toEqual(before);
    }
    await app.screenshot("backup-invalid-en");

    // A failed pick says why; a cancelled one says nothing.
    app.shell!.handle("pick_backup_file", () => {
      throw "Backup file exceeds the 50 MB limit.";
    });
    await restore.click();
    await app.page.getByText("The backup file is larger than 50 MB and can't be read.", { exact: false }).waitFor();
    app.shell!.handle("pick_backup_file", () => ({ picked: false, cancelled: true, fileName: null, content: null }));
    await restore.click();
    await app.page.waitForFunction(() => !document.body.innerText.includes("larger than 50 MB"));

    content = backupText(
      { attempts: [attempt], favorites: ["zv-crop-q005"], evidence: [{ questionId: "zv-crop-q001", value: 0, correct: true, mode: "exam", runId: 3, sequence: 9 }], sequence: 9 },
      { candidateName: "Lin Wei", candidateId: "abc-1", countdown: { isSet: true, examDate: "2027-02-03", examTime: "10:00" }, targetExamIds: ["crop"] },
    );
    app.shell!.handle("pick_backup_file", () => ({ picked: true, cancelled: false, fileName: "x.json", content }));
    await restore.click();
    const preview = app.page.getByTestId("backup-preview");
    await preview.waitFor();
    expect(await preview.innerText()).toContain("Included (candidate info & exam schedule) · 2027-02-03 10:00 · ABC-1");
    await app.screenshot("backup-preview-en");
    await app.page.getByRole("button", { name: "Merge with current data" }).click();
    await app.page.getByText("Backup merged into your current study history.").waitFor();

    const stored = (await readProgress(app.page)) as { favorites: string[]; attempts: { id: number }[]; sequence: number };
    expect(stored.favorites).toEqual(["zv-crop-q002", "zv-crop-q005"]);
    expect(stored.attempts.map((a) => a.id)).toEqual([3]);
    expect(stored.sequence).toBe(9);
    expect(await readLocalStorage(app.page, STORAGE_KEYS.prefs)).toMatchObject({ candidateName: "Lin Wei", candidateId: "ABC-1", targetExamIds: ["crop"] });

    // The restored mock attempt shows on its paper's card.
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-agri").click();
    await app.page.getByTestId("exam-crop").click();
    const card = app.page.getByTestId("paper-zv-crop-mock-01");
    await card.waitFor();
    expect(await card.innerText()).toContain("Completed");
    expect(app.shell!.calls("ensure_exam_pack")).toContainEqual({ categoryId: "crop" });
    await app.close();
  });

  it("overwrite replaces the records and drops the paused mock", async () => {
    const now = Date.now();
    const active = {
      id: 4,
      paperId: "zv-hotel-mock-01",
      categoryId: "hotel",
      lang: "ja",
      volume: 0.8,
      deadline: now + 600_000,
      phase: "answer",
      progress: { sec: 0, qi: 1, answers: {}, startedAt: now, sectionStartedAt: now },
    };
    const app = await openApp(h, {
      storage: { local: { [STORAGE_KEYS.progress]: { favorites: ["zv-hotel-q001"] }, [STORAGE_KEYS.activeExam]: active } },
    });
    await app.page.getByTestId("active-mock-banner").waitFor();
    await app.page.getByRole("button", { name: "备份和恢复" }).click();
    await app.page.getByTestId("backup-file").setInputFiles({
      name: "zorvik-backup-2026-11-02.json",
      mimeType: "application/json",
      buffer: Buffer.from(backupText({ attempts: [attempt] }, { appLocale: "en" })),
    });
    await app.page.getByTestId("backup-preview").waitFor();
    await app.screenshot("backup-preview-zh");
    await app.page.getByRole("button", { name: "完全覆盖恢复" }).click();
    // The backup brings its interface language; the toast reads in it.
    await app.page.getByRole("status").getByText("Study progress restored from backup.").waitFor();
    await app.screenshot("backup-restored-en");
    expect(await readLocalStorage(app.page, STORAGE_KEYS.activeExam)).toBeNull();
    expect(await app.page.getByTestId("active-mock-banner").count()).toBe(0);
    const stored = (await readProgress(app.page)) as { favorites: string[]; attempts: unknown[] };
    expect(stored.favorites).toEqual([]);
    expect(stored.attempts).toHaveLength(1);
    await app.close();
  });
});
