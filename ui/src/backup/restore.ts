// Applies a checked backup to the page's records through their owners. The
// new records are computed in full before the first one is written, so a
// failure while computing leaves everything as it was.
import { categoryOfId, isKnownCategory } from "../catalog";
import type { UserPrefs } from "../prefs/userPrefs";
import { normalizeProgress } from "../progress/store";
import type { ProgressWrite } from "../progress/store";
import type { ProgressStore } from "../progress/types";
import type { Paper } from "../bank/types";
import { completeActiveExam, restoreActiveExam, type ActiveExamSession, type LiveExam } from "../session/activeExam";
import { hasPausedMock, mergeProgress, mergeSettings, touchedCategories, type BackupFile, type RestoreMode } from "./backupFile";

export interface RestoreTargets {
  progress: ProgressStore;
  prefs: UserPrefs;
  /** The id of the paused mock exam kept now, if any: a merge numbers the backup's runs around it. */
  pausedExamId?: number;
  /** Writes the progress record and says whether the store took it; `replace`: it replaces the stored one (overwrite). */
  saveProgress(record: ProgressStore, replace: boolean): ProgressWrite;
  savePrefs(prefs: UserPrefs): void;
  /** Stores a paused mock (undefined removes the stored one). */
  savePausedMock(session: ActiveExamSession | undefined): void;
  /** Makes the categories ready, all at once; settles when every one has. */
  ensureReady(categoryIds: string[]): Promise<void>;
}

export interface RestorePlan {
  progress: ProgressStore;
  prefs: UserPrefs | undefined;
  /** Overwrite only: the paused mock to store, or null to drop it. Undefined leaves it alone. */
  pausedMock: ActiveExamSession | null | undefined;
  categories: string[];
}

/** What a restore did: everything, or nothing because the store refused the progress record. */
export type RestoreOutcome = { ok: true } | { ok: false; reason: "tooLarge" | "unavailable" };

export function planRestore(
  data: BackupFile,
  mode: RestoreMode,
  present: { progress: ProgressStore; prefs: UserPrefs; pausedExamId?: number },
): RestorePlan {
  const reserved = present.pausedExamId === undefined ? [] : [present.pausedExamId];
  const merged = mode === "overwrite" ? data.progress : mergeProgress(present.progress, data.progress, reserved);
  // The store's own reading rules drop entries the screens cannot use.
  const progress = normalizeProgress(merged);
  const prefs = data.settings ? mergeSettings(present.prefs, data.settings, mode) : undefined;
  let pausedMock: ActiveExamSession | null | undefined;
  if (mode === "overwrite") pausedMock = hasPausedMock(data.activeExam) ? data.activeExam : null;
  const categories = touchedCategories(progress, data.settings, categoryOfId, isKnownCategory);
  if (pausedMock) {
    const category = (typeof pausedMock.categoryId === "string" && pausedMock.categoryId) || categoryOfId(pausedMock.paperId) || "";
    if (isKnownCategory(category) && !categories.includes(category)) categories.push(category);
  }
  return { progress, prefs, pausedMock, categories };
}

/**
 * Writes the progress record first: when the store refuses it (the backup is
 * larger than the store can hold, or the storage is gone) nothing else is
 * written and the present records stand.
 */
export async function applyRestore(data: BackupFile, mode: RestoreMode, targets: RestoreTargets): Promise<RestoreOutcome> {
  const plan = planRestore(data, mode, { progress: targets.progress, prefs: targets.prefs, pausedExamId: targets.pausedExamId });
  const write = targets.saveProgress(plan.progress, mode === "overwrite");
  if (!write.ok) return { ok: false, reason: write.reason === "quota" ? "tooLarge" : "unavailable" };
  if (plan.prefs) targets.savePrefs(plan.prefs);
  if (plan.pausedMock !== undefined) targets.savePausedMock(plan.pausedMock ?? undefined);
  await targets.ensureReady(plan.categories);
  return { ok: true };
}

/**
 * The paused mock exam after an overwriting restore, rebuilt against the
 * loaded papers: `live` replaces the paused exam (none drops it); `lost`
 * says the backup had one that cannot be brought back, so the learner is
 * not told it was.
 */
export function rebuildPausedMock(paused: ActiveExamSession | null, papers: readonly Paper[], now: number): { live: LiveExam | undefined; lost: boolean } {
  if (paused === null) return { live: undefined, lost: false };
  const record = completeActiveExam(paused, now);
  const live = record && restoreActiveExam(record, papers);
  return { live, lost: live === undefined };
}
