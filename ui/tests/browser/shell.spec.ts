import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, readLocalStorage, startHarness, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

describe("page-only mode", () => {
  it("loads the entry page without errors or outside requests", async () => {
    const app = await openApp(h);
    expect(await app.page.title()).toBe("岚途 ZORVIK");
    expect(await app.page.evaluate(() => document.documentElement.lang)).toBe("zh-CN");
    await app.page.getByTestId("home-practice").waitFor();
    expect(app.errors).toEqual([]);
    await app.screenshot("start-zh");
    await app.close();
  });

  it.each([
    [1280, 800, 1],
    [1920, 1080, 1.35],
    [1024, 768, 0.8],
    [800, 900, 0.625],
  ])("scales the stage to a %dx%d window", async (width, height, scale) => {
    const app = await openApp(h, { viewport: { width, height } });
    const box = await app.page.getByTestId("zv-stage").boundingBox();
    expect(box!.width).toBeCloseTo(1280 * scale, 0);
    expect(box!.height).toBeCloseTo(800 * scale, 0);
    expect(box!.x).toBeCloseTo((width - 1280 * scale) / 2, 0);
    expect(box!.y).toBeCloseTo((height - 800 * scale) / 2, 0);
    await app.close();
  });

  it("rescales when the window is resized", async () => {
    const app = await openApp(h);
    await app.page.setViewportSize({ width: 640, height: 800 });
    await expect.poll(async () => (await app.page.getByTestId("zv-stage").boundingBox())!.width).toBeCloseTo(640, 0);
    await app.close();
  });

  it("switches the language, re-renders, sets <html lang> and keeps the choice", async () => {
    const app = await openApp(h);
    await app.page.getByRole("button", { name: "界面语言" }).click();
    await app.page.getByRole("option", { name: "English" }).click();
    await app.page.getByRole("heading", { name: "Choose a study mode", level: 1 }).waitFor();
    expect(await app.page.evaluate(() => document.documentElement.lang)).toBe("en");
    expect(await app.page.getByText("Take a mock at the exam's pace, or pick a range to practise.").first().isVisible()).toBe(true);
    expect(await readLocalStorage(app.page, "zorvik_user_prefs_v1")).toMatchObject({ appLocale: "en" });
    await app.screenshot("start-en");
    await app.page.reload();
    await app.page.getByRole("heading", { name: "Choose a study mode", level: 1 }).waitFor();
    await app.page.getByRole("button", { name: "App language" }).click();
    await app.page.getByRole("option", { name: "繁體中文" }).click();
    await expect.poll(() => app.page.evaluate(() => document.documentElement.lang)).toBe("zh-TW");
    await app.close();
  });

  it("starts in the stored language and closes the list on Escape", async () => {
    const app = await openApp(h, { storage: { local: { zorvik_user_prefs_v1: { appLocale: "th" } } } });
    expect(await app.page.evaluate(() => document.documentElement.lang)).toBe("th");
    expect(await app.page.evaluate(() => document.documentElement.dataset.script)).toBe("thai-lao");
    await app.page.getByRole("button", { name: "ภาษาของแอป" }).click();
    await app.page.getByRole("listbox").waitFor();
    // The current language sits below the list's fold; opening shows it.
    await expect.poll(() => app.page.getByRole("option", { name: "ภาษาไทย" }).evaluate((el) => {
      const list = el.closest("ul")!.getBoundingClientRect();
      const row = el.getBoundingClientRect();
      return row.top >= list.top && row.bottom <= list.bottom;
    })).toBe(true);
    await app.page.keyboard.press("Escape");
    await app.page.getByRole("listbox").waitFor({ state: "detached" });
    await app.close();
  });

  it("shows the standalone textbook root without the stage", async () => {
    const app = await openApp(h, { path: "/index.html?standalone=textbook&lang=en" });
    expect(await app.page.getByTestId("zv-stage").count()).toBe(0);
    await app.page.getByRole("button", { name: "Exit fullscreen" }).waitFor();
    expect(await app.page.evaluate(() => document.documentElement.lang)).toBe("en");
    await app.close();
  });
});

describe("fake-shell mode", () => {
  it("asks the shell for the locale font and cancels the reload keys", async () => {
    const app = await openApp(h, {
      shell: { handlers: { ensure_locale_font: () => null } },
      storage: { local: { zorvik_user_prefs_v1: { appLocale: "vi" } } },
    });
    await expect.poll(() => app.shell!.calls("ensure_locale_font")).toContainEqual({ locale: "vi" });
    const prevented = await app.page.evaluate(() => {
      const e = new KeyboardEvent("keydown", { key: "F5", cancelable: true });
      window.dispatchEvent(e);
      const r = new KeyboardEvent("keydown", { key: "r", ctrlKey: true, cancelable: true });
      window.dispatchEvent(r);
      return [e.defaultPrevented, r.defaultPrevented];
    });
    expect(prevented).toEqual([true, true]);
    await app.close();
  });

  it("toggles fullscreen through the shell with F11", async () => {
    let fullscreen = false;
    const app = await openApp(h, {
      shell: {
        handlers: {
          get_window_fullscreen: () => fullscreen,
          set_window_fullscreen: (args) => {
            fullscreen = (args as { fullscreen: boolean }).fullscreen;
            return fullscreen;
          },
        },
      },
    });
    await app.page.getByRole("button", { name: "全屏模式 (F11)" }).waitFor();
    await app.page.keyboard.press("F11");
    await app.page.getByRole("button", { name: "退出全屏 (F11)" }).waitFor();
    expect(app.shell!.calls("set_window_fullscreen")).toEqual([{ fullscreen: true }]);
    await app.close();
  });
});
