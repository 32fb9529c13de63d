// Lookups over the venue directory: names in the interface language, the keys
// under which centres are stored, finding a stored text again, the venue
// summary line and the vendor's centre-list page.
import { homeText } from "../locale/uiText";
import { loadedPlaceNames, placeNames } from "./placeNames";
import type { CountdownRecord, ExamRegion } from "../prefs/userPrefs";
import {
  ENGLISH_NAMES,
  JP_PREFECTURES,
  OVERSEAS_COUNTRIES,
  type DomesticVenue,
  type OverseasCity,
  type OverseasCountry,
  type OverseasVenue,
  type Prefecture,
} from "./venueDirectory";

/** The test vendor's site, the origin of its centre lists. */
export const VENDOR_SITE_ORIGIN = "https://www.prometric-jp.com";

export const DEFAULT_PREFECTURE = "东京都";
export const DEFAULT_COUNTRY = "菲律宾";
export const DEFAULT_CITY = "马尼拉";

/** A name in the interface language: Chinese in zh, Japanese in ja, else the language's own (else Japanese). */
export function localName(ja: string, zh: string, uiLang: string): string {
  if (uiLang === "zh") return zh;
  if (uiLang === "ja") return ja;
  return placeNames(uiLang)[ja] ?? ja;
}

/**
 * The form in which a record keeps a place chosen from the directory: the
 * name as shown in Chinese, Japanese and English, which every page finds
 * again at once, and the Japanese name in the other languages, whose tables
 * a page may not have loaded when it reads the record.
 */
export function storedName(ja: string, zh: string, uiLang: string): string {
  return uiLang === "zh" || uiLang === "en" ? localName(ja, zh, uiLang) : ja;
}

function same(a: string, b: string): boolean {
  return a.trim().toLowerCase() === b.trim().toLowerCase();
}

function namedAs(text: string, ja: string, zh: string): boolean {
  if (!text.trim()) return false;
  if (same(text, ja) || same(text, zh) || (ENGLISH_NAMES[ja] !== undefined && same(text, ENGLISH_NAMES[ja]!))) return true;
  return loadedPlaceNames(ja).some((name) => same(text, name));
}

export function prefectureName(p: Prefecture, uiLang: string): string {
  return localName(p.prefJa, p.prefZh, uiLang);
}

export function countryName(c: OverseasCountry, uiLang: string): string {
  return localName(c.countryJa, c.countryZh, uiLang);
}

export function cityName(c: OverseasCity, uiLang: string): string {
  return localName(c.cityJa, c.cityZh, uiLang);
}

/** "<name>（<code>）" with full-width brackets, or the name alone. */
export function domesticVenueKey(v: DomesticVenue): string {
  return v.code ? `${v.name}（${v.code}）` : v.name;
}

/** "<name> (<code>)", or the name alone. */
export function overseasVenueKey(v: OverseasVenue): string {
  return v.code ? `${v.name} (${v.code})` : v.name;
}

export function findPrefecture(text: unknown): Prefecture | undefined {
  if (typeof text !== "string") return undefined;
  return JP_PREFECTURES.find((p) => namedAs(text, p.prefJa, p.prefZh));
}

function withoutHallSuffix(text: string): string {
  const t = text.trim();
  return t.endsWith("会場") ? t.slice(0, -2).trim() : t;
}

/** A centre of the prefecture whose key or name the text is, with or without a trailing "会場". */
export function findDomesticVenue(p: Prefecture | undefined, text: unknown): DomesticVenue | undefined {
  if (!p || typeof text !== "string" || !text.trim()) return undefined;
  const forms = [text.trim(), withoutHallSuffix(text)];
  return p.venues.find((v) => forms.some((f) => f === domesticVenueKey(v) || f === v.name || withoutHallSuffix(v.name) === f));
}

export function findCountry(text: unknown): OverseasCountry | undefined {
  if (typeof text !== "string") return undefined;
  return OVERSEAS_COUNTRIES.find((c) => namedAs(text, c.countryJa, c.countryZh));
}

export function findCity(country: OverseasCountry | undefined, text: unknown): OverseasCity | undefined {
  if (!country || typeof text !== "string") return undefined;
  return country.cities.find((c) => namedAs(text, c.cityJa, c.cityZh));
}

/** A centre of the city whose key or name the text is, or whose text contains "(<code>)". */
export function findOverseasVenue(city: OverseasCity | undefined, text: unknown): OverseasVenue | undefined {
  if (!city || typeof text !== "string" || !text.trim()) return undefined;
  const t = text.trim();
  return city.venues.find((v) => t === overseasVenueKey(v) || t === v.name || (v.code !== "" && t.includes(`(${v.code})`)));
}

export function totalVenues(c: OverseasCountry): number {
  return c.cities.reduce((n, city) => n + city.venues.length, 0);
}

/** The one-line venue summary of a record (or of the values being edited). */
export function venueSummary(countdown: Pick<CountdownRecord, "region" | "jpPref" | "jpVenue" | "osCountry" | "osCity" | "osSchool">, uiLang: string): string {
  const t = homeText(uiLang);
  if (countdown.region !== "overseas") {
    const p = findPrefecture(countdown.jpPref);
    const pref = p ? prefectureName(p, uiLang) : countdown.jpPref.trim() || prefectureName(findPrefecture(DEFAULT_PREFECTURE)!, uiLang);
    return [t.japanLabel, pref, countdown.jpVenue.trim() || t.venueUnset].join(" · ");
  }
  const c = findCountry(countdown.osCountry);
  const country = c ? countryName(c, uiLang) : countdown.osCountry.trim() || t.countryLabel;
  const city = findCity(c, countdown.osCity);
  const cityText = city ? cityName(city, uiLang) : countdown.osCity.trim() || t.cityLabel;
  return [country, cityText, countdown.osSchool.trim() || t.schoolVenueLabel].join(" · ");
}

/** The vendor's centre list for the region, in the interface language where it has one. */
export function vendorVenuePage(uiLang: string, region: ExamRegion): string {
  const lang = uiLang === "ja" ? "" : uiLang === "zh" ? "/zh-CHS" : "/en";
  return `${VENDOR_SITE_ORIGIN}${lang}${region === "jp" ? "/ssw/hall/domestic/" : "/ssw/hall/overseas/"}`;
}

/** An address as shown in text: without its scheme and a leading "www.". */
export function displayAddress(address: string): string {
  return address.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "").replace(/^www\./i, "");
}
