// The terms of service and privacy policy shown before first use, one
// document per interface language (in terms/), loaded with the language's
// other texts; a language without its own document, or whose texts are not
// in yet, uses the English one. Every document carries the same version and
// date.
import { languageTables } from "../locale/languageTables";
import en from "./terms/en";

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

/** The language's document; English while its texts are not in. */
export function termsDocument(uiLang: string): TermsDocument {
  return languageTables(uiLang)?.terms ?? en;
}
