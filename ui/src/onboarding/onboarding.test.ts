import { afterEach, describe, expect, it } from "vitest";
import { defaultUserPrefs } from "../prefs/userPrefs";
import { UI_LANGUAGE_CODES } from "../locale/uiLanguages";
import { clearConsent, isForcedOnboarding, newConsent, parseConsent, readConsent, writeConsent } from "./consent";
import { CONSENT_STORAGE_KEY, TERMS_VERSION } from "./consentKeys";
import { gateOf } from "./onboardingStore";
import { navAfterWizard } from "./OnboardingRoot";
import { canTick, hasReadToEnd, initialTermsState, reduceTerms, type TermsAction, type TermsState } from "./termsModel";
import enTerms from "./terms/en";
import { termsDocument } from "./termsDocuments";
import { JFT_INDUSTRY, WIZARD_INDUSTRIES, chooseIndustry, filterIndustries, finishedPrefs, nextStep, previousStep } from "./wizardModel";

afterEach(() => window.localStorage.clear());

describe("consent record", () => {
  const good = { termsVersion: TERMS_VERSION, agreedTerms: true, agreedAt: 1_700_000_000_000, uiLang: "en" };
  it.each<[string, unknown, boolean]>([
    ["the current version", good, true],
    ["JSON text of it", JSON.stringify(good), true],
    ["an older version", { ...good, termsVersion: "2025.01-v1" }, false],
    ["no agreement", { ...good, agreedTerms: "yes" }, false],
    ["a text time", { ...good, agreedAt: "2026-01-01" }, false],
    ["broken JSON", "{not json", false],
    ["nothing", undefined, false],
    ["a list", [good], false],
  ])("counts %s: %s", (_name, raw, valid) => {
    expect(parseConsent(raw) !== undefined).toBe(valid);
  });

  it("reads an unknown language as zh and survives a round trip", () => {
    expect(parseConsent({ ...good, uiLang: "xx" })?.uiLang).toBe("zh");
    expect(writeConsent(newConsent("en", 42))).toBe(true);
    expect(readConsent()).toEqual({ termsVersion: TERMS_VERSION, agreedTerms: true, agreedAt: 42, uiLang: "en" });
    clearConsent();
    expect(window.localStorage.getItem(CONSENT_STORAGE_KEY)).toBeNull();
    expect(readConsent()).toBeUndefined();
  });

  it("forces onboarding only with onboarding=1", () => {
    expect(isForcedOnboarding("?onboarding=1")).toBe(true);
    expect(isForcedOnboarding("?onboarding=0&x=1")).toBe(false);
    expect(isForcedOnboarding("")).toBe(false);
  });
});

describe("first-run gate", () => {
  const consent = newConsent("zh", 1);
  it.each([
    ["no consent", undefined, true, false, { showing: true, mode: "fresh" }],
    ["consent but wizard not done", consent, false, false, { showing: true, mode: "resumed" }],
    ["everything done", consent, true, false, { showing: false, mode: "resumed" }],
    ["reopened", consent, true, true, { showing: true, mode: "reopened" }],
    ["outdated consent", { ...consent, termsVersion: "old" }, true, false, { showing: true, mode: "fresh", consent: undefined }],
  ] as const)("%s", (_name, c, completed, reopened, want) => {
    expect(gateOf(c, completed, reopened)).toMatchObject(want);
  });
});

