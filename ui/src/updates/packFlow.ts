// The page's pack state and download flow: the latest PackState, the one
// download dialog with its progress, the categories being loaded, and the
// reconcile prompt after a pack update, and the installed packs whose files
// no longer load (damaged on disk: the learner is offered a repair, which
// reinstalls the pack and so fetches only the chunks that fail their
// check), the packs whose server copy is itself bad (a repair would fetch
// the same bytes, so none is offered), and the downloads that failed, kept
// after the dialog closes so that the exam's page can offer them again.
// One store for the page's life; screens read it through usePackFlow and
// act through the functions below.
import { useEffect, useState, useSyncExternalStore } from "react";
import { bankOfCategory } from "../catalog";
import { dropBankCaches, isBankLoaded, loadBank } from "../bank/loader";
import type { LoadedBank } from "../bank/types";
import { raiseBankRevision } from "../bank/revision";
import { loadBuiltInReadings } from "../readings/readings";
import { forgetPlayableUrls } from "../bridge/playableUrl";
import { applyExamPackUpdate, checkExamPack, ensureExamPack, getPackState, isDesktopShell } from "../bridge/backendBridge";
import type { ChangedMockPaperDto, PackDownloadProgress, PackState } from "../bridge/types";
import { BANK_UNREADABLE, SERVER_PACK_DAMAGED } from "./failureCause";
import { DOWNLOAD_FAILED_TEXT, keptProgress, type DownloadPurpose } from "./updateModel";

export interface PendingUpdate {
  changedPracticeQuestionIds: string[];
  changedMockExams: ChangedMockPaperDto[];
}

export interface PackDownloadState {
  visible: boolean;
  categoryId: string;
  purpose: DownloadPurpose;
  progress: PackDownloadProgress;
  pendingUpdate?: PendingUpdate;
  /** The latest version is installed even over a usable pack (updates and repairs). */
  force: boolean;
}

export interface ReconcilePrompt {
  categoryId: string;
  changedPracticeCount: number;
  untakenCount: number;
  takenMockPrompts: ChangedMockPaperDto[];
}

export interface PackFlowState {
  packState: PackState | undefined;
  download: PackDownloadState | undefined;
  loading: readonly string[];
  reconcilePrompt: ReconcilePrompt | undefined;
  /** Installed categories whose bank failed to load from the pack on disk. */
  damaged: readonly string[];
  /** Categories whose pack matches the server's digests and still does not load. */
  serverDamaged: readonly string[];
  /** The failure text of each category's last download, while it has not succeeded since. */
  failed: Readonly<Record<string, string>>;
  /** The screen that shows the download dialog now (see useDownloadDialogHost). */
  dialogHost: symbol | undefined;
  /** Banks being made ready that still read the pack state: each may open the download dialog. */
  readying: number;
}

let state: PackFlowState = { packState: undefined, download: undefined, loading: [], reconcilePrompt: undefined, damaged: [], serverDamaged: [], failed: {}, dialogHost: undefined, readying: 0 };

function toggled(list: readonly string[], categoryId: string, on: boolean): readonly string[] {
  const has = list.includes(categoryId);
  if (on && !has) return [...list, categoryId];
  if (!on && has) return list.filter((c) => c !== categoryId);
  return list;
}

/** Damage on this computer (a repair helps) and damage of the server's copy (it does not) exclude each other. */
function markDamaged(categoryId: string, where: "local" | "server" | "none"): void {
  const damaged = toggled(state.damaged, categoryId, where === "local");
  const serverDamaged = toggled(state.serverDamaged, categoryId, where === "server");
  if (damaged !== state.damaged || serverDamaged !== state.serverDamaged) set({ damaged, serverDamaged });
}

function markFailed(categoryId: string, text: string | undefined): void {
  if (text === undefined && !(categoryId in state.failed)) return;
  const failed = { ...state.failed };
  if (text === undefined) delete failed[categoryId];
  else failed[categoryId] = text;
  set({ failed });
}

// One check per category at a time: pages that fail together share it.
const checksRunning = new Map<string, Promise<boolean | undefined>>();

/** Whether the installed pack's chunk files differ from their digests (undefined when that cannot be told). */
function checkPackChunks(categoryId: string): Promise<boolean | undefined> {
  const running = checksRunning.get(categoryId);
  if (running) return running;
  const check = checkExamPack(categoryId)
    .catch(() => undefined)
    .finally(() => checksRunning.delete(categoryId));
  checksRunning.set(categoryId, check);
  return check;
}

/**
 * A file of an installed pack failed to read or play (a media clip, a PDF):
 * inside the shell the pack's chunks are checked, and damage found on this
 * computer is marked so that every screen of the exam offers the repair.
 * Answers whether damage was found.
 */
