import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe, expect, it } from "vitest";
import { preferSystemFaces } from "../../build-tools/systemFonts";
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

describe("preferSystemFaces", () => {
  it.each([
    ["400", `local("Noto Sans CJK JP"), local("NotoSansCJKjp-Regular"), url(`],
    ["700", `local("Noto Sans CJK JP"), local("Noto Sans CJK JP Bold"), local("NotoSansCJKjp-Bold"), url(`],
  ])("puts the system face first in every Noto Sans JP face of weight %s", (weight, head) => {
    const css = readFileSync(require.resolve(`@fontsource/noto-sans-jp/${weight}.css`), "utf8");
    const out = preferSystemFaces(css);
    const faces = out.match(/@font-face\s*\{[^}]*\}/g) ?? [];
    expect(faces.length).toBeGreaterThan(100);
    for (const face of faces) expect(face).toContain(`src: ${head}./files/noto-sans-jp-`);
    // Only the sources change: the ranges and descriptors stay as they were.
    expect(out.replace(/local\("[^"]+"\), /g, "")).toBe(css);
  });

  it("leaves other families, and faces that already name a local source, alone", () => {
    const latin = readFileSync(require.resolve("@fontsource/open-sans/700.css"), "utf8");
    expect(preferSystemFaces(latin)).toBe(latin);
    const own = `@font-face { font-family: "Noto Sans JP"; font-weight: 400; src: local("X"), url(a.woff2) format("woff2"); }`;
    expect(preferSystemFaces(own)).toBe(own);
  });

  it("takes a face without a weight as 400", () => {
    expect(preferSystemFaces(`@font-face{font-family:'Noto Sans JP';src:url(a.woff2)}`)).toBe(
      `@font-face{font-family:'Noto Sans JP';src:local("Noto Sans CJK JP"), local("NotoSansCJKjp-Regular"), url(a.woff2)}`,
    );
  });
});
