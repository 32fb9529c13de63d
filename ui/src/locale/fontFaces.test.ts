import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe, expect, it } from "vitest";
import { dropUnusedFaces } from "../../build-tools/unusedFaces";
import { dropWoffFallbacks } from "../../build-tools/woff2Only";

const require = createRequire(import.meta.url);
const sheets = ["@fontsource/noto-sans-jp/400.css", "@fontsource/open-sans/700.css"];

describe("dropWoffFallbacks", () => {
  it.each(sheets)("keeps every WOFF2 source of %s and drops its WOFF fallbacks", (sheet) => {
    const css = readFileSync(require.resolve(sheet), "utf8");
    const out = dropWoffFallbacks(css);
    const count = (text: string, pattern: RegExp) => (text.match(pattern) ?? []).length;
    expect(count(css, /\.woff\)/g)).toBeGreaterThan(0);
    expect(count(out, /\.woff\)/g)).toBe(0);
    expect(count(out, /\.woff2\) format\('woff2'\);/g)).toBe(count(css, /\.woff2\)/g));
  });

  it.each([
    ["a lone WOFF source", "src: url(a.woff) format('woff');"],
    ["double quotes", `src: url("a.woff2") format("woff2");`],
  ])("leaves %s alone", (_name, css) => {
    expect(dropWoffFallbacks(css)).toBe(css);
  });

  it("handles quoted fallbacks", () => {
    expect(dropWoffFallbacks(`src: url("a.woff2") format("woff2"), url("a.woff") format("woff");`)).toBe(`src: url("a.woff2") format("woff2");`);
  });
});

describe("dropUnusedFaces", () => {
  const faces = (css: string) => css.match(/@font-face\s*\{[^}]*\}/g) ?? [];
  const files = (css: string) => faces(css).map((face) => /files\/([^)]+)\.woff2/.exec(face)?.[1]);

  it.each(["400", "700"])("keeps only the CJK faces of Noto Sans JP %s", (weight) => {
    const css = readFileSync(require.resolve(`@fontsource/noto-sans-jp/${weight}.css`), "utf8");
    const kept = files(dropUnusedFaces(css));
    expect(faces(css)).toHaveLength(124);
    expect(kept).toHaveLength(120);
    for (const file of kept) expect(file).toMatch(new RegExp(`^noto-sans-jp-\\d+-${weight}-normal$`));
  });

  it("drops Open Sans's Hebrew faces and keeps its other subsets, Vietnamese and Cyrillic among them", () => {
    const css = readFileSync(require.resolve("@fontsource/open-sans/700.css"), "utf8");
    const kept = files(dropUnusedFaces(css));
    expect(kept).not.toContain("open-sans-hebrew-700-normal");
    expect(kept).toEqual(expect.arrayContaining(["open-sans-vietnamese-700-normal", "open-sans-cyrillic-700-normal", "open-sans-latin-700-normal"]));
    expect(kept).toHaveLength(faces(css).length - 1);
  });

  it("leaves other families and faces it cannot place alone", () => {
    const other = `@font-face { font-family: "ZORVIK-vi"; src: url(./files/noto-sans-jp-latin-400-normal.woff2); }`;
    expect(dropUnusedFaces(other)).toBe(other);
    const unnamed = `@font-face{font-family:'Noto Sans JP';src:url(a.woff2)}`;
    expect(dropUnusedFaces(unnamed)).toBe(unnamed);
  });
});