export async function reportPackFileFailure(categoryId: string): Promise<boolean> {
  if (!categoryId || !isDesktopShell()) return false;
  if (state.damaged.includes(categoryId)) return true;
  const damaged = await checkPackChunks(categoryId);
  if (damaged) markDamaged(categoryId, "local");
  return damaged === true;
}
const listeners = new Set<() => void>();

function set(patch: Partial<PackFlowState>): void {
  state = { ...state, ...patch };
  for (const l of Array.from(listeners)) l();
}

export function packFlowState(): PackFlowState {
  return state;
}

export function subscribePackFlow(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function usePackFlow(): PackFlowState {
  return useSyncExternalStore(subscribePackFlow, packFlowState, packFlowState);
}

// Screens that can show the download dialog, in the order they asked; the
// last one shows it, so a reader opened over the home screen does not draw
// a second copy over the first.
const dialogHosts: symbol[] = [];

/** Whether this screen shows the download dialog; `wanted` false leaves it to others. */
export function useDownloadDialogHost(wanted = true): boolean {
  const [host] = useState(() => Symbol("download dialog host"));
  useEffect(() => {
    if (!wanted) return undefined;
    dialogHosts.push(host);
    set({ dialogHost: host });
    return () => {
      const at = dialogHosts.indexOf(host);
      if (at >= 0) dialogHosts.splice(at, 1);
      set({ dialogHost: dialogHosts[dialogHosts.length - 1] });
    };
  }, [host, wanted]);
  return usePackFlow().dialogHost === host;
}

// The read of the pack state running now, which a caller knowing no state joins.
let packStateRead: Promise<PackState | undefined> | undefined;

/** Reads the pack state anew; a failed read counts as no state. */
export function refreshPackState(): Promise<PackState | undefined> {
  const read = (async () => {
    let next: PackState | undefined;
    try {
      next = await getPackState();
    } catch {
      next = undefined;
    }
    set({ packState: next });
    return next;
  })();
  packStateRead = read;
  void read.finally(() => {
    if (packStateRead === read) packStateRead = undefined;
  });
  return read;
}

/** The pack state as it is now: a read already running is joined, since
 *  it answers as freshly as a second one would. At start-up the home screen
 *  thus shares the read the start-up banks began instead of sending its own,
 *  whose answer would draw the page once more while the bank loads. */
export function currentPackState(): Promise<PackState | undefined> {
  return packStateRead ?? refreshPackState();
}

/** The latest pack state, read first when none is known (joining a read already running). */
function knownPackState(): Promise<PackState | undefined> {
  if (state.packState) return Promise.resolve(state.packState);
  return currentPackState();
}

function isInstalled(packState: PackState | undefined, categoryId: string): boolean {
  const installed = packState?.installedPacks;
  return Boolean(installed && typeof installed === "object" && Object.prototype.hasOwnProperty.call(installed, categoryId));
}

export interface EnsureOptions {
  purpose?: DownloadPurpose;
  silentIfCached?: boolean;
}

/** Makes a category's bank usable: inside the shell a missing pack is
 *  downloaded first (unless silentIfCached), then the bank is loaded. */
export async function ensureCategoryReady(categoryId: string, options: EnsureOptions = {}): Promise<void> {
  if (!categoryId || !bankOfCategory(categoryId)) return;
  if (isDesktopShell()) {
    let installed = false;
    let download: Promise<void> | undefined;
    set({ readying: state.readying + 1 });
    try {
      installed = isInstalled(await knownPackState(), categoryId);
      // The dialog is shown before the mark goes, so that no other dialog slips in between.
      if (!installed && !options.silentIfCached) download = runPackDownload(categoryId, options.purpose ?? "install", options.purpose === "update");
    } finally {
      set({ readying: state.readying - 1 });
    }
    if (!installed) {
      await download;
      return;
    }
  }
  if (isBankLoaded(categoryId)) return;
  await loadInstalled(categoryId);
}

// One load per category at a time: a second caller waits for the running one.
const loadsRunning = new Map<string, Promise<void>>();

/** Loads an installed category's bank, marked in `loading` while it runs. */
function loadInstalled(categoryId: string): Promise<void> {
  const running = loadsRunning.get(categoryId);
  if (running) return running;
  set({ loading: [...state.loading, categoryId] });
  const load = (async () => {
    try {
      const bank = isDesktopShell() ? await loadMountedBank(categoryId) : await loadBank(categoryId);
      if (bank) {
        // Questions come next: their built-in readings load meanwhile.
        void loadBuiltInReadings().catch(() => undefined);
        raiseBankRevision();
      }
      // An installed pack whose bank does not load is damaged on disk, unless
      // every chunk matches its digest: then the server's copy is bad.
      else if (isDesktopShell()) markDamaged(categoryId, (await checkPackChunks(categoryId)) === false ? "server" : "local");
    } catch {
      // The category stays unloaded; its screens say the bank is not imported.
    } finally {
      loadsRunning.delete(categoryId);
      set({ loading: state.loading.filter((c) => c !== categoryId) });
    }
  })();
  loadsRunning.set(categoryId, load);
  return load;
}

/** An installed pack's bank inside the shell. Installed packs are mounted at
 *  start-up, so the bank's files are read while ensure_exam_pack re-mounts a
 *  pack that is not mounted; a read that failed meanwhile is made again once
 *  it has answered. When ensure_exam_pack fails the bank read is dropped: the
 *  category stays unloaded. */
async function loadMountedBank(categoryId: string): Promise<LoadedBank | undefined> {
  const early = loadBank(categoryId);
  try {
    await ensureExamPack(categoryId);
  } catch (err) {
    if (await early) dropBankCaches(categoryId);
    throw err;
  }
  return (await early) ?? (await loadBank(categoryId));
}

function startProgress(categoryId: string): PackDownloadProgress {
  return { examId: "", categoryId, tier: "full", status: "preparing", downloadedBytes: 0, totalBytes: 0, percent: 0, error: null };
}

function updateDownload(categoryId: string, change: (d: PackDownloadState) => PackDownloadState): void {
  const d = state.download;
  if (d && d.categoryId === categoryId) set({ download: change(d) });
}

/** The download flow with its dialog. `isUpdate` installs the latest version
 *  even over a usable pack: pack updates, and repairs of a damaged pack. */
export async function runPackDownload(categoryId: string, purpose: DownloadPurpose, isUpdate: boolean): Promise<void> {
  const before = state.download;
  // A retry keeps what the dialog showed: the chunks already on disk are kept too.
  const progress = before && before.categoryId === categoryId ? { ...before.progress, status: "preparing" as const, error: null } : startProgress(categoryId);
  set({ download: { visible: true, categoryId, purpose, progress, force: isUpdate } });
  const onProgress = (next: PackDownloadProgress) => {
    if (next.categoryId !== categoryId) return;
    updateDownload(categoryId, (d) => ({ ...d, progress: keptProgress(d.progress, next) }));
  };
  try {
    const result = isUpdate ? await applyExamPackUpdate(categoryId, onProgress) : await ensureExamPack(categoryId, onProgress);
    if (!result) return;
    await refreshPackState();
    dropBankCaches(categoryId);
    forgetPlayableUrls();
    const bank = await loadBank(categoryId);
    if (!bank) {
      // After a download every chunk has just been checked against the
      // server's digests (or fetched anew): what does not load is what the
      // server serves. A pack reused as installed is checked first; local
      // damage makes the retry a repair.
      const local = !result.downloaded && (await checkPackChunks(categoryId)) !== false;
      markDamaged(categoryId, local ? "local" : "server");
      if (local) updateDownload(categoryId, (d) => ({ ...d, force: true }));
      throw local ? BANK_UNREADABLE : SERVER_PACK_DAMAGED;
    }
    markDamaged(categoryId, "none");
    markFailed(categoryId, undefined);
    raiseBankRevision();
    const diff = isUpdate ? result.updateDiff : null;
    updateDownload(categoryId, (d) => ({
      ...d,
      progress: { ...d.progress, status: "completed", percent: 100, tier: result.tier || d.progress.tier, error: null },
      pendingUpdate: diff && purpose === "update"
        ? {
            changedPracticeQuestionIds: Array.isArray(diff.changedPracticeQuestionIds) ? diff.changedPracticeQuestionIds : [],
            changedMockExams: Array.isArray(diff.changedMockExams) ? diff.changedMockExams : [],
          }
        : undefined,
    }));
  } catch (err) {
    // The native failure text is kept as it came; the dialog tells its cause
    // in the interface language.
    const text = err instanceof Error && err.message ? err.message : typeof err === "string" && err ? err : DOWNLOAD_FAILED_TEXT;
    if (text !== SERVER_PACK_DAMAGED) markFailed(categoryId, text);
    updateDownload(categoryId, (d) => ({ ...d, progress: { ...d.progress, status: "error", error: text } }));
  }
}

/** Downloads a damaged pack again; chunks that still verify are kept. */
export function repairPack(categoryId: string): Promise<void> {
  return runPackDownload(categoryId, "install", true);
}

export function retryDownload(): void {
  const d = state.download;
  if (d) void runPackDownload(d.categoryId, d.purpose, d.force);
}

/** Closes the download dialog; gives what a completed update left to reconcile. */
export function closeDownload(): { categoryId: string; pendingUpdate?: PendingUpdate } | undefined {
  const d = state.download;
  set({ download: undefined });
  return d ? { categoryId: d.categoryId, pendingUpdate: d.pendingUpdate } : undefined;
}

export function setReconcilePrompt(prompt: ReconcilePrompt | undefined): void {
  set({ reconcilePrompt: prompt });
}

export function dismissPromptPaper(paperId: string): void {
  const p = state.reconcilePrompt;
  if (p) set({ reconcilePrompt: { ...p, takenMockPrompts: p.takenMockPrompts.filter((m) => m.paperId !== paperId) } });
}

