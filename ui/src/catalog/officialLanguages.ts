// The 17 languages besides Japanese in which exams are offered, in order.

export interface OfficialExamLanguage {
  code: string;
  native: string;
  ja: string;
  en: string;
}

export const OFFICIAL_EXAM_LANGUAGES: readonly OfficialExamLanguage[] = [
  { code: "en", native: "English", ja: "英語", en: "English" },
  { code: "zh", native: "中文", ja: "中国語", en: "Chinese" },
  { code: "zh-TW", native: "繁體中文（台灣）", ja: "中国語（繁体字）", en: "Traditional Chinese (Taiwan)" },
  { code: "vi", native: "Tiếng Việt", ja: "ベトナム語", en: "Vietnamese" },
  { code: "id", native: "Bahasa Indonesia", ja: "インドネシア語", en: "Indonesian" },
  { code: "th", native: "ภาษาไทย", ja: "タイ語", en: "Thai" },
  { code: "my", native: "မြန်မာဘာသာ", ja: "ビルマ語", en: "Burmese" },
  { code: "km", native: "ភាសាខ្មែរ", ja: "クメール語", en: "Khmer" },
  { code: "lo", native: "ພາສາລາວ", ja: "ラオ語", en: "Lao" },
  { code: "ne", native: "नेपाली", ja: "ネパール語", en: "Nepali" },
  { code: "mn", native: "Монгол хэл", ja: "モンゴル語", en: "Mongolian" },
  { code: "uz", native: "Oʻzbek tili", ja: "ウズベク語", en: "Uzbek" },
  { code: "si", native: "සිංහල", ja: "シンハラ語", en: "Sinhala" },
  { code: "ta", native: "தமிழ்", ja: "タミル語", en: "Tamil" },
  { code: "hi", native: "हिन्दी", ja: "ヒンディー語", en: "Hindi" },
  { code: "bn", native: "বাংলা", ja: "ベンガル語", en: "Bengali" },
  { code: "ur", native: "اردو", ja: "ウルドゥー語", en: "Urdu" },
];

export function isOfficialExamLanguage(code: string): boolean {
  return OFFICIAL_EXAM_LANGUAGES.some((l) => l.code === code);
}
