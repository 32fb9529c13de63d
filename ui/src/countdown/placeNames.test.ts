// Places of the venue directory read in the learner's own language and
// script, and a place chosen in one language is found again in any other.
import { afterEach, describe, expect, it } from "vitest";
import { forgetLoadedLanguagesForTests, loadAllLanguageTables } from "../locale/languageTables";
import { homeText } from "../locale/uiText";
import { UI_LANGUAGE_CODES } from "../locale/uiLanguages";
import { defaultCountdown } from "../prefs/userPrefs";
import { initialFormState, reduceForm, saveForm } from "./formModel";
import { JP_PREFECTURES, OVERSEAS_COUNTRIES } from "./venueDirectory";
import { cityName, countryName, findCountry, findPrefecture, prefectureName, venueSummary } from "./venues";

const NOW = new Date(2026, 2, 10, 14, 0);
const CANDIDATE = { candidateName: "", candidateId: "JP1234567" };

const PLACES = [
  ...JP_PREFECTURES.map((p) => prefectureName.bind(null, p)),
  ...OVERSEAS_COUNTRIES.map((c) => countryName.bind(null, c)),
  ...OVERSEAS_COUNTRIES.flatMap((c) => c.cities.map((city) => cityName.bind(null, city))),
];

/** Languages written in a script of their own: a Latin letter in a place name or a label is English left over. */
const OWN_SCRIPT = ["th", "lo", "my", "km", "mn"] as const;
const LATIN = /[A-Za-z]/;
const HAN_OR_KANA = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u;

describe("place names", () => {
  it.each(OWN_SCRIPT)("%s: every place is named in the language's script", (language) => {
    const names = PLACES.map((name) => name(language));
    expect(names.filter((n) => LATIN.test(n) || HAN_OR_KANA.test(n))).toEqual([]);
  });

  it.each(["en", "id", "vi"])("%s: every place is named in Latin letters", (language) => {
    expect(PLACES.map((name) => name(language)).filter((n) => HAN_OR_KANA.test(n))).toEqual([]);
  });

  it("zh-TW names places in traditional forms", () => {
    const names = PLACES.map((name) => name("zh-TW"));
    expect(names.filter((n) => /[县冈岛绳尔宾兰乌别边马务岘]/u.test(n))).toEqual([]);
    expect(prefectureName(findPrefecture("东京都")!, "zh-TW")).toBe("東京都");
  });

  it.each(UI_LANGUAGE_CODES)("%s: the venue line of the default schedule names Tokyo in the language", (language) => {
    const line = venueSummary(defaultCountdown(), language);
    const tokyo = prefectureName(findPrefecture("東京都")!, language);
    expect(line.split(" · ")[1]).toBe(tokyo);
    if ((OWN_SCRIPT as readonly string[]).includes(language)) expect(line).not.toContain("Tokyo");
  });

  it.each(OWN_SCRIPT)("%s: the prefecture's labels hold no English word", (language) => {
    const t = homeText(language);
    for (const label of [t.prefectureLabel, t.manualPrefPlaceholder, t.jpDomesticSub, t.officialRuleText.replace(/Prometric|OTAFF/g, "")]) {
      expect(label, label).not.toMatch(/[A-Za-z]{2,}/);
    }
  });
});

describe("a place chosen in one language", () => {
  afterEach(() => loadAllLanguageTables());

  it.each(OWN_SCRIPT)("%s: is saved so that a page without the language's texts finds it again", (language) => {
    let state = initialFormState(defaultCountdown(), CANDIDATE, language, NOW);
    state = reduceForm(state, { type: "prefecture", prefJa: "長野県" }, language);
    state = reduceForm(state, { type: "country", countryJa: "ベトナム" }, language);
    expect(state.prefText).toBe(prefectureName(findPrefecture("長野県")!, language));
    const saved = saveForm(state, { countdown: defaultCountdown(), ...CANDIDATE }, false, language, NOW);
    const record = saved.ok ? saved.countdown! : undefined;
    expect(record).toBeDefined();
    forgetLoadedLanguagesForTests();
    expect(findPrefecture(record!.jpPref)?.prefJa).toBe("長野県");
    expect(findCountry(record!.osCountry)?.countryJa).toBe("ベトナム");
    expect(venueSummary(record!, "en").split(" · ")[1]).toBe("Nagano");
  });
});
