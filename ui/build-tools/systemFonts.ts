// Puts the system's copy of a bundled font first in its faces: every
// @font-face of a family the Debian package brings (fonts-noto-cjk) gets
// local() sources before its embedded file, so where the system has the
// font no web font is fetched or decoded, and the embedded file stays the
// fallback. The system face is the same design (Noto Sans JP is cut from
// Noto Sans CJK JP), so the page looks the same either way.
import type { Plugin } from "vite";

/** Bundled family → the system faces by weight: the family (WebKitGTK looks
 *  local() up as a family in the face's weight), then the full and PostScript
 *  names other engines match. */
export const SYSTEM_FACES: Readonly<Record<string, Readonly<Record<string, readonly string[]>>>> = {
  "Noto Sans JP": {
    "400": ["Noto Sans CJK JP", "NotoSansCJKjp-Regular"],
    "700": ["Noto Sans CJK JP", "Noto Sans CJK JP Bold", "NotoSansCJKjp-Bold"],
  },
};

const FONT_FACE = /@font-face\s*\{[^}]*\}/g;

function descriptor(block: string, name: string): string | undefined {
  const match = new RegExp(`(?:^|[;{\\s])${name}\\s*:\\s*([^;}]+)`).exec(block);
  return match?.[1]?.trim().replace(/^(["'])(.*)\1$/, "$2");
}

/** The style sheet with local() sources put first in the faces of SYSTEM_FACES. */
export function preferSystemFaces(css: string): string {
  return css.replace(FONT_FACE, (block) => {
    const family = descriptor(block, "font-family");
    const weight = descriptor(block, "font-weight") ?? "400";
    const names = family ? SYSTEM_FACES[family]?.[weight] : undefined;
    if (!names || /src\s*:\s*local\(/.test(block)) return block;
    const locals = names.map((n) => `local("${n}")`).join(", ");
    return block.replace(/(^|[;{\s])src\s*:\s*/, (m) => `${m}${locals}, `);
  });
}

export function systemFontsFirst(): Plugin {
  return {
    name: "zorvik-system-fonts-first",
    enforce: "pre",
    transform(code, id) {
      if (!id.split("?")[0]!.endsWith(".css") || !code.includes("@font-face")) return null;
      return { code: preferSystemFaces(code), map: null };
    },
  };
}
