// Applies an interface language to the document: its language tag, its
// script group (which selects sizes and line heights in the style sheet) and,
// for scripts the page does not ship, a web font the native side fetches.
// One pending font load per language lives for the page's life; a failed one
// is dropped so the next switch tries again. A load that ends after the
// language changed again is ignored.
//
// The downloaded fonts are regular faces only; left alone, WebKit would
// synthesise their bold by smearing each glyph, which spaces letters
// unevenly ("Đ áp án đúng"). The family gets the system's real bold of the
// same design as its heavier face, where the system has it.
import { ensureLocaleFont } from "../bridge/backendBridge";
import { SCRIPT_METRICS, isUiLanguage, uiLanguageInfo, type UiLanguage } from "./uiLanguages";

export const LOCALE_FONT_ATTRIBUTE = "data-locale-font";
export const SCRIPT_ATTRIBUTE = "data-script";

export interface FontEnvironment {
  /** Gives the address of the language's font, or nothing. */
  fontUrl(language: string): Promise<string | undefined>;
  /** Loads a font face and adds it to the document; resolves when usable. */
  loadFace(family: string, url: string): Promise<void>;
  /** Adds the system's family `local` to `family` for the weights given;
   *  rejects when the system lacks it. */
  loadLocalFace(family: string, local: string, weight: string): Promise<void>;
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
  async loadLocalFace(family, local, weight) {
    // Chromium finds local() faces by full or PostScript name ("Noto Sans
    // Bold", "NotoSans-Bold"), WebKitGTK by family in the face's weight.
    const names = [`${local} Bold`, `${local.replace(/ /g, "")}-Bold`, local];
    const face = new FontFace(family, names.map((n) => `local("${n}")`).join(", "), { weight, display: "swap" });
    await face.load();
    document.fonts.add(face);
  },
};

/** The system family (fonts-noto-core) whose bold stands in for the missing
 *  bold of each language's downloaded font. */
export const LOCALE_BOLD_FAMILY: Readonly<Partial<Record<UiLanguage, string>>> = {
  id: "Noto Sans",
  vi: "Noto Sans",
  mn: "Noto Sans",
  th: "Noto Sans Thai",
  lo: "Noto Sans Lao",
  my: "Noto Sans Myanmar",
  km: "Noto Sans Khmer",
};
export const LOCALE_BOLD_WEIGHTS = "600 900";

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
      const bold = isUiLanguage(language) ? LOCALE_BOLD_FAMILY[language] : undefined;
      // Without the system's bold the family keeps only its regular face.
      if (bold) await env.loadLocalFace(family, bold, LOCALE_BOLD_WEIGHTS).catch(() => undefined);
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
