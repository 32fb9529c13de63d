// The only road from the page to the native side. Every named command has one
// wrapper here with its page-only behaviour for a plain browser; events are
// subscribed through listenShellEvent; content paths become scheme addresses
// through toSchemeUrl. The shell handle is read anew at every call, never
// cached, and wrappers pass the native failure text through unchanged: a
// rejected call rejects with that plain string (use failureText to show any
// rejection as text).
import { normalizeLocaleCatalog } from "./localeCatalog";
import type {
  AppUpdateInfoDto,
  AppUpdateLaunchDto,
  AppUpdateProgress,
  ExamPackResult,
  FeedbackSubmitInput,
  FeedbackSubmitResultDto,
  LocaleCatalogEntry,
  LocalePackResult,
  PackDownloadProgress,
  PackState,
  PickBackupResultDto,
  SaveBackupResultDto,
  StorageSpaceDto,
  TextbookWindowOptions,
} from "./types";

export interface ShellEvent {
  event: string;
  payload?: unknown;
}

/** The handle the native shell places on the page's global object. */
export interface ShellHandle {
  invoke(name: string, args?: unknown): Promise<unknown>;
  listen?(event: string, handler: (event: ShellEvent) => void): Promise<number>;
  unlisten?(id: number): Promise<unknown> | unknown;
}

declare global {
  interface Window {
    __ZORVIK_SHELL__?: ShellHandle;
  }
}

export const PACK_PROGRESS_EVENT = "pack-download-progress";
export const APP_UPDATE_PROGRESS_EVENT = "app-update-progress";
export const TEXTBOOK_NAVIGATE_EVENT = "textbook-window-navigate";

export const OFFICIAL_PDF_NEEDS_SHELL = "The official PDF requires the desktop client.";
export const SHA256_UNAVAILABLE = "SHA-256 is unavailable in this environment.";

/** The shell handle, or undefined outside the desktop shell. */
export function shellBridge(): ShellHandle | undefined {
  if (typeof window === "undefined") return undefined;
  const handle = window.__ZORVIK_SHELL__;
  if (!handle || typeof handle.invoke !== "function") return undefined;
  return handle;
}

export function isDesktopShell(): boolean {
  return shellBridge() !== undefined;
}

/** Any rejection of a wrapper as the text a screen shows. */
export function failureText(err: unknown): string {
  if (typeof err === "string") return err;
  if (err instanceof Error) return err.message;
  if (err && typeof err === "object" && "message" in err && typeof (err as { message: unknown }).message === "string") {
    return (err as { message: string }).message;
  }
  return String(err);
}

const CONTENT_PREFIXES = ["/zv-banks/", "/zv-assets/"];

function userAgentHasWindows(): boolean {
  return typeof navigator !== "undefined" && /\bwindows\b/i.test(navigator.userAgent);
}

/** The origin that serves content paths inside the shell. */
export function schemeOrigin(): string {
  return userAgentHasWindows() ? "http://zorvik-bank.localhost" : "zorvik-bank://localhost";
}

/** Maps "/zv-banks/..." and "/zv-assets/..." to the scheme inside the shell;
 *  everything else, and every path outside the shell, stays as it is. */
export function toSchemeUrl(path: string): string {
  if (!isDesktopShell()) return path;
  if (!CONTENT_PREFIXES.some((p) => path.startsWith(p))) return path;
  return schemeOrigin() + path;
}

async function invoke<T>(name: string, args?: Record<string, unknown>): Promise<T> {
  const shell = shellBridge();
  if (!shell) throw new Error(`${name}: not inside the desktop shell`);
  return (await (args === undefined ? shell.invoke(name) : shell.invoke(name, args))) as T;
}

type Unsubscribe = () => void;
const NOOP: Unsubscribe = () => undefined;

/** Subscribes to a native event; resolves to the function that ends the
 *  subscription. Without the shell, or when subscribing fails, that function
 *  does nothing and no handler is ever called. */
