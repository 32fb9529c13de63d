import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { applyUiLanguage, LOCALE_FONT_ATTRIBUTE, resetLocaleFontCache, type FontEnvironment } from "./applyUiLanguage";
import * as keys from "./dictionaryKeys";
import en from "./dictionaries/en";
import { EXAM_LANGUAGE_RESULT_TEXTS } from "./dictionaries/examLanguages";
import km from "./dictionaries/km";
import zh from "./dictionaries/zh";
import { languageTables } from "./languageTables";
import { appText, formatText, homeText, menuText, pickUiText, resultText, uiText } from "./uiText";
import { UI_LANGUAGES, isUiLanguage } from "./uiLanguages";
import { chromeModeText } from "../runner/runnerText";

const SECTIONS = {
  result: keys.RESULT_KEYS,
  exam: keys.EXAM_KEYS,
  labels: keys.LABELS_KEYS,
  controls: keys.CONTROLS_KEYS,
  notices: keys.NOTICES_KEYS,
  home: keys.HOME_KEYS,
  app: keys.APP_KEYS,
  menu: keys.MENU_KEYS,
} as const;

const placeholders = (text: string) => [...new Set(text.match(/\{\w+\}/g) ?? [])].sort();

describe("dictionary integrity", () => {
  it("has the documented number of keys per dictionary", () => {
    expect(Object.fromEntries(Object.entries(SECTIONS).map(([k, v]) => [k, v.length]))).toEqual({
      result: 15,
      exam: 48,
      labels: 28,
      controls: 20,
      notices: 23,
      home: 167,
      app: 317,
      menu: 8,
    });
  });

  it.each(Object.entries(SECTIONS))("zh and en hold every %s key with a non-empty text", (section, sectionKeys) => {
    for (const dict of [zh, en]) {
      const texts = dict[section as keyof typeof SECTIONS] as Record<string, string>;
      expect(Object.keys(texts).sort()).toEqual([...sectionKeys].sort());
      for (const key of sectionKeys) expect(texts[key]?.trim(), `${section}.${key}`).toBeTruthy();
    }
  });

  it.each(UI_LANGUAGES.map((l) => [l.code, languageTables(l.code)!.dictionary] as const))("%s has no unknown keys, no empty texts and the placeholders of en", (_language, dict) => {
    for (const [section, texts] of Object.entries(dict)) {
      const allowed = SECTIONS[section as keyof typeof SECTIONS] as readonly string[] | undefined;
      expect(allowed, `unknown section ${section}`).toBeDefined();
      for (const [key, text] of Object.entries(texts as Record<string, string>)) {
        expect(allowed, `unknown key ${section}.${key}`).toContain(key);
        expect(text.trim(), `${section}.${key}`).not.toBe("");
        const english = (en[section as keyof typeof SECTIONS] as Record<string, string>)[key]!;
        expect(placeholders(text), `${section}.${key}`).toEqual(placeholders(english));
      }
    }
  });

  it("lists the eleven interface languages in order, each with a dictionary", () => {
    expect(UI_LANGUAGES.map((l) => l.code)).toEqual(["zh", "zh-TW", "ja", "en", "id", "vi", "th", "lo", "my", "km", "mn"]);
    for (const l of UI_LANGUAGES) expect(languageTables(l.code)?.dictionary, l.code).toBeDefined();
    expect(isUiLanguage("zh-tw")).toBe(false);
    expect(isUiLanguage("en")).toBe(true);
  });
});

describe("uiText layering", () => {
  it("gives Chinese texts for zh, including the exam texts and backQuestion", () => {
    const t = uiText("zh");
    expect(t.appLanguage).toBe("界面语言");
    expect(t.sectionRemaining).toBe("本章节剩余时间");
    expect(t.backQuestion).toBe(t.goBack);
    expect(t.cancel).toBe("取消");
  });

  it("gives every interface language its own exam texts, as practice and review show them", () => {
    expect(uiText("id").yourChoice).toBe("Pilihan Anda");
    expect(uiText("id").unavailable).toBe("Belum tersedia");
    expect(uiText("ur").yourChoice).toBe(en.exam.yourChoice);
  });

  it("uses the result words of an exam-only language and English for the rest", () => {
    expect(resultText("ur")).toEqual({ ...en.result, ...EXAM_LANGUAGE_RESULT_TEXTS.ur });
    expect(uiText("ur").transcript).toBe(resultText("ur").transcript);
    expect(resultText("ur").transcript).not.toBe(en.result.transcript);
    expect(uiText("ur").appLanguage).toBe("App language");
    expect(uiText("fr").appLanguage).toBe("App language");
  });

  it("defaults to ja and falls back key by key to English", () => {
    expect(uiText()).toBe(uiText("ja"));
    expect(uiText("fr").next).toBe(en.controls.next);
  });

  it.each([
    ["fr", "en"],
    ["zh", "zh"],
    ["km", "km"],
  ])("homeText/appText/menuText of %s use the %s dictionary", (language, from) => {
    const source = { zh, km, en }[from as "zh" | "km" | "en"];
    expect(homeText(language).myTargetExams).toBe(source.home.myTargetExams);
    expect(appText(language).homeLabel).toBe(source.app.homeLabel);
    expect(menuText(language).passReached).toBe(source.menu.passReached);
  });

  it.each([
    ["km", "Edit"],
    ["zh-TW", "修改(TW)"],
    ["ja", "変更"],
    ["zh", "修改"],
  ])("pickUiText(%s)", (language, want) => {
    expect(pickUiText(language, { zh: "修改", "zh-TW": "修改(TW)", ja: "変更", en: "Edit" })).toBe(want);
  });

  it("fills named placeholders", () => {
    expect(formatText(menuText("en").passReached, { line: "60%" })).toBe("Passed target line (60%)");
    expect(formatText("{a} {missing}", { a: 1 })).toBe("1 {missing}");
  });
});

