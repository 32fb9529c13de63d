// The screen-owned text tables of the eleven interface languages, each
// complete. A code that is no interface language reads the fallback's table:
// English for the runner's tables and the pace prompt, Chinese for the
// feedback form (its own rule).
import type { UiLanguage } from "../uiLanguages";
import { isUiLanguage } from "../uiLanguages";
import en from "./en";
import id from "./id";
import ja from "./ja";
import km from "./km";
import lo from "./lo";
import mn from "./mn";
import my from "./my";
import type { ScreenTexts } from "./screenTexts";
import th from "./th";
import vi from "./vi";
import zhTW from "./zh-TW";
import zh from "./zh";

export const SCREEN_TEXTS: Readonly<Record<UiLanguage, ScreenTexts>> = {
  zh,
  "zh-TW": zhTW,
  ja,
  en,
  id,
  vi,
  th,
  lo,
  my,
  km,
  mn,
};

export const ENGLISH_SCREEN_TEXTS: ScreenTexts = en;
export const CHINESE_SCREEN_TEXTS: ScreenTexts = zh;

const cache = new Map<string, unknown>();

/** One table of a language laid over the same table of the fallback language. */
export function screenTable<S extends keyof ScreenTexts>(language: string, name: S, fallback: ScreenTexts): ScreenTexts[S] {
  const key = `${name}:${language}:${fallback === zh ? "zh" : "en"}`;
  if (!cache.has(key)) {
    const own = isUiLanguage(language) ? SCREEN_TEXTS[language][name] : undefined;
    cache.set(key, { ...fallback[name], ...own });
  }
  return cache.get(key) as ScreenTexts[S];
}
