import { describe, expect, it } from "vitest";
import { hasSystemFamily, type TextMeasure } from "./systemFonts";

// Widths as a web view gives them: a family the system has changes the
// width; one it lacks falls through to the generic.
const measureWith = (installed: string[]): TextMeasure => (font) => {
  const generic = font.endsWith("monospace") ? 600 : 500;
  const family = /"([^"]+)"/.exec(font)?.[1];
  return family && installed.includes(family) ? 431.5 : generic;
};

describe("hasSystemFamily", () => {
  it.each([
    ["present", ["Noto Sans CJK JP"], true],
    ["absent", ["Noto Sans CJK TC"], false],
  ])("tells a family that is %s", (_name, installed, want) => {
    expect(hasSystemFamily("Noto Sans CJK JP", measureWith(installed))).toBe(want);
  });

  it("tells a family whose width happens to match one generic by the other", () => {
    const measure: TextMeasure = (font) => (font.includes("Noto") ? 600 : font.endsWith("monospace") ? 600 : 500);
    expect(hasSystemFamily("Noto Sans CJK JP", measure)).toBe(true);
  });

  it("cannot tell without a way to measure", () => {
    expect(hasSystemFamily("Noto Sans CJK JP", () => undefined)).toBeUndefined();
  });
});
