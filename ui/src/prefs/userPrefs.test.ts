import { afterEach, describe, expect, it, vi } from "vitest";
import { getPrefs, reloadPrefs, updatePrefs } from "./prefsStore";
import { defaultUserPrefs, readUserPrefs, USER_PREFS_KEY, writeUserPrefs } from "./userPrefs";

afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

function stored(raw: string) {
  window.localStorage.setItem(USER_PREFS_KEY, raw);
  return readUserPrefs();
}

describe("readUserPrefs", () => {
  it.each([
    ["nothing stored", null],
    ["not JSON", "{appLocale: zh"],
    ["a JSON list", "[1,2]"],
    ["a JSON text", '"en"'],
    ["JSON null", "null"],
  ])("gives all defaults for %s", (_label, raw) => {
    if (raw !== null) window.localStorage.setItem(USER_PREFS_KEY, raw);
    expect(readUserPrefs()).toEqual(defaultUserPrefs());
  });

  it("falls back field by field on wrong types", () => {
    const prefs = stored(
      JSON.stringify({
        appLocale: "fr",
        completedWizard: "yes",
        primaryExamId: 4,
        targetExamIds: ["ssw1-truck", 3, null, "jft-basic"],
        candidateName: "   ",
        candidateId: "  jp1234567 ",
        countdown: { isSet: 1, examDate: 20250101, examTime: "", region: "mars", jpPref: "", jpVenue: "品川", osCity: null },
      }),
    );
    expect(prefs).toEqual({
      appLocale: "zh",
      completedWizard: true,
      primaryExamId: "",
      targetExamIds: ["ssw1-truck", "jft-basic"],
      candidateName: "PROMETRIC Taro",
      candidateId: "JP1234567",
      countdown: { isSet: true, examDate: "", examTime: "09:30", region: "jp", jpPref: "东京都", jpVenue: "品川", osCountry: "", osCity: "", osSchool: "" },
    });
  });

  it("keeps valid values", () => {
    const prefs = stored(
      JSON.stringify({ appLocale: "zh-TW", candidateName: " Lan Tu ", countdown: { region: "overseas", examTime: "13:00", osCountry: "Vietnam" } }),
    );
    expect(prefs.appLocale).toBe("zh-TW");
    expect(prefs.candidateName).toBe("Lan Tu");
    expect(prefs.countdown).toMatchObject({ region: "overseas", examTime: "13:00", osCountry: "Vietnam", isSet: false });
  });

  it("reads a non-object countdown as the empty record", () => {
    expect(stored(JSON.stringify({ countdown: "soon" })).countdown).toEqual(defaultUserPrefs().countdown);
  });
});

describe("writing", () => {
  it("round-trips and reports a refused write without throwing", () => {
    const prefs = { ...defaultUserPrefs(), appLocale: "en" as const };
    expect(writeUserPrefs(prefs)).toBe(true);
    expect(readUserPrefs()).toEqual(prefs);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(writeUserPrefs(prefs)).toBe(false);
  });

  it("keeps a change in effect for the running page when storage is full", () => {
    reloadPrefs();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    updatePrefs({ appLocale: "vi" });
    expect(getPrefs().appLocale).toBe("vi");
    expect(readUserPrefs().appLocale).toBe("zh");
  });
});
