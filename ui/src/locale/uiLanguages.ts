// The eleven interface languages, in the order every language list shows
// them, with their native names, script groups and document language tags.
// They are the same codes as the native side's supported locales.
import categories from "@config/exam_categories.json";

export type ScriptGroup = "cjk" | "latin-sea" | "thai-lao" | "myanmar" | "khmer" | "cyrillic";

export interface UiLanguageInfo {
  code: UiLanguage;
  nativeName: string;
  script: ScriptGroup;
  htmlLang: string;
}

export const UI_LANGUAGE_CODES = ["zh", "zh-TW", "ja", "en", "id", "vi", "th", "lo", "my", "km", "mn"] as const;
export type UiLanguage = (typeof UI_LANGUAGE_CODES)[number];

export const UI_LANGUAGES: readonly UiLanguageInfo[] = [
  { code: "zh", nativeName: "简体中文", script: "cjk", htmlLang: "zh-CN" },
  { code: "zh-TW", nativeName: "繁體中文", script: "cjk", htmlLang: "zh-TW" },
  { code: "ja", nativeName: "日本語", script: "cjk", htmlLang: "ja" },
  { code: "en", nativeName: "English", script: "latin-sea", htmlLang: "en" },
  { code: "id", nativeName: "Indonesia", script: "latin-sea", htmlLang: "id" },
  { code: "vi", nativeName: "Tiếng Việt", script: "latin-sea", htmlLang: "vi" },
  { code: "th", nativeName: "ภาษาไทย", script: "thai-lao", htmlLang: "th" },
  { code: "lo", nativeName: "ລາວ", script: "thai-lao", htmlLang: "lo" },
  { code: "my", nativeName: "မြန်မာ", script: "myanmar", htmlLang: "my" },
  { code: "km", nativeName: "ខ្មែរ", script: "khmer", htmlLang: "km" },
  { code: "mn", nativeName: "Монгол", script: "cyrillic", htmlLang: "mn" },
];

/** The native side's locale list, read from the shared table (same codes, its own order). */
export const SUPPORTED_LOCALES: readonly string[] = categories.locales;

export const DEFAULT_UI_LANGUAGE: UiLanguage = "zh";

export function isUiLanguage(code: unknown): code is UiLanguage {
  return typeof code === "string" && (UI_LANGUAGE_CODES as readonly string[]).includes(code);
}

export function uiLanguageInfo(code: UiLanguage): UiLanguageInfo {
  return UI_LANGUAGES.find((l) => l.code === code) ?? UI_LANGUAGES[0]!;
}

/** Script sizes applied to the whole document by script group. */
export const SCRIPT_METRICS: Record<ScriptGroup, { factor: number; lineHeight: number }> = {
  cjk: { factor: 1, lineHeight: 1.6 },
  "latin-sea": { factor: 0.94, lineHeight: 1.55 },
  cyrillic: { factor: 0.94, lineHeight: 1.55 },
  "thai-lao": { factor: 1.04, lineHeight: 1.85 },
  myanmar: { factor: 1.06, lineHeight: 1.95 },
  khmer: { factor: 1.08, lineHeight: 2.05 },
};

/** Text of a moment (ms) in the interface language, 24-hour clock. */
export function formatDateTime(ms: number, language: string = DEFAULT_UI_LANGUAGE): string {
  const tag = language === "zh" ? "zh-CN" : language;
  try {
    return new Date(ms).toLocaleString(tag, { hour12: false });
  } catch {
    return new Date(ms).toLocaleString("zh-CN", { hour12: false });
  }
}
