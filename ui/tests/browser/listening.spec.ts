// Listening items of a live mock exam in Chromium: the JFT-Basic sample
// allows two plays per item; each clip heard to its end uses one, and the
// stored exam record keeps them over a reload.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, readLocalStorage, startHarness, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

describe("listening playback", () => {
  it("uses one play per clip heard to its end until none is left, also after a reload", async () => {
    const app = await openApp(h, { storage: { local: { zorvik_user_prefs_v1: { appLocale: "en" } } } });
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-jft").click();
    await app.page.getByTestId("exam-jft-basic").click();
    await app.page.getByTestId("paper-zv-jft-basic-mock-01").click();
    await app.page.getByTestId("question-runner").waitFor();
    // Through the two sections before the listening section.
    for (let i = 0; i < 2; i += 1) {
      await app.page.getByTestId("runner-finish").click();
      await app.page.getByTestId("finish-section-yes").click();
    }
    await app.page.getByRole("button", { name: "Play (2/2 left)" }).waitFor();
    // The duration is known before the first play.
    await app.page.getByText("0:00 / 0:02").waitFor();
    await app.screenshot("listening-ready-en");
    await app.page.getByRole("button", { name: "Play (2/2 left)" }).click();
    await app.page.getByRole("button", { name: "Playing…" }).waitFor();
    await app.page.getByRole("button", { name: "Play (1/2 left)" }).click({ timeout: 15_000 });
    const played = app.page.getByRole("button", { name: "Played" });
    await played.waitFor({ timeout: 15_000 });
    expect(await played.isDisabled()).toBe(true);
    await app.screenshot("listening-played-en");
    const stored = (await readLocalStorage(app.page, "zorvik_pilot_active_exam_v1")) as { progress: { played: string[] } };
    expect(stored.progress.played).toEqual(["zv-jft-basic-l001", "zv-jft-basic-l001"]);

    await app.page.reload();
    await app.page.getByTestId("active-mock-banner").waitFor();
    await app.page.getByTestId("active-mock-banner").getByRole("button").last().click();
    await app.page.getByRole("button", { name: "Played" }).waitFor();
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
