// The pages before a mock exam on the sample packs in page-only mode: the
// language, confirmation, rules, sound check and overview pages lead to the
// first question; Back from the rules drops the prepared exam; a stored exam
// resumes on its own page, skipping the pages it has passed.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, readLocalStorage, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

const ACTIVE = "zorvik_pilot_active_exam_v1";
const english = { local: { zorvik_user_prefs_v1: { appLocale: "en" } } };

async function openPaper(app: AppHandle, industry: string, exam: string, paper: string) {
  await app.page.getByTestId("home-exam").click();
  await app.page.getByTestId(`industry-${industry}`).click();
  await app.page.getByTestId(`exam-${exam}`).click();
  await app.page.getByTestId(`paper-${paper}`).click();
}

describe("pre-exam pages", () => {
  it("lead a paper without listening from the language page to its first question", async () => {
    const app = await openApp(h);
    await openPaper(app, "hotel", "hotel", "zv-hotel-mock-01");
    const language = app.page.getByTestId("preexam-language");
    await language.waitFor();
    expect(await language.innerText()).toContain("选择考试语言");
    expect(await app.page.getByTestId("exam-lang-ja").getAttribute("aria-pressed")).toBe("true");
    await app.screenshot("preexam-language-zh");
    await app.page.getByTestId("preexam-next").click();

    const confirm = app.page.getByTestId("preexam-confirm");
    await confirm.waitFor();
    const details = await confirm.innerText();
    expect(details).toContain("PROMETRIC Taro");
    expect(details).toContain("JPN2025-0412-7781");
    expect(details).toContain("日本語 (Japanese)");
    expect(details).toMatch(/\d+ min \+ Preparation 10 min/);
    await app.screenshot("preexam-confirm-zh");
    // Cancel explains and lets the learner stay.
    await app.page.getByTestId("confirm-cancel").click();
    await app.page.getByText("Raise your hand and notify the test administrator.").waitFor();
    await app.page.getByRole("button", { name: "OK", exact: true }).last().click();
    expect(await readLocalStorage(app.page, ACTIVE)).toBeNull();
    await app.page.getByTestId("confirm-ok").click();

    await app.page.getByTestId("preexam-rules").waitFor();
    expect(await readLocalStorage(app.page, ACTIVE)).toMatchObject({ paperId: "zv-hotel-mock-01", phase: "rules" });
    expect(await app.page.getByTestId("prep-clock").innerText()).toMatch(/Prep Time Remaining\s*00:(10:00|09:5\d)/);
    const next = app.page.getByTestId("preexam-next");
    expect(await next.isDisabled()).toBe(true);
    await app.page.getByTestId("rules-read").check();
    await app.screenshot("preexam-rules-zh");
    await next.click();

    // No listening section: no sound check.
    await app.page.getByTestId("preexam-overview").waitFor();
    expect(await app.page.getByTestId("overview-sound").innerText()).toBe("No audio");
    await app.screenshot("preexam-overview-zh");
    await app.page.getByTestId("preexam-start").click();
    await app.page.getByTestId("question-runner").waitFor();
    expect(await readLocalStorage(app.page, ACTIVE)).toMatchObject({ phase: "answer" });
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("take one step per double click and stop on the overview", async () => {
    const app = await openApp(h, { storage: english });
    await app.page.getByTestId("home-exam").dblclick();
    await app.page.getByTestId("industry-hotel").dblclick();
    await app.page.getByTestId("exam-hotel").dblclick();
    await app.page.getByTestId("paper-zv-hotel-mock-01").dblclick();
    await app.page.getByTestId("preexam-language").waitFor();
    await app.page.getByTestId("preexam-next").dblclick();
    await app.page.getByTestId("preexam-confirm").waitFor();
    await app.page.getByTestId("confirm-ok").dblclick();
    await app.page.getByTestId("preexam-rules").waitFor();
    await app.page.getByTestId("rules-read").check();
    // The second click would land on "Start exam" of the overview.
    await app.page.getByTestId("preexam-next").dblclick();
    await app.page.getByTestId("preexam-overview").waitFor();
    expect(await app.page.getByTestId("question-runner").count()).toBe(0);
    expect(await readLocalStorage(app.page, ACTIVE)).toMatchObject({ paperId: "zv-hotel-mock-01", phase: "overview" });
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("shorten a long breadcrumb with ellipses, clear of the preparation clock", async () => {
    const app = await openApp(h, { storage: english });
    await openPaper(app, "kaigo", "kaigo-skill", "zv-kaigo-skill-mock-01");
    await app.page.getByTestId("preexam-next").click();
    await app.page.getByTestId("confirm-ok").click();
    await app.page.getByTestId("preexam-rules").waitFor();
    const crumbs = await app.page.evaluate(() => {
      const nav = document.querySelector<HTMLElement>("[data-testid=preexam-rules] nav")!;
      const clock = document.querySelector("[data-testid=prep-clock]")!.getBoundingClientRect();
      // Every text that no longer fits must end in an ellipsis.
      const clipped = [...nav.querySelectorAll<HTMLElement>("*")]
        .filter((el) => el.scrollWidth > el.clientWidth)
        .map((el) => ({ text: el.textContent, ellipsis: getComputedStyle(el).textOverflow === "ellipsis" && el.childElementCount === 0 }));
      const texts = [...nav.querySelectorAll<HTMLElement>("*")].filter((el) => el.childElementCount === 0 && el.textContent !== "›");
      return {
        clipped,
        navClipped: nav.scrollWidth > nav.clientWidth,
        underClock: texts.some((el) => el.getBoundingClientRect().right > clock.left),
      };
    });
    await app.screenshot("preexam-rules-long-crumbs-en");
    expect(crumbs.navClipped).toBe(false);
    expect(crumbs.clipped.length).toBeGreaterThan(0);
    expect(crumbs.clipped.every((c) => c.ellipsis)).toBe(true);
    expect(crumbs.underClock).toBe(false);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("offers the official languages of a paper and keeps untranslated ones disabled", async () => {
    for (const [storage, tag, shot] of [
      [{}, "未发布", "preexam-languages-zh"],
      [english, "Unavailable", "preexam-languages-en"],
    ] as const) {
      const app = await openApp(h, { storage });
      await openPaper(app, "agri", "crop", "zv-crop-mock-01");
      await app.page.getByTestId("preexam-language").waitFor();
      const buttons = app.page.locator('[data-testid^="exam-lang-"]');
      expect(await buttons.count()).toBe(17);
      expect(await buttons.first().getAttribute("data-testid")).toBe("exam-lang-ja");
      // Burmese is neither in the sample pack nor an interface language.
      const burmese = app.page.getByTestId("exam-lang-my");
      expect(await burmese.isDisabled()).toBe(true);
      expect(await burmese.innerText()).toContain(tag);
      await app.screenshot(shot);
      // Chinese is in the sample pack: it can be chosen and is named on the confirmation page.
      await app.page.getByTestId("exam-lang-zh").click();
      expect(await app.page.getByTestId("exam-lang-zh").getAttribute("aria-pressed")).toBe("true");
      await app.page.getByTestId("preexam-next").click();
      await app.page.getByText("中文 (Chinese)").waitFor();
      await app.page.getByTestId("confirm-ok").click();
      expect(await readLocalStorage(app.page, ACTIVE)).toMatchObject({ paperId: "zv-crop-mock-01", lang: "zh" });
      expect(app.errors).toEqual([]);
      await app.close();
    }
  });

  it("asks to check candidate details edited on the confirmation page again", async () => {
    const app = await openApp(h, { storage: english });
    await openPaper(app, "hotel", "hotel", "zv-hotel-mock-01");
    await app.page.getByTestId("preexam-language").waitFor();
    // Edited on the language page: a toast says the details will be checked later.
    await app.page.getByRole("button", { name: "Edit", exact: true }).click();
    await app.page.getByTestId("candidate-name").fill("LI Lei");
    await app.page.getByTestId("candidate-save").click();
    await app.page.getByText("Candidate details updated. Please double-check them on the pre-exam screen.").waitFor();
    await app.page.getByTestId("preexam-next").click();
    await app.page.getByTestId("preexam-confirm").waitFor();
    expect(await app.page.getByTestId("confirm-candidate-name").innerText()).toBe("LI Lei");
    expect(await app.page.getByText("Candidate ID / name updated.", { exact: false }).count()).toBe(0);
    await app.page.getByRole("button", { name: "Edit", exact: true }).first().click();
    await app.page.getByTestId("candidate-id").fill("JP1234567");
    await app.page.getByTestId("candidate-save").click();
    await app.page.getByText("Candidate ID / name updated. Please verify the details below before clicking OK.").waitFor();
    expect(await app.page.getByTestId("confirm-candidate-id").innerText()).toBe("JP1234567");
    await app.screenshot("preexam-confirm-reconfirm-en");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("begins the exam when the preparation time runs out, rules unread", async () => {
    const now = Date.parse("2026-12-17T02:00:00Z");
    const active = {
      id: 4,
      paperId: "zv-hotel-mock-01",
      categoryId: "hotel",
      lang: "ja",
      volume: 0.8,
      deadline: now + 60_000,
      phase: "rules",
      progress: { sec: 0, qi: 0, answers: {}, startedAt: now - 540_000, sectionStartedAt: now - 540_000 },
    };
    const app = await openApp(h, { storage: { local: { ...english.local, [ACTIVE]: active } }, beforeLoad: (page) => page.clock.install({ time: now }) });
    // From here on the page's time moves only when the test moves it, however long loading took.
    await app.page.clock.pauseAt(now + 30_000);
    await app.page.getByTestId("active-mock-banner").getByRole("button").last().click();
    await app.page.getByTestId("preexam-rules").waitFor();
    // The last minute reads in light red.
    const clock = app.page.getByTestId("prep-clock");
    expect(await clock.innerText()).toMatch(/00:00:30/);
    expect(await clock.getAttribute("class")).toContain("zv-prep-clock-low");
    expect(await app.page.getByTestId("preexam-next").isDisabled()).toBe(true);
    await app.page.clock.runFor(31_000);
    await app.page.getByTestId("question-runner").waitFor();
    const stored = (await readLocalStorage(app.page, ACTIVE)) as { phase: string; progress: { startedAt: number } };
    expect(stored.phase).toBe("answer");
    expect(stored.progress.startedAt).toBeGreaterThanOrEqual(now + 60_000);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("lets the learner answer the hearing question when the clip cannot play", async () => {
    const app = await openApp(h, { storage: english });
    await app.page.route("**/audio/sound-check.mp3", (route) => route.abort());
    await openPaper(app, "jft", "jft-basic", "zv-jft-basic-mock-01");
    await app.page.getByTestId("preexam-next").click();
    await app.page.getByTestId("confirm-ok").click();
    await app.page.getByTestId("rules-read").check();
    await app.page.getByTestId("preexam-next").click();
    await app.page.getByTestId("sound-play").click();
    await app.page.getByText("Audio could not be played. Please try again.").waitFor();
    await app.page.getByTestId("sound-no").click();
    await app.page.getByText("Adjust the volume and replay. If needed, contact the test administrator.").waitFor();
    expect(await app.page.getByTestId("preexam-next").isDisabled()).toBe(true);
    await app.screenshot("preexam-sound-failed-en");
    await app.page.getByTestId("sound-yes").click();
    await app.page.getByTestId("preexam-next").click();
    await app.page.getByTestId("preexam-overview").waitFor();
    await app.close();
  });

  it("drops the prepared exam on Back from the rules and starts a fresh preparation on the next OK", async () => {
    const app = await openApp(h, { storage: english });
    await openPaper(app, "hotel", "hotel", "zv-hotel-mock-01");
    await app.page.getByTestId("preexam-next").click();
    await app.page.getByTestId("confirm-ok").click();
    await app.page.getByTestId("preexam-rules").waitFor();
    const first = (await readLocalStorage(app.page, ACTIVE)) as { id: number };
    await app.page.getByTestId("preexam-back").click();
    await app.page.getByTestId("preexam-confirm").waitFor();
    expect(await readLocalStorage(app.page, ACTIVE)).toBeNull();
    await app.page.getByTestId("confirm-ok").click();
    await app.page.getByTestId("preexam-rules").waitFor();
    expect(((await readLocalStorage(app.page, ACTIVE)) as { id: number }).id).toBeGreaterThan(first.id);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("runs the sound check of a listening paper in English and resumes where the learner left", async () => {
    const app = await openApp(h, { storage: english });
    await openPaper(app, "jft", "jft-basic", "zv-jft-basic-mock-01");
    await app.page.getByTestId("preexam-language").waitFor();
    expect(await app.page.getByTestId("preexam-language").innerText()).toContain("Exam language");
    await app.screenshot("preexam-language-en");
    await app.page.getByTestId("preexam-next").click();
    const confirm = app.page.getByTestId("preexam-confirm");
    await confirm.waitFor();
    expect(await confirm.innerText()).toMatch(/\d+ min \+ Prep & Sound Check 10 min/);
    await app.screenshot("preexam-confirm-en");
    await app.page.getByTestId("confirm-ok").click();

    await app.page.getByTestId("preexam-rules").waitFor();
    expect(await app.page.getByTestId("rules-listening").innerText()).toContain("each listening clip can be played up to 2 times.");
    await app.page.getByTestId("rules-read").check();
    await app.screenshot("preexam-rules-en");
    await app.page.getByTestId("preexam-next").click();

    await app.page.getByTestId("preexam-sound").waitFor();
    expect(await app.page.getByTestId("sound-yes").isDisabled()).toBe(true);
    // Before the first play the time shows the clip's own length, not the assumed 13 seconds.
    const clipSeconds = await app.page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const probe = new Audio("/audio/sound-check.mp3");
          probe.addEventListener("loadedmetadata", () => resolve(Math.round(probe.duration)));
        }),
    );
    const clipTime = `00:00 / 00:${String(clipSeconds).padStart(2, "0")}`;
    await expect.poll(() => app.page.locator(".zv-sound-time").innerText()).toBe(clipTime);
    expect(await app.page.getByTestId("preexam-next").isDisabled()).toBe(true);
    await app.page.getByTestId("sound-volume").fill("0.65");
    await app.page.getByTestId("sound-play").click();
    await app.page.locator('[data-testid="sound-yes"]:not([disabled])').waitFor({ timeout: 15_000 });
    await app.page.getByTestId("sound-yes").click();
    await app.page.getByText("Sound confirmed. Select Next to begin.").waitFor();
    await app.screenshot("preexam-sound-en");
    await app.page.getByTestId("preexam-next").click();

    await app.page.getByTestId("preexam-overview").waitFor();
    expect(await app.page.getByTestId("overview-sound").innerText()).toBe("Ready (65%)");
    expect(await app.page.locator('[data-testid^="overview-note-"]').allInnerTexts()).toContain("Listening (2 plays per item · No back)");
    await app.screenshot("preexam-overview-en");
    expect(await readLocalStorage(app.page, ACTIVE)).toMatchObject({ phase: "overview", volume: 0.65 });

    // A reload keeps the preparing exam; resuming returns to its overview, not to the first pages.
    await app.page.reload();
    await app.page.getByTestId("active-mock-banner").waitFor();
    await app.page.getByTestId("active-mock-banner").getByRole("button").last().click();
    await app.page.getByTestId("preexam-overview").waitFor();
    await app.page.getByTestId("preexam-start").click();
    await app.page.getByTestId("question-runner").waitFor();

    // Once begun, a resumed exam goes straight to its question.
    await app.page.reload();
    await app.page.getByTestId("active-mock-banner").waitFor();
    await app.page.getByTestId("active-mock-banner").getByRole("button").last().click();
    await app.page.getByTestId("question-runner").waitFor();
    expect(await app.page.getByTestId("preexam-language").count()).toBe(0);
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
