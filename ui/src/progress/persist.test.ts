import { afterEach, describe, expect, it } from "vitest";
import { clearToast, currentToast } from "../shell/statusToast";
import { persistProgress } from "./persist";
import { PROGRESS_KEY, appendEvidence } from "./store";
import { emptyProgress } from "./types";
import type { Paper } from "../bank/types";

const paper: Paper = {
  id: "p", groupId: "g", subjectId: "s", categoryId: "c", title: "", testName: "", fullName: "", minutes: 0, languages: ["ja"],
  sections: [{ title: "s", questions: [{ id: "q1", type: "choice", text: "", tr: "", options: ["a", "b"], answer: 0 }] }],
};

class FullStorage implements Storage {
  full = true;
  data = new Map<string, string>();
  get length() { return this.data.size; }
  clear() { this.data.clear(); }
  getItem(k: string) { return this.data.get(k) ?? null; }
  key() { return null; }
  removeItem(k: string) { this.data.delete(k); }
  setItem(k: string, v: string) {
    if (this.full) throw new DOMException("full", "QuotaExceededError");
    this.data.set(k, v);
  }
}

afterEach(() => clearToast());

describe("persistProgress", () => {
  it("shows the storage-full toast on every refused change and writes once there is room", () => {
    const storage = new FullStorage();
    let record = emptyProgress();
    for (const value of [0, 1]) {
      clearToast();
      record = appendEvidence(record, { id: 1, paper, mode: "practice", lang: "ja" }, { q1: value }, ["q1"]);
      expect(persistProgress(record, "zh", storage)).toBe(false);
      expect(currentToast()).toBe("本地存储空间不足，最新记录未能写入，请清理浏览器缓存。");
    }
    expect(record.evidence).toHaveLength(2);
    clearToast();
    storage.full = false;
    expect(persistProgress(record, "en", storage)).toBe(true);
    expect(currentToast()).toBeNull();
    expect(JSON.parse(storage.getItem(PROGRESS_KEY)!).evidence).toHaveLength(2);
  });
});
