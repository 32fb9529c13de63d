// Browser tests: Playwright (playwright-core) drives Debian's Chromium against
// the built page in dist/, served on 127.0.0.1 by the harness itself.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["tests/browser/**/*.spec.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
