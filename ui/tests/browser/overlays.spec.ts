// Locale overlays inside the fake shell: a practice question shows the
// translation of the overlay whose source hash matches it, a stale entry is
// never shown, and a missing or broken overlay leaves the pack's own texts
// with no error on screen. The overlays are written here for the sample
// hotel pack, with hashes computed from its bundle.
import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { SAMPLE_PACKS_DIR, openApp, openSavedQuestionReview, startHarness, type AppHandle, type Harness } from "./harness";

interface SampleQuestion {
  id: string;
  stem: { ja?: string };
  options: { id?: string; label?: string; ja?: string }[];
  answer?: string;
}

const bundle = JSON.parse(readFileSync(join(SAMPLE_PACKS_DIR, "hotel", "bundle.json"), "utf8")) as { groupId: string; practiceBank: { questions: SampleQuestion[] } };
const [q1, q2] = bundle.practiceBank.questions;

/** The first 8 hex digits of the SHA-256 of the question's canonical source text. */
function sourceHash(q: SampleQuestion): string {
  const canonical = JSON.stringify({ stemJa: q.stem.ja ?? "", options: q.options.map((o) => [o.id || o.label || "", o.ja ?? ""]), answer: q.answer ?? "" });
  return createHash("sha256").update(canonical, "utf8").digest("hex").slice(0, 8);
}

const TEXTS = {
  en: { stem: "At check-in, what does the front desk confirm?", options: ["The booking name and the dates of stay", "A favourite dish", "The guest's old school", "Only the size of the family"] },
  zh: { stem: "办理入住时，前台要核对哪一项？", options: ["预约人姓名与入住日期", "喜欢吃的菜", "毕业的学校", "只核对家庭人数"] },
};
const STALE_STEM = "This translation belongs to an older question";

function overlay(locale: "en" | "zh", examId = bundle.groupId): unknown {
  const texts = TEXTS[locale];
  return {
    schemaVersion: 1,
    examId,
    locale,
    questions: {
      [q1!.id]: {
        sourceHash: sourceHash(q1!),
        stem: { [locale]: texts.stem },
        options: Object.fromEntries(q1!.options.map((o, i) => [o.id, texts.options[i]])),
        explanation: { overall: { [locale]: locale === "en" ? "The desk checks the booking before handing over the key." : "先核对预约，再交钥匙。" } },
      },
      [q2!.id]: { sourceHash: "0badc0de", stem: STALE_STEM },
      broken: "not an entry",
    },
  };
}

/** A Vietnamese entry missing its last option, which then shows the Japanese text, marked. */
function partialVietnamese(): unknown {
  const options = ["Tên đặt phòng và ngày lưu trú", "Món ăn yêu thích", "Trường đã học"];
  return {
    schemaVersion: 1,
    examId: bundle.groupId,
    locale: "vi",
    questions: {
      [q1!.id]: { sourceHash: sourceHash(q1!), stem: "Khi nhận phòng, quầy lễ tân xác nhận điều gì?", options: Object.fromEntries(options.map((t, i) => [q1!.options[i]!.id, t])) },
    },
  };
}

let h: Harness;
let banks: string;
beforeAll(async () => {
  banks = mkdtempSync(join(tmpdir(), "zv-overlays-"));
  symlinkSync(join(SAMPLE_PACKS_DIR, "hotel"), join(banks, "hotel"));
  for (const [dir, content] of [
    ["en", overlay("en")],
    ["zh", overlay("zh")],
    ["mismatch", overlay("en", "jft-basic")],
    ["vi", partialVietnamese()],
  ] as const) {
    mkdirSync(join(banks, "i18n-test", dir), { recursive: true });
    writeFileSync(join(banks, "i18n-test", dir, "overlay.json"), JSON.stringify(content));
  }
  mkdirSync(join(banks, "i18n-test", "garbled"), { recursive: true });
  writeFileSync(join(banks, "i18n-test", "garbled", "overlay.json"), "{ not json");
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  rmSync(banks, { recursive: true, force: true });
});

/** A shell with the hotel pack installed whose locale packs live in `folder(locale)`. */
function shellWith(folder: (locale: string) => string | Error | null) {
  return {
    handlers: {
      get_pack_state: () => ({ installedPacks: { hotel: { tier: "full" } }, availableUpdates: [] }),
      ensure_exam_pack: () => ({ examId: bundle.groupId, categoryId: "hotel", tier: "full", version: "1.0.0", downloaded: false, updateDiff: null }),
      ensure_locale_pack: (args: unknown) => {
        const where = folder((args as { locale: string }).locale);
        if (where instanceof Error) throw where.message;
        return where === null ? null : { version: "1", tier: "full", overlayUrl: `/zv-banks/i18n-test/${where}/overlay.json?v=test`, companionUrl: null };
      },
    },
  };
}

async function startHotelPractice(app: AppHandle) {
  await app.page.getByTestId("home-practice").click();
  await app.page.getByTestId("industry-hotel").click();
  await app.page.getByTestId("exam-hotel").click();
  await app.page.getByTestId("practice-start").first().click();
  await app.page.getByTestId("question-runner").waitFor();
}

