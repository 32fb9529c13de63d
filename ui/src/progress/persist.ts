// Writes the live progress record after a change; a refused write is never
// silent: the learner sees the storage-full toast, and the record stays in
// memory so the next change tries again.
import { appText } from "../locale/uiText";
import { showToast } from "../shell/statusToast";
import { saveProgress } from "./store";
import type { ProgressStore } from "./types";

export function persistProgress(record: ProgressStore, language: string, storage?: Storage): boolean {
  const saved = storage ? saveProgress(record, storage) : saveProgress(record);
  if (!saved) showToast(appText(language).storageFullToast);
  return saved;
}
