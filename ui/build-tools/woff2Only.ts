// Keeps only the WOFF2 source of the bundled font faces. The font packages
// list a WOFF fallback after each WOFF2 file; WebKitGTK always takes the
// WOFF2 one, so the fallbacks would be embedded in the executable and never
// read. Runs before Vite resolves the style sheet's url()s, so the dropped
// files are never emitted.
import type { Plugin } from "vite";

// `, url(./files/x.woff) format('woff')` after a WOFF2 source in a src list.
const WOFF_FALLBACK = /,\s*url\(\s*(["']?)[^)"']+\.woff\1\s*\)\s*format\(\s*(["'])woff\2\s*\)/g;

export function dropWoffFallbacks(css: string): string {
  return css.replace(WOFF_FALLBACK, "");
}

export function woff2Only(): Plugin {
  return {
    name: "zorvik-woff2-only",
    enforce: "pre",
    transform(code, id) {
      if (!id.split("?")[0]!.endsWith(".css") || !code.includes(".woff")) return null;
      return { code: dropWoffFallbacks(code), map: null };
    },
  };
}
