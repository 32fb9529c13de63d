// The terms of service and privacy policy shown before first use, one
// document per interface language (in terms/); a language without its own
// document uses the English one. Every document carries the same version and
// date.
import type { UiLanguage } from "../locale/uiLanguages";
import { isUiLanguage } from "../locale/uiLanguages";
import en from "./terms/en";
import id from "./terms/id";
import ja from "./terms/ja";
import km from "./terms/km";
import lo from "./terms/lo";
import mn from "./terms/mn";
import my from "./terms/my";
import th from "./terms/th";
import vi from "./terms/vi";
import zhTW from "./terms/zh-TW";
import zh from "./terms/zh";

export interface TermsSection {
  id: "intro" | "service" | "privacy" | "conduct" | "ip" | "backup" | "disclaimer" | "notices" | "governing";
  heading: string;
  paragraphs: string[];
  bullets?: string[];
}

export interface TermsDocument {
  version: string;
  date: string;
  documentTitle: string;
  versionLabel: string;
  updatedLabel: string;
  preamble: [string, string];
  sections: TermsSection[];
  checkboxTerms: string;
  readStatusDone: string;
  readStatusReading: string;
  agreeHint: string;
  disagreeBtn: string;
  continueBtn: string;
}

export const TERMS_DOCUMENTS: Readonly<Record<UiLanguage, TermsDocument>> = {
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

export function termsDocument(uiLang: string): TermsDocument {
  return isUiLanguage(uiLang) ? TERMS_DOCUMENTS[uiLang] : en;
}
