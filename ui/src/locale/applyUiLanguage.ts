// Applies an interface language to the document: its language tag, its
// script group (which selects sizes and line heights in the style sheet) and,
// for scripts the page does not ship, a web font the native side fetches.
// One pending font load per language lives for the page's life; a failed one
// is dropped so the next switch tries again. A load that ends after the
// language changed again is ignored.
import { ensureLocaleFont } from "../bridge/backendBridge";
import { SCRIPT_METRICS, isUiLanguage, uiLanguageInfo } from "./uiLanguages";

export const LOCALE_FONT_ATTRIBUTE = "data-locale-font";
export const SCRIPT_ATTRIBUTE = "data-script";

export interface FontEnvironment {
  /** Gives the address of the language's font, or nothing. */
  fontUrl(language: string): Promise<string | undefined>;
  /** Loads a font face and adds it to the document; resolves when usable. */
  loadFace(family: string, url: string): Promise<void>;
  /** Whether the web view can load font faces at all. */
  canLoadFaces(): boolean;
}

const browserFonts: FontEnvironment = {
  fontUrl: ensureLocaleFont,
  canLoadFaces: () => typeof FontFace !== "undefined" && typeof document !== "undefined" && "fonts" in document,
  async loadFace(family, url) {
    const face = new FontFace(family, `url("${url}") format("woff2")`, { display: "swap" });
    await face.load();
    document.fonts.add(face);
  },
};

const pendingFonts = new Map<string, Promise<string | undefined>>();

/** Forgets every pending font load (tests). */
export function resetLocaleFontCache(): void {
  pendingFonts.clear();
}

function localeFontLoad(language: string, env: FontEnvironment): Promise<string | undefined> {
  const existing = pendingFonts.get(language);
  if (existing) return existing;
  const family = `ZORVIK-${language}`;
  const load = (async () => {
    try {
      const url = await env.fontUrl(language);
      if (!url) return undefined;
      await env.loadFace(family, url);
      return family;
    } catch {
      pendingFonts.delete(language);
      return undefined;
    }
  })();
  pendingFonts.set(language, load);
  return load;
}

/** Applies the language; returns the cancel function to run when the
 *  language changes again or the screen goes away. */
export function applyUiLanguage(language: string, env: FontEnvironment = browserFonts, root: HTMLElement = document.documentElement): () => void {
  const info = uiLanguageInfo(isUiLanguage(language) ? language : "zh");
  const metrics = SCRIPT_METRICS[info.script];
  root.lang = isUiLanguage(language) ? info.htmlLang : language;
  root.setAttribute(SCRIPT_ATTRIBUTE, info.script);
  root.style.setProperty("--zv-script-factor", String(metrics.factor));
  root.style.setProperty("--zv-line-height", String(metrics.lineHeight));
  root.removeAttribute(LOCALE_FONT_ATTRIBUTE);
  root.style.removeProperty("--zv-locale-font");
  let cancelled = false;
  if (env.canLoadFaces()) {
    void localeFontLoad(language, env).then((family) => {
      if (cancelled || !family) return;
      root.setAttribute(LOCALE_FONT_ATTRIBUTE, family);
      root.style.setProperty("--zv-locale-font", `"${family}"`);
    });
  }
  return () => {
    cancelled = true;
  };
}