describe("texts under the names the screens use", () => {
  const CHROME_NOTICE_EN =
    "Mock exams follow Prometric's two-layer language setup: question content uses the selected exam language, while navigation buttons and confirmation prompts use official English (language cannot be changed mid-exam).";
  it.each([
    ["zh", "未答", "列表", "返回列表", "模考采用 Prometric 官方双层语言机制：题目正文按所选考试语言出题，操作按钮与交卷确认框固定为官方英文（开考中不可切换，可在右下角设置开启母语辅助提示）。"],
    ["en", "Skipped", "List", "Back to list", CHROME_NOTICE_EN],
  ])("%s: a skipped question, the schedule form's way back to a list, the review's, and the rules page's language note", (language, skipped, list, reviewList, notice) => {
    expect(appText(language).unansweredLabel).toBe(skipped);
    expect(homeText(language).backToList).toBe(list);
    expect(appText(language).backToList).toBe(reviewList);
    expect(chromeModeText(language).preExamChromeNotice).toBe(notice);
  });

  it.each(UI_LANGUAGES.filter((l) => l.code !== "en").map((l) => l.code))("%s has its own rules-page language note and a shorter List than the review's", (language) => {
    expect(chromeModeText(language).preExamChromeNotice).not.toBe(CHROME_NOTICE_EN);
    expect(homeText(language).backToList.length).toBeLessThan(appText(language).backToList.length);
  });
});

describe("applyUiLanguage", () => {
  let root: HTMLElement;
  beforeEach(() => {
    resetLocaleFontCache();
    root = document.createElement("html");
  });
  afterEach(() => removeFakeShell());

  function fontEnv() {
    const resolvers: Array<(url: string | undefined) => void> = [];
    const env: FontEnvironment & { fontUrl: ReturnType<typeof vi.fn>; loadFace: ReturnType<typeof vi.fn> } = {
      canLoadFaces: () => true,
      fontUrl: vi.fn((_language: string) => new Promise<string | undefined>((ok) => resolvers.push(ok))),
      loadFace: vi.fn(async () => undefined),
      loadLocalFace: vi.fn(async () => undefined),
    };
    return { env, resolvers };
  }

  it.each([
    ["zh", "zh-CN", "cjk"],
    ["zh-TW", "zh-TW", "cjk"],
    ["th", "th", "thai-lao"],
    ["mn", "mn", "cyrillic"],
  ])("sets the language tag and script group for %s", (language, tag, script) => {
    applyUiLanguage(language, { canLoadFaces: () => false, fontUrl: vi.fn(), loadFace: vi.fn(), loadLocalFace: vi.fn() }, root);
    expect(root.lang).toBe(tag);
    expect(root.getAttribute("data-script")).toBe(script);
  });

  it("ignores a font that arrives after the language changed, and reuses the pending load", async () => {
    const { env, resolvers } = fontEnv();
    const cancelTh = applyUiLanguage("th", env, root);
    cancelTh();
    applyUiLanguage("zh", env, root);
    resolvers[0]!("zorvik-bank://localhost/zv-assets/fonts/th.woff2");
    await vi.waitFor(() => expect(env.loadFace).toHaveBeenCalledTimes(1));
    await Promise.resolve();
    expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBeNull();

    applyUiLanguage("th", env, root);
    await vi.waitFor(() => expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBe("ZORVIK-th"));
    expect(env.fontUrl.mock.calls.filter(([language]) => language === "th")).toHaveLength(1);
    applyUiLanguage("en", env, root);
    expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBeNull();
  });

  it("retries a failed font load at the next switch", async () => {
    const env: FontEnvironment = {
      canLoadFaces: () => true,
      fontUrl: vi.fn().mockRejectedValueOnce("public asset fetch failed").mockResolvedValueOnce("/zv-assets/fonts/km.woff2"),
      loadFace: vi.fn(async () => undefined),
      loadLocalFace: vi.fn(async () => undefined),
    };
    applyUiLanguage("km", env, root);
    await vi.waitFor(() => expect(env.fontUrl).toHaveBeenCalledTimes(1));
    await new Promise((ok) => setTimeout(ok, 0));
    expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBeNull();
    applyUiLanguage("km", env, root);
    await vi.waitFor(() => expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBe("ZORVIK-km"));
    expect(env.fontUrl).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["vi", "Noto Sans", true],
    ["km", "Noto Sans Khmer", true],
    ["th", "Noto Sans Thai", false],
  ])("gives %s's downloaded font the system's real bold (%s; system has it: %s)", async (language, bold, present) => {
    const env: FontEnvironment = {
      canLoadFaces: () => true,
      fontUrl: vi.fn(async () => `/zv-assets/fonts/${language}.woff2`),
      loadFace: vi.fn(async () => undefined),
      loadLocalFace: vi.fn(async () => (present ? undefined : Promise.reject(new Error("no such family")))),
    };
    applyUiLanguage(language, env, root);
    // A system without the bold keeps the downloaded font all the same.
    await vi.waitFor(() => expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBe(`ZORVIK-${language}`));
    expect(env.loadLocalFace).toHaveBeenCalledWith(`ZORVIK-${language}`, bold, "600 900");
  });

  it("asks the shell for the font through the bridge by default", async () => {
    const shell = installFakeShell({ ensure_locale_font: () => null });
    const cancel = applyUiLanguage("vi", undefined, root);
    cancel();
    // jsdom has no FontFace: nothing is requested and nothing is set.
    expect(shell.calls).toEqual([]);
    expect(root.getAttribute(LOCALE_FONT_ATTRIBUTE)).toBeNull();
  });
});