export async function listenShellEvent(eventName: string, handler: (payload: unknown) => void): Promise<Unsubscribe> {
  const shell = shellBridge();
  if (!shell || typeof shell.listen !== "function") return NOOP;
  let active = true;
  const callback = (event: ShellEvent) => {
    if (active && event && typeof event === "object" && "payload" in event) handler(event.payload);
  };
  let id: number;
  try {
    id = await shell.listen(eventName, callback);
  } catch {
    active = false;
    return NOOP;
  }
  return () => {
    if (!active) return;
    active = false;
    const current = shellBridge();
    if (!current || typeof current.unlisten !== "function") return;
    try {
      const pending = current.unlisten(id);
      if (pending && typeof (pending as Promise<unknown>).catch === "function") {
        (pending as Promise<unknown>).catch(() => undefined);
      }
    } catch {
      // A failed unsubscription is ignored.
    }
  };
}

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

export function listenPackProgress(handler: (progress: PackDownloadProgress) => void): Promise<Unsubscribe> {
  return listenShellEvent(PACK_PROGRESS_EVENT, (payload) => {
    if (isObject(payload) && typeof payload.categoryId === "string") handler(payload as unknown as PackDownloadProgress);
  });
}

export function listenAppUpdateProgress(handler: (progress: AppUpdateProgress) => void): Promise<Unsubscribe> {
  return listenShellEvent(APP_UPDATE_PROGRESS_EVENT, (payload) => {
    if (isObject(payload) && typeof payload.status === "string") handler(payload as unknown as AppUpdateProgress);
  });
}

export function listenTextbookNavigate(handler: (query: string) => void): Promise<Unsubscribe> {
  return listenShellEvent(TEXTBOOK_NAVIGATE_EVENT, (payload) => {
    if (typeof payload === "string" && payload !== "") handler(payload);
  });
}

/** Runs a command with a progress subscription that lives exactly as long as
 *  the command: made before it is sent, removed when it settles. */
async function withSubscription<T>(
  subscribe: (() => Promise<Unsubscribe>) | undefined,
  run: () => Promise<T>,
): Promise<T> {
  const unsubscribe = subscribe ? await subscribe() : NOOP;
  try {
    return await run();
  } finally {
    unsubscribe();
  }
}

// ---------------------------------------------------------------------------
// Command wrappers

export async function ensureExamPack(
  categoryId: string,
  onProgress?: (progress: PackDownloadProgress) => void,
): Promise<ExamPackResult | undefined> {
  if (!isDesktopShell()) return undefined;
  return withSubscription(onProgress && (() => listenPackProgress(onProgress)), () =>
    invoke<ExamPackResult>("ensure_exam_pack", { categoryId }),
  );
}

export async function applyExamPackUpdate(
  categoryId: string,
  onProgress?: (progress: PackDownloadProgress) => void,
): Promise<ExamPackResult | undefined> {
  if (!isDesktopShell()) return undefined;
  return withSubscription(onProgress && (() => listenPackProgress(onProgress)), () =>
    invoke<ExamPackResult>("apply_exam_pack_update", { categoryId }),
  );
}

/** Checks the installed pack's chunk files against their digests, downloading
 *  nothing: true when any is missing or differs, false when all match. */
export async function checkExamPack(categoryId: string): Promise<boolean | undefined> {
  if (!isDesktopShell()) return undefined;
  const answer = await invoke<{ damaged?: unknown } | null>("check_exam_pack", { categoryId });
  return typeof answer?.damaged === "boolean" ? answer.damaged : undefined;
}

export async function getPackState(): Promise<PackState | undefined> {
  if (!isDesktopShell()) return undefined;
  return invoke<PackState>("get_pack_state");
}

export async function getLocaleCatalog(): Promise<LocaleCatalogEntry[]> {
  if (!isDesktopShell()) return [];
  return normalizeLocaleCatalog(await invoke<unknown>("get_locale_catalog"));
}

export async function ensureLocalePack(categoryId: string, locale: string): Promise<LocalePackResult | undefined> {
  if (!isDesktopShell()) return undefined;
  const result = await invoke<LocalePackResult | null>("ensure_locale_pack", { categoryId, locale });
  return result ?? undefined;
}

