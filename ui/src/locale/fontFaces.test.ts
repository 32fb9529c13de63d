import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe, expect, it } from "vitest";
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
