import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { AppUpdateDialog } from "./AppUpdateDialog";
import { SERVER_PACK_DAMAGED } from "./failureCause";
import { PackDownloadDialog } from "./PackDownloadDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  removeFakeShell();
});

const INFO = {
  currentVersion: "1.0.3",
  latestVersion: "1.0.4",
  hasUpdate: true,
  downloadUrl: "https://content.example/releases/zorvik_1.0.4_amd64.deb",
  sizeText: "16 MB",
  sha256: "ab".repeat(32),
  platform: "linux",
};

async function clickDownload(): Promise<void> {
  const button = [...document.querySelectorAll<HTMLButtonElement>(".zv-upd-foot .zv-btn-green")][0]!;
  await act(async () => {
    button.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe("the application update dialog", () => {
  it("tells an installer whose digest differs by itself, every time, with the website as the way on", async () => {
    const shell = installFakeShell({
      download_and_install_app_update: () => {
        throw "下载的安装包 SHA-256 校验未通过，已自动丢弃以策安全";
      },
    });
    act(() => root.render(<AppUpdateDialog visible info={INFO} checking={false} checkError="" uiLang="en" onRecheck={() => undefined} onClose={() => undefined} />));
    for (const round of [1, 2]) {
      await clickDownload();
      const error = document.querySelector("[data-testid=app-update-error]");
      expect(error?.textContent).toContain("does not match the checksum published for this version");
      expect(error?.textContent).not.toContain("parts already verified");
      expect(error?.querySelector("button")?.textContent).toBe("Download from website");
      expect(shell.calls.filter((c) => c.name === "download_and_install_app_update")).toHaveLength(round);
    }
  });

  it("keeps the pack wording out of other failures and offers no website button for them", async () => {
    installFakeShell({
      download_and_install_app_update: () => {
        throw "下载更新包连接失败：Could not connect to server";
      },
    });
    act(() => root.render(<AppUpdateDialog visible info={INFO} checking={false} checkError="" uiLang="en" onRecheck={() => undefined} onClose={() => undefined} />));
    await clickDownload();
    const error = document.querySelector("[data-testid=app-update-error]");
    expect(error?.textContent).toContain("Check your connection");
    expect(error?.querySelector("button")).toBeNull();
  });
});

describe("the pack download dialog after a failure", () => {
  const failed = (error: string) => ({
    examId: "", categoryId: "kaigo-ja", tier: "full", status: "error" as const, downloadedBytes: 0, totalBytes: 0, percent: 0, error,
  });
  const render = (error: string) =>
    act(() =>
      root.render(
        <PackDownloadDialog visible examName="Care Japanese" purpose="install" progress={failed(error)} uiLang="en" onRetry={() => undefined} onConfirmComplete={() => undefined} onDismissError={() => undefined} />,
      ),
    );
  const ring = () => document.querySelector<HTMLElement>('[data-testid="pack-download-ring"]')!;

  it.each([
    ["the server has no pack", "服务端拒绝获取题库清单 (404 Not Found)"],
    ["the server's pack is damaged", SERVER_PACK_DAMAGED],
  ])("says the bank is not available when %s, without a download ring", (_name, error) => {
    render(error);
    expect(document.querySelector("#zv-dl-title")!.textContent).toBe('"Care Japanese" bank not available');
    expect(ring().getAttribute("role")).toBe("img");
    expect(ring().getAttribute("aria-label")).toBe("Unavailable");
    expect(ring().textContent).not.toContain("%");
    expect(document.querySelector('[data-testid="pack-download-close"]')).not.toBeNull();
  });

  it("keeps the download's title and ring when a retry may help", () => {
    render("网络请求失败: timeout");
    expect(document.querySelector("#zv-dl-title")!.textContent).toBe('Downloading the "Care Japanese" bank');
    expect(ring().getAttribute("role")).toBe("progressbar");
    expect(document.querySelector(".zv-dl-badge")!.textContent).toBe("Paused");
  });
});
