// Writes the live progress record after a change; a refused write is never
// silent: the learner sees why (the store's quota is used up, the storage is
// unavailable, or the disk is nearly full) and what helps, and the record
// stays in memory so the next change tries again. Well before the quota is
// reached the learner is asked, once each time the record grows past the
// mark, to make room. Inside the desktop shell a save is also held back while
// the disk under the data directory is nearly full (the web view's storage
// would take it and lose it later): the learner is told how much room is
// left and what to do, the last good record on disk stays untouched, and the
// held record is written once there is room again.
import { appText, formatText } from "../locale/uiText";
import { clearToast, showToast } from "../shell/statusToast";
import { sizeText } from "../shell/sizeText";
import { checkDiskRoom, diskHasRoom, lastFreeBytes, onDiskRoom } from "./diskRoom";
import { STORAGE_WARN_SHARE, storedProgressChars, writeProgress } from "./storedRecord";
import type { ProgressStore } from "./types";

interface HeldSave {
  record: ProgressStore;
  language: string;
  storage?: Storage;
}

let held: HeldSave | undefined;
let lastSaved: HeldSave | undefined;
let warnedNearQuota = false;
let heldWritten: ((record: ProgressStore) => void) | undefined;

/** Called when a held record is written once the disk has room again (one listener: the session flow). */
export function onHeldProgressWritten(listener: ((record: ProgressStore) => void) | undefined): void {
  heldWritten = listener;
}

const DISK_FULL_TOAST = "diskFull";

function showDiskFull(freeBytes: number | undefined): void {
  showToast((language) => formatText(appText(language).diskFullToast, { free: sizeText(freeBytes) }), { sticky: true, id: DISK_FULL_TOAST });
}

export function persistProgress(record: ProgressStore, language: string, storage?: Storage): boolean {
  if (!diskHasRoom()) {
    held = { record, language, storage };
    showDiskFull(lastFreeBytes());
    checkDiskRoom(storedProgressChars(storage));
    return false;
  }
  held = undefined;
  const write = storage ? writeProgress(record, storage) : writeProgress(record);
  const app = appText(language);
  if (!write.ok) {
    showToast(write.reason === "quota" ? app.storageQuotaFullToast : app.storageFullToast, { sticky: true });
    return false;
  }
  checkDiskRoom(write.chars);
  // Saves reach the disk again: the warning that they were held goes.
  clearToast(DISK_FULL_TOAST);
  lastSaved = { record, language, storage };
  if (write.share < STORAGE_WARN_SHARE) {
    warnedNearQuota = false;
  } else if (!warnedNearQuota) {
    warnedNearQuota = true;
    showToast(formatText(app.storageNearlyFullToast, { percent: Math.floor(write.share * 100) }));
  }
  return true;
}

onDiskRoom((report) => {
  if (!report.enough) {
    // The save just made may not reach the disk; it is written again with room.
    held ??= lastSaved;
    showDiskFull(report.freeBytes);
    return;
  }
  const next = held;
  held = undefined;
  if (next && persistProgress(next.record, next.language, next.storage)) heldWritten?.(next.record);
});
