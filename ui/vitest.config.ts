// Unit tests: pure logic and components under jsdom, next to their modules.
import { mergeConfig } from "vite";
import { defineConfig } from "vitest/config";
import viteConfig from "./vite.config";

export default mergeConfig(
  viteConfig,
  defineConfig({
    test: {
      include: ["src/**/*.test.{ts,tsx}"],
      environment: "jsdom",
      setupFiles: ["tests/setup/allLanguages.ts"],
      restoreMocks: true,
    },
  }),
);
