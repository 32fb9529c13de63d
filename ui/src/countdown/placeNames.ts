// Names of the venue directory's places (prefectures, countries, cities) in
// the interface languages, by their Japanese name. Every language's table
// is one of its screen tables: Chinese, Japanese and English take theirs from
// the directory, each other language brings its own, so that a name reads in
// the learner's script rather than in Latin letters.
import { hasLanguageTables } from "../locale/languageTables";
import { ENGLISH_SCREEN_TEXTS, screenTable } from "../locale/screens";
import { UI_LANGUAGE_CODES } from "../locale/uiLanguages";

/** Place names by Japanese name. */
export type PlaceNames = Readonly<Record<string, string>>;

/** The language's place names (English for a language whose texts are not in yet). */
export function placeNames(language: string): PlaceNames {
  return screenTable(language, "places", ENGLISH_SCREEN_TEXTS);
}

/** Every name a place has in the languages whose texts are in (Chinese and Japanese aside). */
export function loadedPlaceNames(ja: string): string[] {
  const names: string[] = [];
  for (const language of UI_LANGUAGE_CODES) {
    if (language === "zh" || language === "ja" || !hasLanguageTables(language)) continue;
    const name = placeNames(language)[ja];
    if (name) names.push(name);
  }
  return names;
}
