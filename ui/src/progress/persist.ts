// Writes the live progress record after a change; a refused write is never
// silent: the learner sees why (the store's quota is used up, or the storage
// is unavailable) and what helps, and the record stays in memory so the next
// change tries again. Well before the quota is reached the learner is asked,
// once each time the record grows past the mark, to make room.
import { appText, formatText } from "../locale/uiText";
import { showToast } from "../shell/statusToast";
import { STORAGE_WARN_SHARE, writeProgress } from "./store";
import type { ProgressStore } from "./types";

let warnedNearQuota = false;

export function persistProgress(record: ProgressStore, language: string, storage?: Storage): boolean {
  const write = storage ? writeProgress(record, storage) : writeProgress(record);
  const app = appText(language);
  if (!write.ok) {
    showToast(write.reason === "quota" ? app.storageQuotaFullToast : app.storageFullToast);
    return false;
  }
  if (write.share < STORAGE_WARN_SHARE) {
    warnedNearQuota = false;
  } else if (!warnedNearQuota) {
    warnedNearQuota = true;
    showToast(formatText(app.storageNearlyFullToast, { percent: Math.floor(write.share * 100) }));
  }
  return true;
}
