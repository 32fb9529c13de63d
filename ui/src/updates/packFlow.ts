// The page's pack state and download flow: the latest PackState, the one
// download dialog with its progress, the categories being loaded, and the
// reconcile prompt after a pack update. One store for the page's life; screens
// read it through usePackFlow and act through the functions below.
import { useSyncExternalStore } from "react";
import { bankOfCategory } from "../catalog";
import { dropBankCaches, isBankLoaded, loadBank } from "../bank/loader";
import { raiseBankRevision } from "../bank/revision";
import { applyExamPackUpdate, ensureExamPack, getPackState, isDesktopShell } from "../bridge/backendBridge";
import type { ChangedMockPaperDto, PackDownloadProgress, PackState } from "../bridge/types";
import { DOWNLOAD_FAILED_TEXT, type DownloadPurpose } from "./updateModel";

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
}

let state: PackFlowState = { packState: undefined, download: undefined, loading: [], reconcilePrompt: undefined };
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

/** Reads the pack state anew; a failed read counts as no state. */
export async function refreshPackState(): Promise<PackState | undefined> {
  let next: PackState | undefined;
  try {
    next = await getPackState();
  } catch {
    next = undefined;
  }
  set({ packState: next });
  return next;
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
    const packState = state.packState ?? (await refreshPackState());
    if (!isInstalled(packState, categoryId)) {
      if (!options.silentIfCached) await runPackDownload(categoryId, options.purpose ?? "install", options.purpose === "update");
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
      // Re-mounts an installed pack that is not mounted yet.
      if (isDesktopShell()) await ensureExamPack(categoryId);
      const bank = await loadBank(categoryId);
      if (bank) raiseBankRevision();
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

function startProgress(categoryId: string): PackDownloadProgress {
  return { examId: "", categoryId, tier: "full", status: "preparing", downloadedBytes: 0, totalBytes: 0, percent: 0, error: null };
}

function updateDownload(categoryId: string, change: (d: PackDownloadState) => PackDownloadState): void {
  const d = state.download;
  if (d && d.categoryId === categoryId) set({ download: change(d) });
}

/** The download flow with its dialog. */
export async function runPackDownload(categoryId: string, purpose: DownloadPurpose, isUpdate: boolean): Promise<void> {
  set({ download: { visible: true, categoryId, purpose, progress: startProgress(categoryId) } });
  const onProgress = (progress: PackDownloadProgress) => {
    if (progress.categoryId !== categoryId) return;
    updateDownload(categoryId, (d) => ({ ...d, progress: { ...d.progress, ...progress } }));
  };
  try {
    const result = isUpdate ? await applyExamPackUpdate(categoryId, onProgress) : await ensureExamPack(categoryId, onProgress);
    if (!result) return;
    await refreshPackState();
    dropBankCaches(categoryId);
    const bank = await loadBank(categoryId);
    if (!bank) throw DOWNLOAD_FAILED_TEXT;
    raiseBankRevision();
    const diff = isUpdate ? result.updateDiff : null;
    updateDownload(categoryId, (d) => ({
      ...d,
      progress: { ...d.progress, status: "completed", percent: 100, tier: result.tier || d.progress.tier, error: null },
      pendingUpdate: diff
        ? {
            changedPracticeQuestionIds: Array.isArray(diff.changedPracticeQuestionIds) ? diff.changedPracticeQuestionIds : [],
            changedMockExams: Array.isArray(diff.changedMockExams) ? diff.changedMockExams : [],
          }
        : undefined,
    }));
  } catch (err) {
    const text = err instanceof Error && err.message ? err.message : DOWNLOAD_FAILED_TEXT;
    updateDownload(categoryId, (d) => ({ ...d, progress: { ...d.progress, status: "error", error: text } }));
  }
}

export function retryDownload(): void {
  const d = state.download;
  if (d) void runPackDownload(d.categoryId, d.purpose, d.purpose === "update");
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

