// Asks for the bundled faces every first screen draws with (Open Sans's
// Latin, symbols and math faces in the three weights the page uses) from the
// page's head, so that they load while the script is read and run: the entry
// point then finds them in before it draws, instead of asking for them after.
import type { Plugin } from "vite";

export const PRELOADED_FACE = /^assets\/open-sans-(?:latin|symbols|math)-(?:400|600|700)-normal-[\w-]+\.woff2$/;

/** The head links for the emitted files that are preloaded faces. */
export function faceLinks(files: readonly string[]): { tag: string; attrs: Record<string, string>; injectTo: "head" }[] {
  return files
    .filter((file) => PRELOADED_FACE.test(file))
    .sort()
    .map((file) => ({ tag: "link", attrs: { rel: "preload", href: `/${file}`, as: "font", type: "font/woff2", crossorigin: "" }, injectTo: "head" as const }));
}

export function preloadFaces(): Plugin {
  return {
    name: "zorvik-preload-faces",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler: (_html, ctx) => faceLinks(Object.keys(ctx.bundle ?? {})),
    },
  };
}
