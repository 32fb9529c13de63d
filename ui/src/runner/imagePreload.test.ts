import { describe, expect, it } from "vitest";
import type { PaperSection, Question } from "../bank/types";
import { ImageCache, nearbyImageUrls } from "./imagePreload";

const q = (id: string): Question => ({ id, type: "choice", text: id, tr: "", options: [], answer: 0, stemImages: [`${id}.png`] });
const section = (p: string, n: number): PaperSection => ({ title: p, questions: Array.from({ length: n }, (_, i) => q(`${p}${i}`)) });
const paper = { sections: [section("a", 6), section("b", 3)] };

describe("picture preloading", () => {
  it.each([
    { at: [0, 0], want: ["a0", "a1", "a2", "a3"] },
    { at: [0, 2], want: ["a1", "a2", "a3", "a4", "a5"] },
    { at: [0, 4], want: ["a3", "a4", "a5", "b0", "b1"] },
    { at: [1, 2], want: ["b1", "b2"] },
  ])("around $at", ({ at, want }) => {
    expect(nearbyImageUrls(paper, at[0]!, at[1]!)).toEqual(want.map((id) => `${id}.png`));
  });

  it("drops the least recently wanted picture past the limit and loads each once", () => {
    const loads: string[] = [];
    const cache = new ImageCache((url) => loads.push(url), 3);
    for (const url of ["1", "2", "3", "1", "4"]) cache.want(url);
    expect(cache.urls()).toEqual(["3", "1", "4"]);
    expect(loads).toEqual(["1", "2", "3", "4"]);
  });
});
