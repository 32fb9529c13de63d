// Locale fonts in a real web view: the shell answers a font path, the page
// loads it through the bank origin as a font face and puts it first; a load
// that ends after the language changed again is ignored, a failed one is
// asked for again at the next switch.
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";
import { UI_DIR, openApp, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
let assets: string;
beforeAll(async () => {
  assets = mkdtempSync(join(tmpdir(), "zv-fonts-"));
  mkdirSync(join(assets, "fonts"));
  const woff2 = join(UI_DIR, "node_modules", "@fontsource", "open-sans", "files", "open-sans-latin-400-normal.woff2");
  for (const locale of ["th", "km", "lo"]) copyFileSync(woff2, join(assets, "fonts", `${locale}.woff2`));
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  rmSync(assets, { recursive: true, force: true });
});

const localeFont = (app: AppHandle) => app.page.evaluate(() => document.documentElement.getAttribute("data-locale-font"));

async function switchTo(app: AppHandle, nativeName: string) {
  await app.page.locator("button.zv-locale-select").click();
  await app.page.getByRole("option", { name: nativeName }).click();
}

it("loads the shell's font as a face and puts it first, then drops it for a script the page ships", async () => {
  const app = await openApp(h, {
    shell: { handlers: { ensure_locale_font: (args) => ((args as { locale: string }).locale === "th" ? "/zv-assets/fonts/th.woff2" : null) } },
    assets,
    storage: { local: { zorvik_user_prefs_v1: { appLocale: "th" } } },
  });
  await expect.poll(() => localeFont(app)).toBe("ZORVIK-th");
  const face = await app.page.evaluate(() => {
    const faces = Array.from(document.fonts).filter((f) => f.family.replace(/"/g, "") === "ZORVIK-th");
    return {
      faces: faces.map((f) => `${f.weight} ${f.status}`).sort(),
      used: /^"?ZORVIK-th"?,/.test(getComputedStyle(document.body).fontFamily),
    };
  });
  // The downloaded regular face, and the system's real Thai bold (fonts-noto-core) for bold text.
  expect(face).toEqual({ faces: ["600 900 loaded", "normal loaded"], used: true });
  await switchTo(app, "English");
  await expect.poll(() => app.page.evaluate(() => document.documentElement.lang)).toBe("en");
  expect(await localeFont(app)).toBeNull();
  expect(app.errors).toEqual([]);
  await app.close();
});

it("ignores a font that arrives after switching away and reuses the pending load", async () => {
  let release: (path: string) => void = () => undefined;
  const pending = new Promise<string>((ok) => (release = ok));
  const app = await openApp(h, {
    shell: { handlers: { ensure_locale_font: (args) => ((args as { locale: string }).locale === "km" ? pending : null) } },
    assets,
  });
  await switchTo(app, "ខ្មែរ");
  await expect.poll(() => app.shell!.calls("ensure_locale_font")).toContainEqual({ locale: "km" });
  await switchTo(app, "简体中文");
  await expect.poll(() => app.page.evaluate(() => document.documentElement.lang)).toBe("zh-CN");
  release("/zv-assets/fonts/km.woff2");
  await expect.poll(() => app.page.evaluate(() => Array.from(document.fonts).some((f) => f.family.replace(/"/g, "") === "ZORVIK-km" && f.status === "loaded"))).toBe(true);
  expect(await localeFont(app)).toBeNull();

  await switchTo(app, "ខ្មែរ");
  await expect.poll(() => localeFont(app)).toBe("ZORVIK-km");
  expect(app.shell!.calls("ensure_locale_font").filter((a) => (a as { locale: string }).locale === "km")).toHaveLength(1);
  await app.close();
});

it("asks again at the next switch after a failed fetch", async () => {
  let failures = 1;
  const app = await openApp(h, {
    shell: {
      handlers: {
        ensure_locale_font: (args) => {
          if ((args as { locale: string }).locale !== "lo") return null;
          if (failures-- > 0) throw "public asset fetch failed: HTTP 503";
          return "/zv-assets/fonts/lo.woff2";
        },
      },
    },
    assets,
  });
  await switchTo(app, "ລາວ");
  await expect.poll(() => app.shell!.calls("ensure_locale_font")).toContainEqual({ locale: "lo" });
  await switchTo(app, "简体中文");
  await switchTo(app, "ລາວ");
  await expect.poll(() => localeFont(app)).toBe("ZORVIK-lo");
  expect(app.shell!.calls("ensure_locale_font").filter((a) => (a as { locale: string }).locale === "lo")).toHaveLength(2);
  await app.close();
});
