// Browser tests: Playwright (playwright-core) drives Debian's Chromium against
// the built page in dist/, served on 127.0.0.1 by the harness itself.
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

export default defineConfig({
  // Specs read the page's own tables (dictionaries, terms), which import the
  // data shared with the native side through the same alias as the build.
  resolve: { alias: { "@config": fileURLToPath(new URL("../config", import.meta.url)) } },
  test: {
    include: ["tests/browser/**/*.spec.ts"],
    environment: "node",
    setupFiles: ["tests/setup/allLanguages.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