export async function ensureLocaleFont(locale: string): Promise<string | undefined> {
  if (!isDesktopShell()) return undefined;
  const path = await invoke<unknown>("ensure_locale_font", { locale });
  return typeof path === "string" && path !== "" ? toSchemeUrl(path) : undefined;
}

export async function ensureOfficialPdf(examId: string, locale: string, filename: string): Promise<string> {
  if (!isDesktopShell()) throw OFFICIAL_PDF_NEEDS_SHELL;
  const path = await invoke<unknown>("ensure_official_pdf", { examId, locale, filename });
  if (typeof path !== "string" || path === "") throw OFFICIAL_PDF_NEEDS_SHELL;
  return toSchemeUrl(path);
}

export async function hashQuestionSourceNative(canonical: string): Promise<string> {
  if (!isDesktopShell()) throw SHA256_UNAVAILABLE;
  return invoke<string>("hash_question_source", { canonical });
}

/** Opens an http(s) address in the system browser (or a new browsing context
 *  outside the shell). Never fails: false when nothing was opened. */
export async function openExternalUrl(address: string): Promise<boolean> {
  const url = address.trim();
  if (!/^https?:\/\//i.test(url)) return false;
  if (isDesktopShell()) {
    try {
      await invoke<null>("open_external_url", { url });
      return true;
    } catch {
      // Fall back to the web view's own window.
    }
  }
  try {
    window.open(url, "_blank", "noopener,noreferrer");
    return true;
  } catch {
    return false;
  }
}

export async function submitFeedback(input: FeedbackSubmitInput): Promise<FeedbackSubmitResultDto | undefined> {
  if (!isDesktopShell()) return undefined;
  return invoke<FeedbackSubmitResultDto>("submit_feedback", { input });
}

/** What a native file dialog says, in the interface language. */
export interface FileDialogWording {
  dialogTitle: string;
  acceptLabel: string;
  cancelLabel: string;
}

export async function saveBackupFile(defaultFileName: string, content: string, wording?: FileDialogWording): Promise<SaveBackupResultDto | undefined> {
  if (!isDesktopShell()) return undefined;
  return invoke<SaveBackupResultDto>("save_backup_file", { defaultFileName, content, ...wording });
}

export async function pickBackupFile(wording?: FileDialogWording): Promise<PickBackupResultDto | undefined> {
  if (!isDesktopShell()) return undefined;
  return invoke<PickBackupResultDto>("pick_backup_file", wording ? { ...wording } : undefined);
}

export async function checkAppUpdate(): Promise<AppUpdateInfoDto | undefined> {
  if (!isDesktopShell()) return undefined;
  return invoke<AppUpdateInfoDto>("check_app_update");
}

export async function downloadAndInstallAppUpdate(
  info: Pick<AppUpdateInfoDto, "downloadUrl" | "sha256">,
  onProgress?: (progress: AppUpdateProgress) => void,
): Promise<AppUpdateLaunchDto | undefined> {
  if (!isDesktopShell()) return undefined;
  return withSubscription(onProgress && (() => listenAppUpdateProgress(onProgress)), () =>
    invoke<AppUpdateLaunchDto>("download_and_install_app_update", {
      downloadUrl: info.downloadUrl,
      expectedSha256: info.sha256,
    }),
  );
}

/** Shows the folder that holds downloaded application updates. */
export async function openInstallerFolder(): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke<null>("open_installer_folder");
}

/** Room left on the disk that holds the application's data; undefined outside the shell. */
export async function getStorageSpace(): Promise<StorageSpaceDto | undefined> {
  if (!isDesktopShell()) return undefined;
  return invoke<StorageSpaceDto>("get_storage_space");
}

function documentIsFullscreen(): boolean {
  return typeof document !== "undefined" && document.fullscreenElement != null;
}

export async function getWindowFullscreen(): Promise<boolean> {
  if (!isDesktopShell()) return documentIsFullscreen();
  try {
    return (await invoke<unknown>("get_window_fullscreen")) === true;
  } catch {
    return false;
  }
}

