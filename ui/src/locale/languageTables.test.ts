import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { paceTexts } from "../clock/paceTexts";
import enTerms from "../onboarding/terms/en";
import thTerms from "../onboarding/terms/th";
import { termsDocument } from "../onboarding/termsDocuments";
import { getPrefs, reloadPrefs, setAppLocale, updatePrefs } from "../prefs/prefsStore";
import en from "./dictionaries/en";
import th from "./dictionaries/th";
import { forgetLoadedLanguagesForTests, hasLanguageTables, languageTablesRevision, loadAllLanguageTables, loadLanguageTables, subscribeLanguageTables } from "./languageTables";
import enScreens from "./screens/en";
import thScreens from "./screens/th";
import { uiText } from "./uiText";

describe("interface languages loaded as they are used", () => {
  beforeEach(() => {
    window.localStorage.clear();
    reloadPrefs();
    forgetLoadedLanguagesForTests();
  });
  afterEach(() => loadAllLanguageTables());

  it("reads English for a language not in yet, without keeping it, and its own texts once they arrive", async () => {
    expect(hasLanguageTables("th")).toBe(false);
    expect(hasLanguageTables("en")).toBe(true);
    expect(hasLanguageTables("xx")).toBe(true);
    const seen: number[] = [];
    const stop = subscribeLanguageTables(() => seen.push(languageTablesRevision()));

    expect(uiText("th").close).toBe(en.controls.close);
    expect(paceTexts("th").imHereBtn).toBe(enScreens.pace.imHereBtn);
    expect(termsDocument("th")).toBe(enTerms);
    // The reads above asked for the language; a second ask joins that load.
    await loadLanguageTables("th");
    stop();

    expect(seen).toHaveLength(1);
    expect(uiText("th").close).toBe(th.controls.close);
    expect(paceTexts("th").imHereBtn).toBe(thScreens.pace.imHereBtn);
    expect(termsDocument("th")).toBe(thTerms);
    expect(th.controls.close).not.toBe(en.controls.close);
  });

  it("switches the interface language once its texts are in, the last of several switches winning", async () => {
    updatePrefs({ appLocale: "zh" });
    setAppLocale("my");
    expect(getPrefs().appLocale).toBe("zh");
    setAppLocale("km");
    await loadLanguageTables("my");
    expect(getPrefs().appLocale).toBe("zh");
    await loadLanguageTables("km");
    expect(getPrefs().appLocale).toBe("km");
    expect(hasLanguageTables("my")).toBe(true);

    // A language that is in switches at once, and overrides a switch still loading.
    setAppLocale("lo");
    setAppLocale("en");
    expect(getPrefs().appLocale).toBe("en");
    await loadLanguageTables("lo");
    expect(getPrefs().appLocale).toBe("en");
  });

  it("asks for the stored language's texts when the settings are read again", async () => {
    updatePrefs({ appLocale: "vi" });
    forgetLoadedLanguagesForTests();
    const arrived = new Promise<void>((resolve) => {
      const stop = subscribeLanguageTables(() => {
        stop();
        resolve();
      });
    });
    reloadPrefs();
    expect(getPrefs().appLocale).toBe("vi");
    await arrived;
    expect(hasLanguageTables("vi")).toBe(true);
  });
});
