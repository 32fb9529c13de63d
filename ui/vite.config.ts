// Builds the page into dist/ with base "/": the native shell serves it from
// its own origin (zorvik://localhost/) and every asset path must be absolute
// on that origin. config/ at the repository root is shared with the native
// side, so it is reachable through the "@config" alias.
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import pkg from "./package.json" with { type: "json" };

const configDir = fileURLToPath(new URL("../config", import.meta.url));

export default defineConfig({
  base: "/",
  plugins: [react()],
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
