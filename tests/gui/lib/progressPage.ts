// Bundled into the application's page by progress_kill.test.mjs: the
// progress store's own reading and writing, run against the web view's
// real local storage.
import { PROGRESS_KEY, loadProgress, serializeProgress, writeProgress } from "../../../ui/src/progress/storedRecord";
import { recordFinishedRun, toggleFavorite } from "../../../ui/src/progress/store";
import type { Paper } from "../../../ui/src/bank/types";

/** Stores a record whole under the key, as earlier versions wrote it. */
export function storeWhole(text: string): void {
  localStorage.setItem(PROGRESS_KEY, text);
}

/** The stored record as the store reads it, in its stored form. */
export function stored(): string {
  return serializeProgress(loadProgress());
}

/**
 * Loads the record, adds a finished mock of `questions` questions and a
 * saved question, writes it, and gives the record before and after.
 */
export function writeChange(id: number, questions: number): { before: string; after: string; ok: boolean } {
  const record = loadProgress();
  const paper: Paper = {
    id: `zv-hotel-mock-${id}`, groupId: "ssw1-lodging", subjectId: "hotel", categoryId: "hotel", title: `第${id}套`, testName: "宿泊", fullName: "宿泊业",
    minutes: 50, languages: ["ja"],
    sections: [{ title: "学科", questions: Array.from({ length: questions }, (_, i) => ({ id: `zv-hotel-m${id}-q${i}`, type: "choice" as const, text: "", tr: "", options: ["a", "b", "c", "d"], answer: i % 4 })) }],
  };
  const answers = Object.fromEntries(paper.sections[0]!.questions.map((q, i) => [q.id, (i + id) % 4]));
  let next = recordFinishedRun(record, { id, paper, mode: "exam", lang: "ja" }, answers, 600, false, 1_765_000_000_000 + id).record;
  next = toggleFavorite(next, `zv-hotel-m${id}-q0`);
  const ok = writeProgress(next).ok;
  return { before: serializeProgress(record), after: serializeProgress(next), ok };
}
