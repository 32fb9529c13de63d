// The language labels of the built-in study documents in every interface
// language. A catalogue document names its variant in Chinese and Japanese
// only; the reader's pickers show the label of the learner's language.
import type { UiLanguage } from "./uiLanguages";

export type DocumentLabelKind = "ja" | "en" | "zh" | "jaZh" | "jaEn" | "officialZh" | "multi";

export const DOCUMENT_LABELS: Readonly<Record<UiLanguage, Readonly<Record<DocumentLabelKind, string>>>> = {
  zh: { ja: "日语", en: "英文", zh: "中文", jaZh: "日中对照", jaEn: "日英对照", officialZh: "官方简体中文", multi: "多语对照" },
  "zh-TW": { ja: "日語", en: "英文", zh: "簡體中文", jaZh: "日中對照", jaEn: "日英對照", officialZh: "官方簡體中文", multi: "多語對照" },
  ja: { ja: "日本語", en: "英語", zh: "中国語", jaZh: "日中対訳", jaEn: "日英対訳", officialZh: "公式中国語簡体字版", multi: "多言語対訳" },
  en: { ja: "Japanese", en: "English", zh: "Chinese", jaZh: "Japanese–Chinese", jaEn: "Japanese–English", officialZh: "Official Simplified Chinese", multi: "Multilingual" },
  id: { ja: "Bahasa Jepang", en: "Bahasa Inggris", zh: "Bahasa Tionghoa", jaZh: "Jepang–Tionghoa", jaEn: "Jepang–Inggris", officialZh: "Tionghoa Sederhana resmi", multi: "Multibahasa" },
  vi: { ja: "Tiếng Nhật", en: "Tiếng Anh", zh: "Tiếng Trung", jaZh: "Nhật–Trung", jaEn: "Nhật–Anh", officialZh: "Tiếng Trung giản thể chính thức", multi: "Đa ngôn ngữ" },
  th: { ja: "ภาษาญี่ปุ่น", en: "ภาษาอังกฤษ", zh: "ภาษาจีน", jaZh: "ญี่ปุ่น–จีน", jaEn: "ญี่ปุ่น–อังกฤษ", officialZh: "ภาษาจีนตัวย่อฉบับทางการ", multi: "หลายภาษา" },
  lo: { ja: "ພາສາຍີ່ປຸ່ນ", en: "ພາສາອັງກິດ", zh: "ພາສາຈີນ", jaZh: "ຍີ່ປຸ່ນ–ຈີນ", jaEn: "ຍີ່ປຸ່ນ–ອັງກິດ", officialZh: "ພາສາຈີນຕົວຫຍໍ້ສະບັບທາງການ", multi: "ຫຼາຍພາສາ" },
  my: { ja: "ဂျပန်ဘာသာ", en: "အင်္ဂလိပ်ဘာသာ", zh: "တရုတ်ဘာသာ", jaZh: "ဂျပန်–တရုတ်", jaEn: "ဂျပန်–အင်္ဂလိပ်", officialZh: "တရားဝင် တရုတ် (ရိုးရှင်း)", multi: "ဘာသာစုံ" },
  km: { ja: "ភាសាជប៉ុន", en: "ភាសាអង់គ្លេស", zh: "ភាសាចិន", jaZh: "ជប៉ុន–ចិន", jaEn: "ជប៉ុន–អង់គ្លេស", officialZh: "ភាសាចិនអក្សរសាមញ្ញផ្លូវការ", multi: "ពហុភាសា" },
  mn: { ja: "Япон хэл", en: "Англи хэл", zh: "Хятад хэл", jaZh: "Япон–Хятад", jaEn: "Япон–Англи", officialZh: "Албан ёсны хялбаршуулсан хятад", multi: "Олон хэлээр" },
};
