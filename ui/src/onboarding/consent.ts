// The user's consent to the terms, kept under its own local-storage key. Only
// a record of the current terms version with agreedTerms true and a numeric
// agreedAt counts; anything else (missing, not JSON, older) counts as none.
import { isUiLanguage, type UiLanguage } from "../locale/uiLanguages";
import { CONSENT_STORAGE_KEY, TERMS_VERSION } from "./consentKeys";

export interface ConsentRecord {
  termsVersion: string;
  agreedTerms: true;
  agreedAt: number;
  uiLang: UiLanguage;
}

/** A stored value as a current consent, or undefined. */
export function parseConsent(raw: unknown): ConsentRecord | undefined {
  let value = raw;
  if (typeof raw === "string") {
    try {
      value = JSON.parse(raw) as unknown;
    } catch {
      return undefined;
    }
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return undefined;
  const r = value as Record<string, unknown>;
  if (r.termsVersion !== TERMS_VERSION || r.agreedTerms !== true) return undefined;
  if (typeof r.agreedAt !== "number" || !Number.isFinite(r.agreedAt)) return undefined;
  return { termsVersion: TERMS_VERSION, agreedTerms: true, agreedAt: r.agreedAt, uiLang: isUiLanguage(r.uiLang) ? r.uiLang : "zh" };
}

/** Whether a consent the page holds still counts for the current terms. */
export function isCurrentConsent(consent: ConsentRecord | undefined): consent is ConsentRecord {
  return consent !== undefined && consent.termsVersion === TERMS_VERSION && consent.agreedTerms === true;
}

export function newConsent(uiLang: UiLanguage, now: number): ConsentRecord {
  return { termsVersion: TERMS_VERSION, agreedTerms: true, agreedAt: now, uiLang };
}

function storage(): Storage | undefined {
  try {
    return typeof window !== "undefined" ? window.localStorage : undefined;
  } catch {
    return undefined;
  }
}

export function readConsent(): ConsentRecord | undefined {
  try {
    return parseConsent(storage()?.getItem(CONSENT_STORAGE_KEY) ?? undefined);
  } catch {
    return undefined;
  }
}

/** Stores the record; false when storage refused it. */
export function writeConsent(record: ConsentRecord): boolean {
  try {
    const s = storage();
    if (!s) return false;
    s.setItem(CONSENT_STORAGE_KEY, JSON.stringify(record));
    return true;
  } catch {
    return false;
  }
}

export function clearConsent(): void {
  try {
    storage()?.removeItem(CONSENT_STORAGE_KEY);
  } catch {
    // Nothing stored can be removed where storage is unavailable.
  }
}

/** The page was opened with onboarding=1: the stored consent is ignored for this run. */
export function isForcedOnboarding(search: string = typeof window !== "undefined" ? window.location.search : ""): boolean {
  try {
    return new URLSearchParams(search).get("onboarding") === "1";
  } catch {
    return false;
  }
}