export async function setWindowFullscreen(on: boolean): Promise<boolean | undefined> {
  if (!isDesktopShell()) {
    try {
      if (on) await document.documentElement.requestFullscreen();
      else if (document.fullscreenElement) await document.exitFullscreen();
      return documentIsFullscreen();
    } catch {
      return undefined;
    }
  }
  try {
    const answer = await invoke<unknown>("set_window_fullscreen", { fullscreen: on });
    return typeof answer === "boolean" ? answer : undefined;
  } catch {
    return undefined;
  }
}

/** The query of the standalone textbook window, in its fixed key order. */
export function textbookWindowQuery(options: TextbookWindowOptions): string {
  const params = new URLSearchParams();
  params.set("standalone", "textbook");
  params.set("examId", options.examId ?? "");
  params.set("docId", options.docId ?? "");
  const page = typeof options.page === "number" && Number.isFinite(options.page) ? Math.max(1, Math.floor(options.page)) : 1;
  params.set("page", String(page));
  if (options.lang) params.set("lang", options.lang);
  if (options.tone) params.set("tone", options.tone);
  return params.toString();
}

export async function openTextbookWindow(options: TextbookWindowOptions): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    await invoke<null>("open_textbook_window", { query: textbookWindowQuery(options), title: options.title ?? null });
    return true;
  } catch {
    return false;
  }
}

export async function closeTextbookWindow(): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await invoke<null>("close_textbook_window");
  } catch {
    // Closing a window that is already gone is not an error for the page.
  }
}

/** What readers of pack files use of an answer; a fetch `Response` has it. */
export interface ContentResponse {
  readonly ok: boolean;
  readonly status: number;
  readonly headers: { get(name: string): string | null };
  json(): Promise<unknown>;
}

interface BankFileReply {
  status: number;
  contentType: string;
  body: string;
}

function isBankFileReply(value: unknown): value is BankFileReply {
  const v = value as BankFileReply | null;
  return !!v && typeof v === "object" && typeof v.status === "number" && typeof v.body === "string";
}

/** The content path of a scheme address of a pack's JSON file
 *  ("zorvik-bank://localhost/zv-banks/crop/bundle.json" gives
 *  "/zv-banks/crop/bundle.json"), else undefined. */
function bankFilePath(url: string): string | undefined {
  const origin = schemeOrigin();
  if (!url.startsWith(origin + "/zv-banks/")) return undefined;
  const path = url.slice(origin.length);
  return path.split(/[?#]/)[0]!.endsWith(".json") ? path : undefined;
}

/** Reads a JSON file of a pack. Inside the shell a bank file comes whole in
 *  one reply of `fetch_bank_file`, which answers with the content scheme's
 *  own status and refusals: WebKit hands a scheme's answer to the page in
 *  pieces of 8 KiB, several times slower for a bundle of many megabytes.
 *  Any other address, a failed command, and every read outside the shell is
 *  a plain fetch. */
export async function fetchContentFile(url: string): Promise<ContentResponse> {
  const path = isDesktopShell() ? bankFilePath(url) : undefined;
  if (path !== undefined) {
    try {
      const reply = await invoke<unknown>("fetch_bank_file", { path });
      if (isBankFileReply(reply)) {
        const { status, contentType, body } = reply;
        return {
          ok: status >= 200 && status <= 299,
          status,
          headers: { get: (name) => (name.toLowerCase() === "content-type" ? contentType : null) },
          json: async () => JSON.parse(body) as unknown,
        };
      }
    } catch {
      // The fetch below gives the scheme's own answer.
    }
  }
  return fetch(url);
}

/** Reads a locale-pack JSON file (overlay, companion textbooks) through the
 *  scheme; a ".gz" address is gunzipped while it streams. */
export async function fetchLocaleFile(address: string): Promise<unknown> {
  const response = await fetch(toSchemeUrl(address));
  if (response.status < 200 || response.status > 299) {
    throw `Locale file request failed (HTTP ${response.status})`;
  }
  if (!response.body) throw "Locale file response is empty.";
  const bare = address.split("#")[0]!.split("?")[0]!;
  const stream = bare.endsWith(".gz") ? response.body.pipeThrough(new DecompressionStream("gzip")) : response.body;
  const text = await new Response(stream).text();
  return JSON.parse(text) as unknown;
}
