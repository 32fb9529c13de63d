// The terms version whose consent the page accepts and the local-storage key
// of the consent record. Kept free of imports so that test harnesses running
// outside the page can share them.

export const TERMS_VERSION = "2026.12-v3";
export const TERMS_DATE = "2026-12-04";
export const CONSENT_STORAGE_KEY = "zorvik_onboarding_consent_v1";
