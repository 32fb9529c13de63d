import { describe, expect, it } from "vitest";
import { BANK_UNREADABLE, SERVER_PACK_DAMAGED, downloadFailureText, failureCause, retryHelps } from "./failureCause";

// Native failure texts as the installer and the updater answer them.
const cases: Array<[string, string, string, string]> = [
  [
    "manifest request without network",
    "获取清单失败：Could not connect to server",
    "下载失败，请检查网络后重试",
    "Download failed: no network, or the server can't be reached. Check your connection and retry.",
  ],
  [
    "chunk server gone",
    "下载分片失败：Couldn't resolve host name",
    "下载失败，请检查网络后重试",
    "Download failed: no network, or the server can't be reached. Check your connection and retry.",
  ],
  [
    "no download base",
    "没有可用的下载节点",
    "下载失败，请检查网络后重试",
    "Download failed: no network, or the server can't be reached. Check your connection and retry.",
  ],
  [
    "manifest refused",
    "服务端拒绝获取题库清单 (503 Service Unavailable)",
    "服务器拒绝了下载请求（503 Service Unavailable），请稍后重试。",
    "The server refused the download (503 Service Unavailable). Please try again later.",
  ],
  [
    "chunk refused",
    "分片返回 HTTP 404 Not Found",
    "服务器拒绝了下载请求（404 Not Found），请稍后重试。",
    "The server refused the download (404 Not Found). Please try again later.",
  ],
  [
    "chunk digest",
    "分片 SHA-256 校验失败",
    "下载的文件未通过校验，已被丢弃。请重试，已校验通过的部分会保留。",
    "A downloaded file failed verification and was discarded. Retry; the parts already verified are kept.",
  ],
  [
    "installer digest",
    "下载的安装包 SHA-256 校验未通过，已自动丢弃以策安全",
    "下载的安装包与该版本公布的校验值不符，已被删除。再次下载只会取回同一个文件：请前往官网下载新版本，或稍后重新检查更新。",
    "The downloaded installer does not match the checksum published for this version, so it was deleted. Downloading again fetches the same file: download the new version from the website instead, or check for updates again later.",
  ],
  [
    "exam the server has no pack for",
    "服务端拒绝获取题库清单 (404 Not Found)",
    "服务器上还没有这门考试的题库，目前没有可下载的内容。题库发布后即可打开这门考试。",
    "The server has no question bank for this exam yet, so there is nothing to download. The exam will open once its bank is published.",
  ],
  [
    "pack whose verified content does not load",
    SERVER_PACK_DAMAGED,
    "服务器上的题库本身已损坏，重新下载也无济于事。待发布修正版本（会在题库更新中提供）后即可打开。",
    "The question bank on the server is damaged, so downloading it again won't help. It will open once a corrected version is published (offered under question bank updates).",
  ],
  [
    "bank that does not load after the install",
    BANK_UNREADABLE,
    "下载的文件未通过校验，已被丢弃。请重试，已校验通过的部分会保留。",
    "A downloaded file failed verification and was discarded. Retry; the parts already verified are kept.",
  ],
  [
    "room checked before the download",
    "not enough disk space: 120.0 MB needed, 3.2 MB free",
    "磁盘空间不足，无法保存下载内容。请删除一些不需要的文件后重试。",
    "Not enough disk space to save the download. Free up some space, then retry.",
  ],
  [
    "disk filled while writing the update",
    "写入本地更新文件失败：No space left on device",
    "磁盘空间不足，无法保存下载内容。请删除一些不需要的文件后重试。",
    "Not enough disk space to save the download. Free up some space, then retry.",
  ],
  [
    "chunk directory not writable",
    "create chunks dir failed: Permission denied",
    "下载内容无法写入本机磁盘，请检查磁盘后重试。",
    "The download couldn't be written to this computer's disk. Check the disk, then retry.",
  ],
];

describe("download failure texts", () => {
  it.each(cases)("%s", (_name, native, zh, en) => {
    expect(downloadFailureText(native, "zh")).toBe(zh);
    expect(downloadFailureText(native, "en")).toBe(en);
  });

  it.each([
    ["服务端拒绝获取题库清单 (404 Not Found)", false],
    ["下载的安装包 SHA-256 校验未通过，已自动丢弃以策安全", false],
    [SERVER_PACK_DAMAGED, false],
    ["服务端拒绝获取题库清单 (503 Service Unavailable)", true],
    ["分片返回 HTTP 404 Not Found", true],
    ["分片 SHA-256 校验失败", true],
  ])("offers a retry for %s: %s", (native, helps) => {
    expect(retryHelps(failureCause(native))).toBe(helps);
  });

  it("counts an unknown or empty text as a network failure", () => {
    expect(failureCause("")).toBe("network");
    expect(failureCause("下载线程异常：cancelled")).toBe("network");
    expect(downloadFailureText(undefined, "en")).toContain("Check your connection");
  });
});
