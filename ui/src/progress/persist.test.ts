import { afterEach, describe, expect, it } from "vitest";
import type { Paper } from "../bank/types";
import { QuotaStorage } from "../testing/quotaStorage";
import { clearToast, currentToast } from "../shell/statusToast";
import { persistProgress } from "./persist";
import { PROGRESS_KEY, STORAGE_QUOTA_BYTES, appendEvidence, loadProgress, recordFinishedRun, serializeProgress } from "./store";
import { emptyProgress, type ProgressStore } from "./types";

const paper: Paper = {
  id: "p", groupId: "g", subjectId: "s", categoryId: "c", title: "", testName: "", fullName: "", minutes: 0, languages: ["ja"],
  sections: [{ title: "s", questions: [{ id: "q1", type: "choice", text: "", tr: "", options: ["a", "b"], answer: 0 }] }],
};

afterEach(() => clearToast());

describe("persistProgress", () => {
  it.each([
    ["quota", "zh", "学习记录已占满本应用可用的存储空间，最新记录未能保存（关闭应用前仍然保留）。请先导出备份，再清除不再需要的已完成模考记录。"],
    ["quota", "en", "Your study records have filled the space this app can use, so the latest ones couldn't be saved (they stay until you close the app). Export a backup, then clear finished mocks you no longer need."],
    ["broken", "zh", "本地存储空间不足，最新记录未能写入，请清理浏览器缓存。"],
  ] as const)("tells why a write was refused (%s, %s) on every change and writes once it can", (refuse, language, toast) => {
    const storage = new QuotaStorage();
    if (refuse === "quota") storage.quota = 0;
    else storage.broken = true;
    let record = emptyProgress();
    for (const value of [0, 1]) {
      clearToast();
      record = appendEvidence(record, { id: 1, paper, mode: "practice", lang: "ja" }, { q1: value }, ["q1"]);
      expect(persistProgress(record, language, storage).ok).toBe(false);
      expect(currentToast()).toBe(toast);
    }
    expect(record.evidence).toHaveLength(2);
    clearToast();
    storage.quota = Infinity;
    storage.broken = false;
    expect(persistProgress(record, "en", storage).ok).toBe(true);
    expect(currentToast()).toBeNull();
    expect(loadProgress(storage).evidence).toHaveLength(2);
  });

  // About 10 s on a quiet machine, several times that beside other work.
  it("uses the whole quota with Chinese titles, warns well before it is reached, and keeps what was written", { timeout: 240_000 }, () => {
    const questions = Array.from({ length: 300 }, (_, i) => ({ id: `zv-kaigo-q${i}`, type: "choice" as const, text: "", tr: "", options: ["a", "b", "c", "d"], answer: i % 4 }));
    // Long full names make each attempt large, so that few mocks fill the quota.
    const fullName = "介护技能评价试验".repeat(400);
    const mock = (n: number): Paper => ({ ...paper, id: `zv-kaigo-mock-${n}`, title: `介护技能 第${n}套 模拟考试`, fullName, sections: [{ title: "学科", questions }] });
    const answers = Object.fromEntries(questions.map((q, i) => [q.id, i % 3]));
    const storage = new QuotaStorage();
    storage.quota = STORAGE_QUOTA_BYTES;
    let record: ProgressStore = emptyProgress();
    let saved = record;
    let written = 0;
    let warnedAt: number | undefined;
    // Four mocks between writes keep the test quick; the write after each is what is checked.
    for (let n = 4; ; n += 4) {
      for (let id = n - 3; id <= n; id++) record = recordFinishedRun(record, { id, paper: mock(id), mode: "exam", lang: "ja" }, answers, 1800, false, id).record;
      clearToast();
      if (!persistProgress(record, "en", storage).ok) {
        expect(currentToast()).toMatch(/^Your study records have filled/);
        break;
      }
      written = n;
      saved = record;
      if (currentToast()?.startsWith("Your study records fill")) warnedAt ??= n;
    }
    // Nearly the whole quota holds records; every stored text is plain ASCII, one byte a character.
    const texts = [...storage.data].filter(([key]) => key.startsWith(PROGRESS_KEY)).map(([, text]) => text);
    expect(texts.reduce((n, text) => n + text.length, 0)).toBeGreaterThan(STORAGE_QUOTA_BYTES * 0.9);
    expect(texts.some((text) => /[^\x00-\x7f]/.test(text))).toBe(false);
    expect(warnedAt).toBeDefined();
    expect(written - warnedAt!).toBeGreaterThanOrEqual(10);
    const back = loadProgress(storage);
    expect(back.attempts).toHaveLength(written);
    expect(back.attempts[0]!.paper.title).toBe(`介护技能 第${written}套 模拟考试`);
    expect(serializeProgress(back)).toBe(serializeProgress(saved));
  });
});
