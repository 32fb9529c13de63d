// Bundles a page-side helper (TypeScript under tests/gui/lib) into one
// script that the tests run in the application's page: its global name holds
// the helper's exports.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");

export function pageBundle(entry, globalName) {
  const esbuild = createRequire(path.join(root, "ui/package.json"))("esbuild");
  const built = esbuild.buildSync({
    entryPoints: [entry],
    bundle: true,
    write: false,
    format: "iife",
    globalName,
    platform: "browser",
    target: "es2022",
    alias: { "@config": path.join(root, "config") },
    define: { __APP_VERSION__: '"test"' },
    logLevel: "error",
  });
  return built.outputFiles[0].text;
}
