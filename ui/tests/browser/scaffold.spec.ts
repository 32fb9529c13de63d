import { afterAll, beforeAll, expect, it } from "vitest";
import { openApp, startHarness, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

it("loads the built page without errors", async () => {
  const app = await openApp(h);
  expect(await app.page.title()).toBe("岚途 ZORVIK");
  expect(app.errors).toEqual([]);
  await app.close();
});
