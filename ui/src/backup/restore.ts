// Applies a checked backup to the page's records through their owners. The
// new records are computed in full before the first one is written, so a
// failure while computing leaves everything as it was.
import { categoryOfId, isKnownCategory } from "../catalog";
import type { UserPrefs } from "../prefs/userPrefs";
import { normalizeProgress } from "../progress/store";
import type { ProgressStore } from "../progress/types";
import type { ActiveExamSession } from "../session/activeExam";
import { hasPausedMock, mergeProgress, mergeSettings, touchedCategories, type BackupFile, type RestoreMode } from "./backupFile";

export interface RestoreTargets {
  progress: ProgressStore;
  prefs: UserPrefs;
  saveProgress(record: ProgressStore): void;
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

export function planRestore(data: BackupFile, mode: RestoreMode, present: { progress: ProgressStore; prefs: UserPrefs }): RestorePlan {
  const merged = mode === "overwrite" ? data.progress : mergeProgress(present.progress, data.progress);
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

export async function applyRestore(data: BackupFile, mode: RestoreMode, targets: RestoreTargets): Promise<void> {
  const plan = planRestore(data, mode, { progress: targets.progress, prefs: targets.prefs });
  targets.saveProgress(plan.progress);
  if (plan.prefs) targets.savePrefs(plan.prefs);
  if (plan.pausedMock !== undefined) targets.savePausedMock(plan.pausedMock ?? undefined);
  await targets.ensureReady(plan.categories);
}
