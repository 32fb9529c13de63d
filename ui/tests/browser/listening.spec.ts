// Listening items of a live mock exam in Chromium: the JFT-Basic sample
// allows two plays per item; each clip heard to its end uses one, and the
// stored exam record keeps them over a reload.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, passPreExam, readLocalStorage, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const english = { local: { zorvik_user_prefs_v1: { appLocale: "en" } } };

/** Starts the JFT-Basic sample's mock exam and finishes the two sections before the listening one. */
async function openListening(app: AppHandle) {
  await app.page.getByTestId("home-exam").click();
  await app.page.getByTestId("industry-jft").click();
  await app.page.getByTestId("exam-jft-basic").click();
  await app.page.getByTestId("paper-zv-jft-basic-mock-01").click();
  await passPreExam(app.page);
  for (let i = 0; i < 2; i += 1) {
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-section-yes").click();
  }
}

describe("listening playback", () => {
  it("uses one play per clip heard to its end until none is left, also after a reload", async () => {
    const app = await openApp(h, { storage: english });
    await openListening(app);
    await app.page.getByRole("button", { name: "Play (2/2 left)" }).waitFor();
    // The duration is known before the first play.
    await app.page.getByText("0:00 / 0:03").waitFor();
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

  it("plays the clip inside the shell from a blob address fetched through the scheme", async () => {
    const app = await openApp(h, {
      storage: english,
      shell: {
        handlers: {
          get_pack_state: () => ({ installedPacks: { "jft-basic": { tier: "full" } }, availableUpdates: [] }),
          ensure_exam_pack: () => ({ examId: "jft-basic", categoryId: "jft-basic", tier: "full", version: "1.0.0", downloaded: false, updateDiff: null }),
        },
      },
    });
    const fetched: string[] = [];
    app.page.on("request", (r) => {
      if (r.url().includes("/zv-banks/") && r.url().endsWith(".mp3")) fetched.push(r.url());
    });
    await openListening(app);
    await app.page.evaluate(() => {
      const w = window as unknown as { playedSources: string[] };
      w.playedSources = [];
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
        w.playedSources.push(this.src);
        return play.call(this);
      };
    });
    await app.page.getByRole("button", { name: "Play (2/2 left)" }).click();
    await app.page.getByRole("button", { name: "Play (1/2 left)" }).waitFor({ timeout: 15_000 });
    const sources = await app.page.evaluate(() => (window as unknown as { playedSources: string[] }).playedSources);
    expect(sources).toHaveLength(1);
    expect(sources[0]).toMatch(/^blob:/);
    expect(fetched.every((u) => u === "http://zorvik-bank.localhost/zv-banks/jft-basic/media/jft-listen-station.mp3")).toBe(true);
    expect(fetched.length).toBeGreaterThan(0);
    expect(app.errors).toEqual([]);
    await app.close();
  });
});

describe("double clicks in the live exam", () => {
  const ACTIVE = "zorvik_pilot_active_exam_v1";
  type Stored = { progress: { sec: number; qi: number; answers: Record<string, unknown> } };

  it("finish a section once and never answer the next page", async () => {
    const app = await openApp(h, { storage: english });
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-jft").click();
    await app.page.getByTestId("exam-jft-basic").click();
    await app.page.getByTestId("paper-zv-jft-basic-mock-01").click();
    await passPreExam(app.page);
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-section-yes").click();
    await app.page.getByTestId("runner-finish").click();
    // The second click lands where option D of the first listening item is drawn.
    await app.page.getByTestId("finish-section-yes").dblclick();
    await app.page.getByRole("button", { name: "Play (2/2 left)" }).waitFor();
    const stored = (await readLocalStorage(app.page, ACTIVE)) as Stored;
    expect(stored.progress).toMatchObject({ sec: 2, qi: 0 });
    expect(Object.keys(stored.progress.answers).filter((id) => id.includes("-l"))).toEqual([]);
    expect(await app.page.locator('[role="radio"][aria-checked="true"]').count()).toBe(0);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("move one question per double click on Next in a section without return", async () => {
    const app = await openApp(h, { storage: english });
    await openListening(app);
    await app.page.getByRole("button", { name: "Play (2/2 left)" }).waitFor();
    await app.page.getByTestId("runner-next").dblclick();
    await expect.poll(async () => ((await readLocalStorage(app.page, ACTIVE)) as Stored).progress.qi).toBe(1);
    // Any later move would have been stored by now; one more plain click moves one more.
    await app.page.getByTestId("runner-next").click();
    await expect.poll(async () => ((await readLocalStorage(app.page, ACTIVE)) as Stored).progress.qi).toBe(2);
    expect(app.errors).toEqual([]);
    await app.close();
  });
});

