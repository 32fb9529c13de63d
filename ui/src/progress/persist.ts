// Writes the live progress record after a change; a refused write is never
// silent: the learner sees the storage-full toast, and the record stays in
// memory so the next change tries again. Inside the desktop shell a save is
// also held back while the disk under the data directory is nearly full
// (the web view's storage would take it and lose it later): the learner is
// told how much room is left and what to do, the last good record on disk
// stays untouched, and the held record is written once there is room again.
import { appText, formatText } from "../locale/uiText";
import { showToast } from "../shell/statusToast";
import { sizeText } from "../shell/sizeText";
import { checkDiskRoom, diskHasRoom, lastFreeBytes, onDiskRoom } from "./diskRoom";
import { PROGRESS_KEY, saveProgress } from "./store";
import type { ProgressStore } from "./types";

interface HeldSave {
  record: ProgressStore;
  language: string;
  storage?: Storage;
}

let held: HeldSave | undefined;
let lastSaved: HeldSave | undefined;

function showDiskFull(language: string, freeBytes: number | undefined): void {
  showToast(formatText(appText(language).diskFullToast, { free: sizeText(freeBytes) }), { sticky: true });
}

function storedChars(storage: Storage | undefined): number {
  try {
    return (storage ?? globalThis.localStorage)?.getItem(PROGRESS_KEY)?.length ?? 0;
  } catch {
    return 0;
  }
}

export function persistProgress(record: ProgressStore, language: string, storage?: Storage): boolean {
  if (!diskHasRoom()) {
    held = { record, language, storage };
    showDiskFull(language, lastFreeBytes());
    checkDiskRoom(storedChars(storage));
    return false;
  }
  held = undefined;
  const saved = storage ? saveProgress(record, storage) : saveProgress(record);
  if (!saved) showToast(appText(language).storageFullToast, { sticky: true });
  else checkDiskRoom(storedChars(storage));
  if (saved) lastSaved = { record, language, storage };
  return saved;
}

onDiskRoom((report) => {
  if (!report.enough) {
    // The save just made may not reach the disk; it is written again with room.
    held ??= lastSaved;
    showDiskFull(held?.language ?? "en", report.freeBytes);
    return;
  }
  const next = held;
  held = undefined;
  if (next) persistProgress(next.record, next.language, next.storage);
});
