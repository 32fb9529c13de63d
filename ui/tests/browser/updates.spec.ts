// Pack downloads, pack updates and the application update through the fake
// shell: progress events drive the dialogs, and the native answers decide
// how they end.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, readProgress, readSessionStorage, startHarness, STORAGE_KEYS, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const MB = 1024 * 1024;

function packResult(updateDiff: unknown = null) {
  return { examId: "ssw1-agriculture-crop", categoryId: "crop", tier: "full", version: "1.1.0", downloaded: true, updateDiff };
}

function progress(status: string, percent: number, downloadedBytes = 0, totalBytes = 0) {
  return { examId: "ssw1-agriculture-crop", categoryId: "crop", tier: "full", status, downloadedBytes, totalBytes, percent, error: null };
}

/** A handler whose answer the test gives later. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (err: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

async function openCrop(app: AppHandle) {
  await app.page.getByTestId("home-exam").click();
  await app.page.getByTestId("industry-agri").click();
  await app.page.getByTestId("exam-crop").click();
}

describe("pack download dialog", () => {
  it("shows a first download's progress and opens the bank when it completes", async () => {
    let installed = false;
    const answer = deferred<unknown>();
    const app = await openApp(h, {
      shell: {
        handlers: {
          get_pack_state: () => ({ installedPacks: installed ? { crop: { tier: "full" } } : {}, availableUpdates: [] }),
          ensure_exam_pack: () => answer.promise,
        },
      },
    });
    await openCrop(app);
    const dialog = app.page.getByTestId("pack-download-dialog");
    await dialog.waitFor();
    await app.page.getByText("正在连接云端并准备断点续传任务，请稍候...").waitFor();
    expect(await app.shell!.listening()).toContain("pack-download-progress");

    await app.shell!.emit("pack-download-progress", progress("downloading", 42.4, 21 * MB, 50 * MB));
    await app.page.getByText("21.0 MB / 50.0 MB").waitFor();
    expect(await app.page.getByTestId("pack-download-percent").innerText()).toBe("42%");
    await app.screenshot("pack-download-zh");
    // Another category's event does not touch this dialog.
    await app.shell!.emit("pack-download-progress", { ...progress("downloading", 80), categoryId: "hotel" });
    await app.shell!.emit("pack-download-progress", progress("verifying", 99.7, 50 * MB, 50 * MB));
    await app.page.getByText("所有分片已下载，正在校验文件...").waitFor();
    expect(await app.page.getByTestId("pack-download-percent").innerText()).toBe("99%");

    installed = true;
    answer.resolve(packResult());
    await app.page.getByText("题目、音频与教材已全部下载并校验通过！").waitFor();
    await app.screenshot("pack-download-done-zh");
    expect(await app.shell!.listening()).not.toContain("pack-download-progress");
    await app.page.getByRole("button", { name: "下载完成，立即进入" }).click();
    await app.page.getByTestId("paper-zv-crop-mock-01").waitFor();
    expect(await dialog.count()).toBe(0);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("tells a network failure in the interface language and retries", async () => {
    let tries = 0;
    const app = await openApp(h, {
      shell: {
        handlers: {
          get_pack_state: () => ({ installedPacks: tries > 1 ? { crop: { tier: "full" } } : {}, availableUpdates: [] }),
          ensure_exam_pack: () => {
            tries += 1;
            if (tries === 1) throw "下载分片失败：connection reset";
            return packResult();
          },
        },
      },
      storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } },
    });
    await openCrop(app);
    await app.page.getByTestId("pack-download-status").getByText("Download failed: no network, or the server can't be reached. Check your connection and retry.").waitFor();
    await app.page.getByText("Paused", { exact: true }).waitFor();
    await app.screenshot("pack-download-error-en");
    await app.page.getByTestId("pack-download-dialog").getByRole("button", { name: "Retry download" }).click();
    await app.page.getByRole("button", { name: "Done — open now" }).click();
    await app.page.getByTestId("paper-zv-crop-mock-01").waitFor();
    expect(tries).toBe(2);
    await app.close();
  });
});

describe("pack updates", () => {
  /** Crop installed with two taken mock papers and an update that changes both and a third. */
  async function openCropWithUpdate() {
    const taken = {
      id: 2,
      paper: { id: "zv-crop-mock-01", categoryId: "crop", sections: [{ title: "A", questions: [{ id: "zv-crop-q001", type: "choice", options: [] }] }] },
      mode: "exam",
      lang: "ja",
      answers: {},
      flags: [],
      at: 1_700_000_000_000,
      usedSec: 60,
      timedOut: false,
      repeated: false,
    };
    const practice = (questionId: string, sequence: number) => ({ questionId, value: 0, correct: true, mode: "practice", runId: 1, sequence });
    const offer = {
      categoryId: "crop",
      latestVersion: "1.1.0",
      changelog: "修订 2 道题的解析。",
      changedPracticeCount: 2,
      changedMockPapers: [{ paperId: "zv-crop-mock-01" }, { paperId: "zv-crop-mock-02" }],
    };
    let updated = false;
    return openApp(h, {
      shell: {
        handlers: {
          get_pack_state: () => ({ installedPacks: { crop: { tier: "full" } }, availableUpdates: updated ? [] : [offer] }),
          ensure_exam_pack: () => packResult(),
          apply_exam_pack_update: () => {
            updated = true;
            return packResult({
              changelog: "修订",
              changedPracticeQuestionIds: ["zv-crop-q003", "zv-crop-q004"],
              changedMockExams: [
                { paperId: "zv-crop-mock-01", paperTitle: "农业 · 模拟卷 1", changedCount: 1, changedQuestionIds: ["zv-crop-q001"], summary: "第 1 题的选项已修订。" },
                { paperId: "zv-crop-mock-02", paperTitle: "农业 · 模拟卷 2", changedCount: 1, changedQuestionIds: ["zv-crop-q999"], summary: "" },
                { paperId: "zv-crop-mock-03", paperTitle: "农业 · 模拟卷 3", changedCount: 3, changedQuestionIds: [], summary: "" },
              ],
            });
          },
        },
      },
      storage: {
        local: {
          [STORAGE_KEYS.progress]: {
            attempts: [taken, { ...taken, id: 3, paper: { ...taken.paper, id: "zv-crop-mock-02" } }],
            evidence: [practice("zv-crop-q003", 1), practice("zv-crop-q009", 2)],
            reviewed: ["zv-crop-q004", "zv-crop-q009"],
            sequence: 2,
          },
        },
      },
    });
  }

  async function updateCrop(app: Awaited<ReturnType<typeof openApp>>) {
    await app.page.getByRole("button", { name: "题库有更新 (1)" }).click();
    await app.page.getByTestId("pack-update-crop").waitFor();
    await app.screenshot("pack-update-list-zh");
    await app.page.getByRole("button", { name: "立即更新" }).click();
    await app.page.getByRole("button", { name: "下载完成，立即进入" }).click();
    await app.page.getByTestId("reconcile-zv-crop-mock-01").waitFor();
  }

  it("updates a pack from the list and resets the changed practice questions", async () => {
    const app = await openCropWithUpdate();
    await updateCrop(app);
    await app.page.getByText("变动的练习题（2 题）已自动重置为「未作答」，其余进度与收藏完整保留。 您未考过的 1 套模拟卷也已静默升级为新版。").waitFor();
    await app.page.getByTestId("reconcile-zv-crop-mock-01").waitFor();
    await app.screenshot("pack-reconcile-zh");
    const stored = (await readProgress(app.page)) as { evidence: { questionId: string }[]; reviewed: string[] };
    expect(stored.evidence.map((e) => e.questionId)).toEqual(["zv-crop-q009"]);
    expect(stored.reviewed).toEqual(["zv-crop-q009"]);
    // A paper whose new version lacks the changed questions says so and keeps the list.
    const second = app.page.getByTestId("reconcile-zv-crop-mock-02");
    await second.getByRole("button", { name: "仅重做变动题" }).click();
    await app.page.getByText("未在新版试卷中找到对应变动题目。").waitFor();
    await second.getByRole("button", { name: "稍后再说" }).click();
    await second.waitFor({ state: "detached" });
    // Redoing the changed questions starts a practice run of just those.
    await app.page.getByTestId("reconcile-zv-crop-mock-01").getByRole("button", { name: "仅重做变动题" }).click();
    await app.page.getByTestId("question-runner").waitFor();
    expect(await app.page.getByTestId("question-runner").innerText()).toContain("（仅重做变动题）");
    await app.close();
  });

  it("clears a taken paper at once when it is reset to be taken again, and says so", async () => {
    const app = await openCropWithUpdate();
    await updateCrop(app);
    await app.page.getByTestId("reconcile-zv-crop-mock-01").getByRole("button", { name: "整套重置重考" }).click();
    await app.page.getByTestId("preexam-language").waitFor();
    // Gone before the exam is created on the confirmation page, and told.
    const stored = (await readProgress(app.page)) as { attempts: { paper: { id: string } }[] };
    expect(stored.attempts.map((a) => a.paper.id)).toEqual(["zv-crop-mock-02"]);
    expect(await app.page.locator(".zv-toast span").innerText()).toMatch(/^已清除「.+」的模考记录，已恢复为未参加状态。$/);
    await app.screenshot("pack-reconcile-reset-zh");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});

