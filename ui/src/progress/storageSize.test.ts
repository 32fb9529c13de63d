// Stored attempts must stay within the web view's local-storage quota
// (about 5 MB per origin; a string with any character outside Latin-1 is
// held, and counted, as UTF-16, two bytes a character): after 200 finished
// mock exams of a full-size paper the newest attempt is still written, and
// every earlier score reads back the same.
import { describe, expect, it } from "vitest";
import { paperQuestions } from "../bank/papers";
import { sampleBankLoader } from "../bank/testPacks";
import { scoreFigures } from "../checking/passRules";
import { hydrateAttempt } from "./compact";
import { QuotaStorage } from "../testing/quotaStorage";
import { loadProgress, recordFinishedRun, saveProgress, serializeProgress } from "./store";
import { emptyProgress, type ProgressStore } from "./types";

const QUOTA_BYTES = 5 * 1024 * 1024;

describe("stored size", () => {
  it("keeps 200 finished mock exams of the full caregiving paper within the quota", { timeout: 60_000 }, async () => {
    const loader = sampleBankLoader();
    const bank = await loader.loadBank("kaigo-skill");
    const paper = bank!.mockPapers[0]!;
    const questions = paperQuestions(paper);
    expect(questions).toHaveLength(45);
    const pool = loader.buildQuestionPool();

    const storage = new QuotaStorage();
    storage.quota = QUOTA_BYTES;
    let record: ProgressStore = emptyProgress();
    const scores: number[] = [];
    for (let run = 1; run <= 200; run++) {
      // A different mix of right and wrong answers on every run.
      const answers = Object.fromEntries(questions.map((q, i) => [q.id, (i * 7 + run) % 5 === 0 ? 3 - (q.answer as number) : (q.answer as number)]));
      record = recordFinishedRun(record, { id: run, paper, mode: "exam", lang: "ja" }, answers, 1800, false, 1_700_000_000_000 + run).record;
      scores.unshift(scoreFigures(paper, answers).correct);
      if (run % 50 === 0) expect(saveProgress(record, storage)).toBe(true);
    }
    // Half the quota at most, so practice evidence has room beside it.
    expect(storage.used()).toBeLessThan(QUOTA_BYTES / 2);

    const back = loadProgress(storage);
    expect(back.attempts).toHaveLength(200);
    expect(back.attempts[0]!.id).toBe(200);
    expect(back.evidence).toHaveLength(200 * 45);
    expect(back.attempts.map((a) => scoreFigures(a.paper, a.answers).correct)).toEqual(scores);

    // Shown again with its texts from the loaded bank.
    const shown = hydrateAttempt(back.attempts[0]!, (id) => pool.questionIndex.get(id));
    const first = paperQuestions(shown.paper)[0]!;
    expect(first.text).toBe(questions[0]!.text);
    expect(first.explanations?.zh?.reason).toBeTruthy();
    expect(shown.paper.examConfig?.officialExamLanguages).toHaveLength(14);
    expect(scoreFigures(shown.paper, shown.answers)).toEqual(scoreFigures(paper, back.attempts[0]!.answers));
  });

  it("shrinks the stored paper well below the paper as run", async () => {
    const loader = sampleBankLoader();
    const paper = (await loader.loadBank("kaigo-skill"))!.mockPapers[0]!;
    const one = recordFinishedRun(emptyProgress(), { id: 1, paper, mode: "exam", lang: "ja" }, {}, 0, false).record;
    const full = JSON.stringify(one).length;
    const stored = serializeProgress(one).length;
    expect(stored * 10).toBeLessThan(full);
  });
});
