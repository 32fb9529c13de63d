// Result words in the exam languages that are not interface languages (the
// official exam languages a mock exam may be taken in). Only the result
// section exists for them, and each holds every result key; the rest of a
// result screen in these languages reads English.
//
// Scripts: ne and hi Devanagari, si Sinhala, ta Tamil, bn Bengali, ur Urdu
// (Arabic script), uz Uzbek in its official Latin alphabet.
import type { ResultTexts } from "../dictionaryTypes";

// Nepali
const ne: ResultTexts = {
  locale: "भाषा",
  cancel: "रद्द गर्नुहोस्",
  save: "सुरक्षित गर्नुहोस्",
  untimed: "समय सीमा छैन",
  correct: "सही",
  incorrect: "गलत",
  session: "यो पटक",
  allQuestions: "सबै प्रश्न",
  question: "प्रश्न",
  correctAnswer: "सही उत्तर",
  unanswered: "उत्तर नदिइएको",
  transcript: "सुनाइको लिखित पाठ",
  noTranscript: "लिखित पाठ उपलब्ध छैन।",
  back: "पछाडि",
  section: "खण्ड",
};

// Uzbek
const uz: ResultTexts = {
  locale: "Til",
  cancel: "Bekor qilish",
  save: "Saqlash",
  untimed: "Vaqt cheklanmagan",
  correct: "To‘g‘ri",
  incorrect: "Noto‘g‘ri",
  session: "Bu safar",
  allQuestions: "Barcha savollar",
  question: "Savol",
  correctAnswer: "To‘g‘ri javob",
  unanswered: "Javob berilmagan",
  transcript: "Tinglash matni",
  noTranscript: "Matn mavjud emas.",
  back: "Orqaga",
  section: "Bo‘lim",
};

// Sinhala
const si: ResultTexts = {
  locale: "භාෂාව",
  cancel: "අවලංගු කරන්න",
  save: "සුරකින්න",
  untimed: "කාල සීමාවක් නැත",
  correct: "නිවැරදියි",
  incorrect: "වැරදියි",
  session: "මෙවර",
  allQuestions: "සියලු ප්‍රශ්න",
  question: "ප්‍රශ්නය",
  correctAnswer: "නිවැරදි පිළිතුර",
  unanswered: "පිළිතුරු නොදුන්",
  transcript: "සවන්දීමේ පිටපත",
  noTranscript: "පිටපතක් නොමැත.",
  back: "ආපසු",
  section: "කොටස",
};

// Tamil
const ta: ResultTexts = {
  locale: "மொழி",
  cancel: "ரத்துசெய்",
  save: "சேமி",
  untimed: "நேர வரம்பு இல்லை",
  correct: "சரி",
  incorrect: "தவறு",
  session: "இந்த முறை",
  allQuestions: "அனைத்து கேள்விகள்",
  question: "கேள்வி",
  correctAnswer: "சரியான விடை",
  unanswered: "விடையளிக்கப்படாதது",
  transcript: "கேட்டல் உரைவடிவம்",
  noTranscript: "உரைவடிவம் இல்லை.",
  back: "பின்செல்",
  section: "பகுதி",
};

// Hindi
const hi: ResultTexts = {
  locale: "भाषा",
  cancel: "रद्द करें",
  save: "सहेजें",
  untimed: "समय सीमा नहीं",
  correct: "सही",
  incorrect: "गलत",
  session: "इस बार",
  allQuestions: "सभी प्रश्न",
  question: "प्रश्न",
  correctAnswer: "सही उत्तर",
  unanswered: "उत्तर नहीं दिया",
  transcript: "सुनने का लिखित पाठ",
  noTranscript: "लिखित पाठ उपलब्ध नहीं है।",
  back: "वापस",
  section: "खंड",
};

// Bengali
const bn: ResultTexts = {
  locale: "ভাষা",
  cancel: "বাতিল",
  save: "সংরক্ষণ",
  untimed: "সময়সীমা নেই",
  correct: "সঠিক",
  incorrect: "ভুল",
  session: "এইবার",
  allQuestions: "সব প্রশ্ন",
  question: "প্রশ্ন",
  correctAnswer: "সঠিক উত্তর",
  unanswered: "উত্তর দেওয়া হয়নি",
  transcript: "শোনার লিখিত পাঠ",
  noTranscript: "লিখিত পাঠ নেই।",
  back: "পেছনে",
  section: "অংশ",
};

// Urdu
const ur: ResultTexts = {
  locale: "زبان",
  cancel: "منسوخ کریں",
  save: "محفوظ کریں",
  untimed: "وقت کی کوئی حد نہیں",
  correct: "درست",
  incorrect: "غلط",
  session: "اس بار",
  allQuestions: "تمام سوالات",
  question: "سوال",
  correctAnswer: "درست جواب",
  unanswered: "جواب نہیں دیا",
  transcript: "سننے کا تحریری متن",
  noTranscript: "تحریری متن دستیاب نہیں۔",
  back: "واپس",
  section: "حصہ",
};

export const EXAM_LANGUAGE_RESULT_TEXTS: Readonly<Record<string, ResultTexts>> = { ne, uz, si, ta, hi, bn, ur };
