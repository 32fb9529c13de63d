// The screen-owned text tables of the eleven interface languages, each
// complete. A code that is no interface language reads the fallback's table:
// English for the runner's tables and the pace prompt, Chinese for the
// feedback form (its own rule). A language whose texts are not in yet reads
// the fallback for now and is asked for (see languageTables).
import { cachedTexts, languageTables } from "../languageTables";
import en from "./en";
import type { ScreenTexts } from "./screenTexts";
import zh from "./zh";

export const ENGLISH_SCREEN_TEXTS: ScreenTexts = en;
export const CHINESE_SCREEN_TEXTS: ScreenTexts = zh;

const cache = new Map<string, unknown>();

/** One table of a language laid over the same table of the fallback language. */
export function screenTable<S extends keyof ScreenTexts>(language: string, name: S, fallback: ScreenTexts): ScreenTexts[S] {
  const key = `${name}:${language}:${fallback === zh ? "zh" : "en"}`;
  return cachedTexts(cache, key, language, () => ({ ...fallback[name], ...languageTables(language)?.screens[name] }));
}
