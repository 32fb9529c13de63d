// Builds the page into dist/ with base "/": the native shell serves it from
// its own origin (zorvik://localhost/) and every asset path must be absolute
// on that origin. config/ at the repository root is shared with the native
// side, so it is reachable through the "@config" alias.
import { createReadStream } from "node:fs";
import { extname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import pkg from "./package.json" with { type: "json" };
import { pdfjsAssets } from "./build-tools/pdfjsAssets";
import { samplePathResolver } from "./build-tools/samplePaths";
import { unusedFacesDropped } from "./build-tools/unusedFaces";
import { woff2Only } from "./build-tools/woff2Only";

const configDir = fileURLToPath(new URL("../config", import.meta.url));
const samples = fileURLToPath(new URL("../samples", import.meta.url));

// The dev server answers /zv-banks/<category or area>/... from the sample
// content, as the page-only preview of the exam packs.
function samplePacksPlugin(): Plugin {
  const types: Record<string, string> = { ".json": "application/json", ".svg": "image/svg+xml", ".wav": "audio/wav", ".mp3": "audio/mpeg", ".png": "image/png", ".pdf": "application/pdf" };
  return {
    name: "zorvik-sample-packs",
    configureServer(server) {
      const resolve = samplePathResolver(samples, join(configDir, "exam_categories.json"));
      server.middlewares.use("/zv-banks/", (req, res, next) => {
        let path: string;
        try {
          path = decodeURIComponent((req.url ?? "/").split("?")[0] ?? "/").replace(/^\/+/, "");
        } catch {
          return next();
        }
        const file = resolve(path);
        if (!file) {
          res.statusCode = 404;
          return res.end("not found");
        }
        res.setHeader("content-type", types[extname(file)] ?? "application/octet-stream");
        createReadStream(file).pipe(res);
      });
    },
  };
}

export default defineConfig({
  base: "/",
  plugins: [react(), samplePacksPlugin(), pdfjsAssets(), woff2Only(), unusedFacesDropped()],
  define: { __APP_VERSION__: JSON.stringify(pkg.version) },
  resolve: {
    alias: { "@config": configDir },
  },
  server: {
    fs: { allow: [fileURLToPath(new URL(".", import.meta.url)), configDir] },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // Fonts are embedded as files, never inlined, so the style sheet stays small.
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
});
