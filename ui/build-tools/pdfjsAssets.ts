// Ships the PDF renderer's worker, character maps, standard fonts and decoder
// wasm under /pdfjs/ of the page's own origin: in the build as emitted files,
// in the dev server straight from node_modules. The page never loads them from
// anywhere else, so the reader works inside the shell without a network.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, relative, sep } from "node:path";
import type { Plugin } from "vite";

const require = createRequire(import.meta.url);

function pdfjsRoot(): string {
  return dirname(require.resolve("pdfjs-dist/package.json"));
}

/** Files to ship: [path under /pdfjs/, file on disk]. */
export function pdfjsFiles(root: string = pdfjsRoot()): [string, string][] {
  const files: [string, string][] = [["pdf.worker.min.mjs", join(root, "build", "pdf.worker.min.mjs")]];
  for (const dir of ["cmaps", "standard_fonts", "wasm"]) {
    const base = join(root, dir);
    const walk = (d: string) => {
      for (const name of readdirSync(d)) {
        const full = join(d, name);
        if (statSync(full).isDirectory()) walk(full);
        else files.push([`${dir}/${relative(base, full).split(sep).join("/")}`, full]);
      }
    };
    try {
      walk(base);
    } catch {
      // A folder this pdf.js version does not ship.
    }
  }
  return files;
}

export function pdfjsAssets(): Plugin {
  return {
    name: "zorvik-pdfjs-assets",
    configureServer(server) {
      const table = new Map(pdfjsFiles().map(([path, file]) => [`/pdfjs/${path}`, file]));
      server.middlewares.use((req, res, next) => {
        const file = req.url ? table.get(req.url.split("?")[0]!) : undefined;
        if (!file) return next();
        res.setHeader("Content-Type", file.endsWith(".mjs") ? "text/javascript" : file.endsWith(".wasm") ? "application/wasm" : "application/octet-stream");
        res.end(readFileSync(file));
      });
    },
    generateBundle() {
      for (const [path, file] of pdfjsFiles()) {
        this.emitFile({ type: "asset", fileName: `pdfjs/${path}`, source: readFileSync(file) });
      }
    },
  };
}
