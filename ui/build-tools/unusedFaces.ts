// Drops the bundled font faces the page can never draw with, so they are
// neither embedded in the executable nor declared to the web view. Every
// font stack names Open Sans before Noto Sans JP, and Open Sans has its own
// Latin, Latin Extended, Cyrillic and Vietnamese faces in every weight the
// page uses: Noto Sans JP's faces for those ranges are never reached. No
// interface language or exam is written in Hebrew. Runs before Vite resolves
// the style sheet's url()s, so the dropped files are never emitted.
import type { Plugin } from "vite";

/** Bundled family → the subsets (as named in the face's file) the page never uses. */
export const UNUSED_SUBSETS: Readonly<Record<string, readonly string[]>> = {
  "Noto Sans JP": ["latin", "latin-ext", "cyrillic", "vietnamese"],
  "Open Sans": ["hebrew"],
};

const FONT_FACE = /@font-face\s*\{[^}]*\}\s*/g;

function descriptor(block: string, name: string): string | undefined {
  const match = new RegExp(`(?:^|[;{\\s])${name}\\s*:\\s*([^;}]+)`).exec(block);
  return match?.[1]?.trim().replace(/^(["'])(.*)\1$/, "$2");
}

/** The subset a fontsource face is cut for, from its file name
 *  ("./files/noto-sans-jp-latin-ext-400-normal.woff2" → "latin-ext"). */
function subsetOf(block: string, family: string): string | undefined {
  const slug = family.toLowerCase().replace(/\s+/g, "-");
  const file = /url\(\s*["']?[^)"']*\/([^/)"']+)["']?\s*\)/.exec(block)?.[1];
  const match = file ? new RegExp(`^${slug}-(.+)-\\d+-(?:normal|italic)\\.`).exec(file) : null;
  return match?.[1];
}

/** The style sheet without the faces of UNUSED_SUBSETS. */
export function dropUnusedFaces(css: string): string {
  return css.replace(FONT_FACE, (block) => {
    const family = descriptor(block, "font-family");
    const unused = family ? UNUSED_SUBSETS[family] : undefined;
    const subset = unused && family ? subsetOf(block, family) : undefined;
    return subset && unused!.includes(subset) ? "" : block;
  });
}

export function unusedFacesDropped(): Plugin {
  return {
    name: "zorvik-unused-faces-dropped",
    enforce: "pre",
    transform(code, id) {
      if (!id.split("?")[0]!.endsWith(".css") || !code.includes("@font-face")) return null;
      return { code: dropUnusedFaces(code), map: null };
    },
  };
}
