// Escape closes every dialog that has a way out, the ones drawn by the update
// and download flows included; a dialog without one (a download running)
// stays.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, startHarness, STORAGE_KEYS, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const en = { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } };

const updateInfo = {
  currentVersion: "1.0.3",
  latestVersion: "1.0.4",
  hasUpdate: true,
  downloadUrl: "https://content.zorvik.app/releases/ZORVIK-1.0.4.dmg",
  sizeText: "84.2 MB",
  sha256: "a".repeat(64),
  platform: "macos",
};

describe("Escape", () => {
  it("closes the application-update offer, but not while its download runs", async () => {
    const app = await openApp(h, {
      shell: { handlers: { check_app_update: () => updateInfo, download_and_install_app_update: () => new Promise(() => {}) } },
      storage: en,
    });
    const dialog = app.page.getByRole("dialog", { name: "App Update" });
    await dialog.waitFor();
    await app.page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });

    await app.page.getByRole("button", { name: "Update v1.0.4" }).click();
    await dialog.waitFor();
    await app.page.getByRole("button", { name: "Download & install" }).click();
    await app.shell!.emit("app-update-progress", { status: "downloading", downloadedBytes: 1, totalBytes: 100, percent: 1, error: null });
    await app.page.getByText(/1 B|0\.0 MB/).first().waitFor();
    await app.page.keyboard.press("Escape");
    expect(await dialog.count()).toBe(1);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("closes a failed pack download as Later does", async () => {
    const app = await openApp(h, {
      shell: {
        handlers: {
          get_pack_state: () => ({ installedPacks: {}, availableUpdates: [] }),
          ensure_exam_pack: () => {
            throw "下载分片失败：connection reset";
          },
        },
      },
      storage: en,
    });
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-agri").click();
    await app.page.getByTestId("exam-crop").click();
    const dialog = app.page.getByTestId("pack-download-dialog");
    await app.page.getByRole("button", { name: "Later" }).waitFor();
    await app.page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("closes the pack-update list", async () => {
    const offer = { categoryId: "crop", latestVersion: "1.1.0", changelog: "", changedPracticeCount: 0, changedMockPapers: [] };
    const app = await openApp(h, {
      shell: { handlers: { get_pack_state: () => ({ installedPacks: { crop: { tier: "full" } }, availableUpdates: [offer] }) } },
    });
    await app.page.getByRole("button", { name: "题库有更新 (1)" }).click();
    const item = app.page.getByTestId("pack-update-crop");
    await item.waitFor();
    await app.page.keyboard.press("Escape");
    await item.waitFor({ state: "detached" });
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
