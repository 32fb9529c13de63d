// Pure rules of the pack and application update dialogs: the figures and
// lines a progress shows, the progress adjustment after a pack update, the
// practice paper of only the changed questions, and the once-per-version
// application update prompt.
import type { ChangedMockPaperDto, PackDownloadProgress } from "../bridge/types";
import type { Paper } from "../bank/types";
import type { ProgressStore } from "../progress/types";
import { sizeText } from "../shell/sizeText";

export type DownloadPurpose = "install" | "update";

/** The failure kept when a download fails without a text of its own. */
export const DOWNLOAD_FAILED_TEXT = "下载失败，请检查网络后重试";

/**
 * The dialog's progress after an event. Within one dialog the bytes and the
 * percent never go back: a failed transfer keeps what it reached (its chunks
 * stay on disk), and after a retry the chunks found on disk are counted
 * again from 0 before the download goes on. A new total (another version)
 * starts over.
 */
export function keptProgress(shown: PackDownloadProgress, next: PackDownloadProgress): PackDownloadProgress {
  if (next.status === "completed" || next.status === "verifying") return { ...shown, ...next };
  if (next.status === "error" || next.status === "preparing") return { ...shown, status: next.status, error: next.error ?? null };
  if (shown.totalBytes <= 1 || next.totalBytes !== shown.totalBytes) return { ...shown, ...next };
  return {
    ...shown,
    ...next,
    downloadedBytes: Math.max(shown.downloadedBytes, next.downloadedBytes),
    percent: Math.max(shown.percent, next.percent),
  };
}

/** The percent the download dialog shows: 100 only once completed. */
export function shownPercent(progress: Pick<PackDownloadProgress, "status" | "percent">): number {
  if (progress.status === "completed") return 100;
  const p = Math.round(Number.isFinite(progress.percent) ? progress.percent : 0);
  return Math.min(99, Math.max(0, p));
}

/** Bytes as mebibytes with one decimal: "12.3 MB" ("0.0 MB" for 0, less or unknown). */
export function mbText(bytes: number | undefined | null): string {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes <= 0) return "0.0 MB";
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

/** "downloaded / total" under the status line; the total on both sides once completed.
 *  Packs under a mebibyte are counted in kilobytes, so the figures move. */
export function packSizeLine(progress: Pick<PackDownloadProgress, "status" | "downloadedBytes" | "totalBytes">): string | null {
  if (progress.status === "error" || !(progress.totalBytes > 1)) return null;
  const done = progress.status === "completed" ? progress.totalBytes : progress.downloadedBytes;
  return `${sizeText(done)} / ${sizeText(progress.totalBytes)}`;
}

export type PackStatusLine = "error" | "done" | "verifying" | "preparing" | "active";

export function packStatusLine(status: PackDownloadProgress["status"]): PackStatusLine {
  switch (status) {
    case "error":
      return "error";
    case "completed":
      return "done";
    case "verifying":
      return "verifying";
    case "preparing":
      return "preparing";
    default:
      return "active";
  }
}

export interface ReconcileInput {
  progress: ProgressStore;
  completedMockPaperIds: readonly string[];
  changedPracticeQuestionIds: readonly string[];
  changedMockExams: readonly ChangedMockPaperDto[];
}

export interface ReconcileResult {
  nextProgress: ProgressStore;
  untakenPaperIds: string[];
  takenMockPrompts: ChangedMockPaperDto[];
}

/** Changed practice questions lose their practice answers and review marks;
 *  changed mock papers are sorted into untaken ones and prompts for taken ones. */
export function reconcileAfterUpdate(input: ReconcileInput): ReconcileResult {
  const changed = new Set(input.changedPracticeQuestionIds);
  const nextProgress =
    changed.size === 0
      ? input.progress
      : {
          ...input.progress,
          evidence: input.progress.evidence.filter((e) => !(e.mode === "practice" && changed.has(e.questionId))),
          reviewed: input.progress.reviewed.filter((id) => !changed.has(id)),
        };
  const taken = new Set(input.completedMockPaperIds);
  const untakenPaperIds: string[] = [];
  const takenMockPrompts: ChangedMockPaperDto[] = [];
  for (const paper of input.changedMockExams) {
    if (taken.has(paper.paperId)) takenMockPrompts.push(paper);
    else untakenPaperIds.push(paper.paperId);
  }
  return { nextProgress, untakenPaperIds, takenMockPrompts };
}

/** Paper ids of every attempt made in exam mode. */
export function examAttemptPaperIds(progress: ProgressStore): string[] {
  return Array.from(new Set(progress.attempts.filter((a) => a.mode === "exam" && a.paper).map((a) => a.paper.id)));
}

/** A practice paper made of only the changed questions of a mock paper, or undefined when none is left. */
export function changedQuestionsPaper(paper: Paper, changedQuestionIds: readonly string[], suffix: string, examName: string): Paper | undefined {
  const wanted = new Set(changedQuestionIds);
  const sections = paper.sections
    .map((s) => ({ ...s, questions: s.questions.filter((q) => wanted.has(q.id)) }))
    .filter((s) => s.questions.length > 0);
  if (sections.length === 0) return undefined;
  const title = `${paper.title}${suffix}`;
  return { ...paper, title, testName: `${examName} · ${title}`, runTitle: { key: "changedOnlySuffix", paperTitle: paper.title }, sections };
}

/** The practice scope of a changed-questions run. */
export function changedQuestionsScope(categoryId: string, paperId: string): string {
  return `${categoryId}·update·${paperId}`;
}

/** Whether an automatic check should open the dialog, given the version already prompted in this run. */
export function shouldPromptAppUpdate(info: { hasUpdate: boolean; latestVersion: string } | undefined, promptedVersion: string): boolean {
  return Boolean(info && info.hasUpdate && info.latestVersion !== promptedVersion);
}

/** The root's state as the automatic update check sees it. */
export interface AppUpdatePromptGate {
  /** A consent to the current terms is in force. */
  consentValid: boolean;
  /** The first-run wizard covers the stage. */
  wizardShowing: boolean;
  phase: string;
  /** A practice or mock-exam session exists, paused ones included. */
  liveSession: boolean;
}

/** Whether the automatic update check may run, and its answer open the dialog: only on the home screen of an onboarded user with no session. */
export function appUpdatePromptAllowed(gate: AppUpdatePromptGate): boolean {
  return gate.consentValid && !gate.wizardShowing && gate.phase === "choose" && !gate.liveSession;
}

/** Width of the application update bar, in percent: clamped to 2..100. */
export function appUpdateBarWidth(percent: number): number {
  const p = Number.isFinite(percent) ? percent : 0;
  return Math.min(100, Math.max(2, p));
}

/** The sizes under the application update bar while downloading. */
export function appUpdateSizeLine(downloaded: number, total: number): string {
  return total > 0 ? `${mbText(downloaded)} / ${mbText(total)}` : mbText(downloaded);
}