describe("application update", () => {
  const info = {
    currentVersion: "1.0.3",
    latestVersion: "1.0.4",
    hasUpdate: true,
    downloadUrl: "https://content.zorvik.app/releases/ZORVIK-1.0.4.dmg",
    sizeText: "84.2 MB",
    sha256: "a".repeat(64),
    platform: "macos",
  };

  it("offers a new version once per run and shows the download until the installer opens", async () => {
    const answer = deferred<unknown>();
    const app = await openApp(h, {
      shell: { handlers: { check_app_update: () => info, download_and_install_app_update: () => answer.promise } },
      storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } },
    });
    await app.page.getByRole("dialog", { name: "App Update" }).waitFor();
    await app.page.getByText("New version v1.0.4 available").waitFor();
    await app.screenshot("app-update-offer-en");
    expect(await readSessionStorage(app.page, STORAGE_KEYS.updatePrompted)).toBe("1.0.4");

    await app.page.getByRole("button", { name: "Download & install" }).click();
    await app.shell!.emit("app-update-progress", { status: "downloading", downloadedBytes: 40 * MB, totalBytes: 84 * MB, percent: 47, error: null });
    await app.page.getByText("40.0 MB / 84.0 MB").waitFor();
    // While the download runs the dialog cannot be closed.
    expect(await app.page.getByRole("button", { name: "Later" }).count()).toBe(0);
    await app.screenshot("app-update-downloading-en");
    expect(app.shell!.calls("download_and_install_app_update")).toEqual([{ downloadUrl: info.downloadUrl, expectedSha256: info.sha256 }]);
    answer.resolve({ launched: true, installerPath: "/tmp/ZORVIK-1.0.4.dmg", autoClosing: false });
    const main = app.page.getByRole("button", { name: "100%" });
    await main.waitFor();
    expect(await main.isDisabled()).toBe(true);
    await app.page.getByText("Opening disk image (.dmg) — drag the app into Applications to replace the old version.").waitFor();

    // The same version does not prompt again in this run; the header keeps the offer.
    await app.page.getByRole("button", { name: "Later" }).click();
    await app.page.reload();
    await app.page.getByRole("button", { name: "Update v1.0.4" }).waitFor();
    expect(await app.page.getByRole("dialog").count()).toBe(0);
    await app.close();
  });

  it("says where a package the desktop did not take was saved and how to install it", async () => {
    const app = await openApp(h, {
      shell: {
        handlers: {
          check_app_update: () => ({ ...info, platform: "linux", downloadUrl: "https://content.zorvik.app/releases/zorvik_1.0.4_amd64.deb" }),
          download_and_install_app_update: () => ({
            launched: false,
            installerPath: "/root/.local/share/com.zorvik.desktop/updates/zorvik_1.0.4_amd64.deb",
            autoClosing: false,
            handOverError: "打开更新安装包失败：exited with status 3",
          }),
          open_installer_folder: () => null,
        },
      },
      storage: { local: { [STORAGE_KEYS.prefs]: { appLocale: "en" } } },
    });
    await app.page.getByRole("button", { name: "Download & install" }).click();
    const box = app.page.getByTestId("app-update-handover");
    await box.waitFor();
    expect(await app.page.getByTestId("app-update-saved-path").innerText()).toBe("/root/.local/share/com.zorvik.desktop/updates/zorvik_1.0.4_amd64.deb");
    expect(await app.page.getByTestId("app-update-command").innerText()).toBe("sudo apt install ./zorvik_1.0.4_amd64.deb");
    expect(await box.innerText()).toContain("no package installer on your system could open it");
    expect(await box.innerText()).not.toContain("打开");
    await app.screenshot("app-update-handover-en");
    await box.getByRole("button", { name: "Open its folder" }).click();
    await expect.poll(() => app.shell!.calls("open_installer_folder").length).toBe(1);
    await app.close();
  });

  it("shows a failed check with a way to the website, in Chinese", async () => {
    const app = await openApp(h, {
      shell: {
        handlers: {
          check_app_update: () => {
            throw "连接更新服务器失败：Couldn't resolve host name";
          },
        },
      },
    });
    await app.page.getByRole("button", { name: /检查更新/ }).click();
    await app.page.getByText("连接更新服务器失败：Couldn't resolve host name").waitFor();
    await app.screenshot("app-update-error-zh");
    app.shell!.handle("check_app_update", () => ({ ...info, latestVersion: "1.0.3", hasUpdate: false }));
    await app.page.getByRole("dialog").getByRole("button", { name: "检查更新" }).click();
    await app.page.getByText("当前已安装最新版本 v1.0.3").waitFor();
    await app.close();
  });
});
