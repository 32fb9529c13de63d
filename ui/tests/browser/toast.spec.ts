// A sticky message shown during a question (the disk is nearly full) takes
// room of its own above the runner's footer: every answer option stays
// visible and takes its click, and the message goes once saves resume.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, startHarness, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

describe("messages over a question", () => {
  it("leave every option of the question uncovered and go when saves resume", async () => {
    let freeBytes = 0;
    const app = await openApp(h, {
      shell: {
        handlers: {
          get_pack_state: () => ({ installedPacks: { hotel: { tier: "full" } }, availableUpdates: [] }),
          get_storage_space: () => ({ freeBytes, totalBytes: 1e10 }),
        },
      },
    });
    await app.page.getByTestId("home-practice").click();
    await app.page.getByTestId("industry-hotel").click();
    await app.page.getByTestId("exam-hotel").click();
    await app.page.getByTestId("practice-start").click();
    await app.page.getByTestId("question-runner").waitFor();
    await app.page.getByRole("radio").first().click();
    await app.page.getByTestId("runner-submit").click();
    const toast = app.page.locator(".zv-toast");
    await toast.waitFor();
    await app.page.getByTestId("runner-next").click();
    await toast.waitFor();
    await app.screenshot("toast-over-question-zh");

    const box = (await toast.boundingBox())!;
    for (const option of await app.page.getByRole("radio").all()) {
      // Each option, scrolled into the content area, lies clear of the message.
      await option.scrollIntoViewIfNeeded();
      const o = (await option.boundingBox())!;
      const overlaps = o.x < box.x + box.width && box.x < o.x + o.width && o.y < box.y + box.height && box.y < o.y + o.height;
      expect(overlaps, await option.innerText()).toBe(false);
    }
    // A click on the last option reaches it (Playwright refuses a covered target).
    await app.page.getByRole("radio").last().click({ timeout: 5000 });
    expect(await app.page.getByRole("radio").last().getAttribute("aria-checked")).toBe("true");

    freeBytes = 5e9;
    await app.page.getByTestId("runner-submit").click();
    await app.page.getByTestId("runner-next").click();
    await toast.waitFor({ state: "detached" });
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