const prefs = (appLocale: string) => ({ local: { zorvik_user_prefs_v1: { appLocale } } });
const translation = (app: AppHandle) => app.page.locator(".zv-runner-translation-body");
/** The stem as drawn, without its ruby readings. */
const stemText = (app: AppHandle) =>
  app.page.locator(".zv-runner-stem").evaluate((el) => {
    const copy = el.cloneNode(true) as HTMLElement;
    copy.querySelectorAll("rt, rp").forEach((n) => n.remove());
    return copy.textContent ?? "";
  });

describe("locale overlays", () => {
  it.each(["en", "zh"] as const)("shows the overlay's translation of a practice question in %s", async (locale) => {
    const app = await openApp(h, { storage: prefs(locale), shell: shellWith((l) => l), banks });
    await startHotelPractice(app);
    await translation(app).getByText(TEXTS[locale].stem).waitFor();
    for (const option of TEXTS[locale].options) await translation(app).getByText(option).waitFor();
    expect(app.shell!.calls("ensure_locale_pack")).toContainEqual({ categoryId: "hotel", locale });
    // The Japanese question stays the one answered.
    expect(await stemText(app)).not.toContain(TEXTS[locale].stem);
    await app.page.getByRole("radio").first().click();
    await app.page.getByTestId("runner-submit").click();
    await app.page.getByText(locale === "en" ? "The desk checks the booking" : "先核对预约，再交钥匙。").waitFor();
    await app.screenshot(`overlays-practice-${locale}`);
    await app.page.locator(".zv-runner-content").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
    await app.screenshot(`overlays-practice-explained-${locale}`);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("never shows an entry whose source hash does not match", async () => {
    const app = await openApp(h, { storage: prefs("zh"), shell: shellWith((l) => l), banks });
    await startHotelPractice(app);
    await translation(app).getByText(TEXTS.zh.stem).waitFor();
    await app.page.getByTestId("runner-next").click();
    await expect.poll(() => stemText(app)).toBe(q2!.stem.ja);
    // A stale Chinese entry also sets the pack's Chinese aside; with no English, no translation is offered.
    await expect.poll(() => translation(app).count()).toBe(0);
    expect(await app.page.getByText(STALE_STEM).count()).toBe(0);
    await app.close();
  });

  it.each([
    ["no locale pack", () => null, false],
    ["a failing locale pack", () => new Error("Locale pack download failed"), true],
    ["an overlay of another exam", () => "mismatch", true],
    ["an overlay that is not JSON", () => "garbled", true],
    ["a missing overlay file", () => "nowhere", true],
  ])("keeps the pack's own texts with %s", async (_name, folder, logged) => {
    const app = await openApp(h, { storage: prefs("zh"), shell: shellWith(folder), banks });
    const warnings: string[] = [];
    app.page.on("console", (msg) => {
      if (msg.type() === "warning") warnings.push(msg.text());
    });
    await startHotelPractice(app);
    await expect.poll(() => app.shell!.calls("ensure_locale_pack").length).toBeGreaterThan(0);
    if (logged) await expect.poll(() => warnings.some((w) => w.startsWith("Locale overlay could not be opened."))).toBe(true);
    await translation(app).getByText("在酒店前台办理入住时要确认什么？").waitFor();
    await app.page.getByTestId("question-runner").waitFor();
    // The browser's own line about the 404 is the only error allowed.
    expect(app.errors.filter((e) => !e.includes("404"))).toEqual([]);
    await app.close();
  });

  it.each(["en", "zh"] as const)("shows the overlay in the explanation of a single question in %s", async (locale) => {
    const wrong = { questionId: q1!.id, value: 3, correct: false, mode: "practice", runId: 1, sequence: 1 };
    const progress = { evidence: [wrong], attempts: [], favorites: [], reviewed: [], resetAt: {}, lastPracticePos: {}, practiceSpeedByExam: {}, abandonedMockIds: [], sequence: 1 };
    const app = await openApp(h, { storage: { local: { ...prefs(locale).local, zorvik_pilot_progress_v1: progress } }, shell: shellWith((l) => l), banks });
    await openSavedQuestionReview(app.page, "hotel", "hotel");
    const review = app.page.getByTestId("review-screen");
    await review.locator(".zv-review-tr").getByText(TEXTS[locale].stem).waitFor();
    await review.getByText(TEXTS[locale].options[3]!).waitFor();
    await review.getByText(locale === "en" ? "The desk checks the booking before handing over the key." : "先核对预约，再交钥匙。").waitFor();
    await app.screenshot(`overlays-review-${locale}`);
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("marks a translation that fell back to another language", async () => {
    const app = await openApp(h, { storage: prefs("vi"), shell: shellWith((l) => l), banks });
    await startHotelPractice(app);
    await translation(app).getByText("Khi nhận phòng, quầy lễ tân xác nhận điều gì?").waitFor();
    const last = translation(app).locator("p").last();
    expect(await last.getAttribute("lang")).toBe("ja");
    expect(await last.locator(".zv-runner-tr-lang").innerText()).toBe("日本語");
    expect(await translation(app).locator(".zv-runner-tr-lang").count()).toBe(1);
    await app.screenshot("overlays-practice-vi");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