describe("terms screen", () => {
  const run = (state: TermsState, actions: TermsAction[]) => actions.reduce(reduceTerms, state);

  it("enables the tick only once the wait is over and the text was read", () => {
    let s = run(initialTermsState(false), [{ type: "read", read: true }, { type: "toggle", checked: true }]);
    expect(s).toEqual({ wait: 3, read: true, ticked: false });
    s = run(s, [{ type: "tick" }, { type: "tick" }]);
    expect(canTick(s)).toBe(false);
    s = run(s, [{ type: "tick" }, { type: "toggle", checked: true }]);
    expect(s).toEqual({ wait: 0, read: true, ticked: true });
    expect(run(s, [{ type: "tick" }, { type: "read", read: false }])).toEqual(s);
  });

  it("starts ticked with a current consent", () => {
    expect(initialTermsState(true)).toEqual({ wait: 0, read: true, ticked: true });
  });

  it.each([
    [{ scrollHeight: 300, clientHeight: 300, scrollTop: 0 }, true], // shorter than its view
    [{ scrollHeight: 312, clientHeight: 300, scrollTop: 0 }, true],
    [{ scrollHeight: 2000, clientHeight: 400, scrollTop: 1560 }, true],
    [{ scrollHeight: 2000, clientHeight: 400, scrollTop: 1500 }, false],
  ])("reads %j as read: %s", (box, want) => {
    expect(hasReadToEnd(box)).toBe(want);
  });

  it("has a document for every language, English for a code that is no interface language", () => {
    for (const code of UI_LANGUAGE_CODES) {
      const doc = termsDocument(code);
      expect(doc.version).toBe(TERMS_VERSION);
      expect(doc.sections.map((s) => s.id)).toEqual(["intro", "service", "privacy", "conduct", "ip", "backup", "disclaimer", "notices", "governing"]);
    }
    expect(termsDocument("ne")).toBe(enTerms);
    expect(termsDocument("zh").versionLabel).toBe("版本 2026.12-v3");
  });
});

describe("wizard", () => {
  it("lists JFT first and only industries with banks", () => {
    expect(WIZARD_INDUSTRIES[0]!.id).toBe(JFT_INDUSTRY);
    expect(WIZARD_INDUSTRIES.every((i) => i.exams.length > 0)).toBe(true);
  });

  it("chooses the only exam of an industry at once and keeps a choice only inside its industry", () => {
    expect(chooseIndustry({ industryId: "", examId: "" }, "jft")).toEqual({ industryId: "jft", examId: "jft-basic" });
    expect(chooseIndustry({ industryId: "jft", examId: "jft-basic" }, "kaigo")).toEqual({ industryId: "kaigo", examId: "" });
    expect(chooseIndustry({ industryId: "kaigo", examId: "kaigo-ja" }, "kaigo")).toEqual({ industryId: "kaigo", examId: "kaigo-ja" });
  });

  it.each([
    ["介護", "zh", ["kaigo"]],
    ["护理日语", "zh", ["kaigo"]],
    ["  JFT ", "en", ["jft"]],
    ["zzz", "en", []],
  ])("finds %j in %s", (query, lang, want) => {
    expect(filterIndustries(query, lang).map((i) => i.id)).toEqual(want);
  });

  it.each([
    ["benefits", "", "terms", "exam"],
    ["exam", "", "benefits", "profile"],
    ["exam", "hotel", "benefits", "ready"],
    ["ready", "hotel", "exam", "profile"],
    ["profile", "", "exam", "profile"],
    ["profile", "hotel", "ready", "profile"],
  ] as const)("moves from %s (exam %j) back to %s and on to %s", (step, exam, back, on) => {
    expect(previousStep(step, exam)).toBe(back);
    expect(nextStep(step, exam)).toBe(on);
  });

  it("puts the chosen exam first among the targets and leads to its menu", () => {
    const prefs = { ...defaultUserPrefs(), primaryExamId: "crop", targetExamIds: ["crop"] };
    expect(finishedPrefs(prefs, "hotel")).toMatchObject({ completedWizard: true, primaryExamId: "hotel", targetExamIds: ["hotel", "crop"] });
    expect(finishedPrefs(prefs, "crop").targetExamIds).toEqual(["crop"]);
    expect(finishedPrefs(prefs, "")).toMatchObject({ completedWizard: true, primaryExamId: "crop" });
    expect(navAfterWizard("kaigo-ja", "exam")).toEqual({ mode: "exam", industryId: "kaigo", examId: "kaigo-ja", menu: "scope" });
    expect(navAfterWizard("kaigo-ja", "home")).toEqual({ industryId: "", examId: "", menu: "scope" });
  });
});
