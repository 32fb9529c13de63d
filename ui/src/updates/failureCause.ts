// What went wrong in a download, told in the interface language. The native
// side answers with its own failure texts (Chinese, with the system's
// description appended); the page sorts them by cause and shows its own
// text for the cause, so the learner reads what happened and what helps.
import type { AppTexts } from "../locale/dictionaryTypes";
import { appText, formatText } from "../locale/uiText";

/** The page's own failure when an installed pack's bank does not load. */
export const BANK_UNREADABLE = "bank unreadable after install";
/** The page's own failure when a pack whose chunks all match the server's
 *  digests still does not load: the server's own copy is bad, so fetching
 *  it again would bring the same bytes. */
export const SERVER_PACK_DAMAGED = "server pack damaged";

/** `unavailable`: the server has no pack for the exam (its manifest is not
 *  there); `serverDamaged` and `installer`: fetching again brings the same
 *  bytes. None of the three is helped by a retry. */
export type FailureCause = "network" | "server" | "verify" | "disk" | "write" | "unavailable" | "serverDamaged" | "installer";

const DISK_FULL = ["not enough disk space", "No space left on device", "Disk quota exceeded"];

// Beginnings of the native failure texts, by cause. Anything else counts as
// a network failure: the transfer did not come through.
const BY_PREFIX: ReadonlyArray<readonly [string, FailureCause]> = [
  [BANK_UNREADABLE, "verify"],
  [SERVER_PACK_DAMAGED, "serverDamaged"],
  ["服务端拒绝获取题库清单 (404", "unavailable"],
  ["服务端拒绝获取题库清单 (410", "unavailable"],
  ["服务端拒绝获取题库清单", "server"],
  ["分片返回 HTTP", "server"],
  ["下载服务器返回状态码", "server"],
  ["更新检查返回状态码", "server"],
  ["分片 SHA-256 校验失败", "verify"],
  ["分片大小不匹配", "verify"],
  ["清单解析失败", "verify"],
  ["下载的安装包 SHA-256 校验未通过", "installer"],
  ["解析版本信息失败", "verify"],
  ["更新包校验摘要格式无效", "verify"],
  ["更新包下载地址不合法", "verify"],
  ["写入缓存分片失败", "write"],
  ["保存分片失败", "write"],
  ["create chunks dir failed", "write"],
  ["write temp failed", "write"],
  ["atomic rename failed", "write"],
  ["创建更新目录失败", "write"],
  ["创建临时安装文件失败", "write"],
  ["写入本地更新文件失败", "write"],
  ["刷新更新文件缓存失败", "write"],
  ["重命名更新安装包失败", "write"],
];

export function failureCause(text: string | null | undefined): FailureCause {
  const t = (text ?? "").trim();
  if (DISK_FULL.some((d) => t.includes(d))) return "disk";
  for (const [prefix, cause] of BY_PREFIX) if (t.startsWith(prefix)) return cause;
  return "network";
}

/** The HTTP status a refusal names ("503 Service Unavailable"), else "". */
export function refusedStatus(text: string | null | undefined): string {
  const m = /(\d{3}(?: [A-Za-z][A-Za-z -]*[A-Za-z])?)/.exec(text ?? "");
  return m ? m[1]! : "";
}

const KEY: Record<FailureCause, keyof AppTexts> = {
  network: "dlFailNetwork",
  server: "dlFailServer",
  verify: "dlFailVerify",
  disk: "dlFailDisk",
  write: "dlFailWrite",
  unavailable: "dlFailUnavailable",
  serverDamaged: "dlFailServerDamaged",
  installer: "appUpdInstallerMismatch",
};

/** Whether downloading again can help: not when the server has nothing to
 *  give, or would give the same faulty bytes again. */
export function retryHelps(cause: FailureCause): boolean {
  return cause !== "unavailable" && cause !== "serverDamaged" && cause !== "installer";
}

/** The learner's text for a failed download (pack or application update). */
export function downloadFailureText(text: string | null | undefined, language: string): string {
  const cause = failureCause(text);
  const status = cause === "server" ? refusedStatus(text) : "";
  return formatText(appText(language)[KEY[cause]], { status: status || "HTTP" });
}
