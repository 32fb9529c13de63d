// Khmer texts of the runner, the live exam's mode switch and hints, the pace
// counter and the feedback form; words follow the term list in dictionaries/km.ts.
import type { ScreenTexts } from "./screenTexts";

const runner: ScreenTexts["runner"] = {
  clearMockRecord: "លុបកំណត់ត្រាប្រឡងសាកល្បង",
  closeOverview: "បិទ",
  confirmPickResetTitle: "កំណត់សំណួរដែលបានជ្រើសឡើងវិញ?",
  confirmPickResetBody: "សំណួរ {count} ដែលបានជ្រើស នឹងត្រឡប់ទៅមិនទាន់ឆ្លើយវិញ (ល្បឿនមធ្យម និងការរក្សាទុកនៅដដែល)។ មិនអាចត្រឡប់វិញបានទេ។",
  digitsOnlyHint: "បញ្ចូលបានតែលេខ (0–9) ប៉ុណ្ណោះ។",
  directReturn: "ចាកចេញឥឡូវ",
  exitResetMode: "បោះបង់ការជ្រើស",
  helpExamReview1: "ចុចរក្សាទុកនៅខាងក្រោម ដើម្បីរក្សាទុកសំណួរ (បង្ហាញជាជ្រុងបត់ពណ៌មាសលើលេខសំណួរ) ឬបើកសំណួរទាំងអស់ ដើម្បីច្រោះតាមប្រធានបទ សំណួរខុស ឬបានរក្សាទុក។",
  helpExamReview2: "ក្នុងរបៀបពិនិត្យប្រឡងសាកល្បង អ្នកអាចចាក់សំឡេងឡើងវិញពេលណាក៏បាន អានការពន្យល់ និងសៀវភៅសិក្សា ឬលុបកំណត់ត្រាប្រឡងសាកល្បងទាំងមូល។",
  helpPracticeTip: "ចុចរក្សាទុកនៅខាងក្រោម ដើម្បីរក្សាទុកសំណួរនេះ ឬបើកសំណួរទាំងអស់ ដើម្បីលោតតាមប្រធានបទ ឬច្រោះសំណួរខុស និងបានរក្សាទុក។",
  menuShort: "ម៉ឺនុយ",
  noWrongOrFavInSection: "ប្រធានបទនេះមិនទាន់មានសំណួរខុស ឬបានរក្សាទុកទេ។",
  onlyWrongOrFav: "តែខុស និងបានរក្សាទុក",
  pickReset: "ជ្រើសដើម្បីកំណត់ឡើងវិញ",
  questionOverviewBtn: "សំណួរទាំងអស់",
  resetPickedBtn: "កំណត់ដែលបានជ្រើសឡើងវិញ",
  resetThisQuestion: "កំណត់សំណួរនេះឡើងវិញ",
  submitShort: "ដាក់ស្នើ",
  submittedTag: "បានដាក់ស្នើ",
  switchSection: "ប្រធានបទ",
  zoomImageBtn: "ពង្រីករូបភាព",
};

const chromeMode: ScreenTexts["chromeMode"] = {
  toggleLabel: "ភាសាប៊ូតុងប្រឡងសាកល្បង",
  strictLabel: "អង់គ្លេសផ្លូវការ (ដូចប្រឡងពិត)",
  bilingualLabel: "អង់គ្លេស + ជំនួយភាសាខ្មែរ",
  midExamLockedNote: "មិនអាចប្ដូរភាសាប្រឡងក្នុងពេលប្រឡងសាកល្បង Prometric បានទេ។ ប៊ូតុង និងផ្ទាំងបញ្ជាក់នៅជាភាសាអង់គ្លេសផ្លូវការ។",
  preExamChromeNotice: "ការប្រឡងសាកល្បងប្រើរបៀបភាសាពីរជាន់របស់ Prometric៖ ខ្លឹមសារសំណួរប្រើភាសាប្រឡងដែលបានជ្រើស ចំណែកប៊ូតុង និងផ្ទាំងបញ្ជាក់ប្រើភាសាអង់គ្លេសផ្លូវការ (មិនអាចប្ដូរភាសាក្នុងពេលប្រឡងបានទេ)។",
  exitExamHint: "ការចាកចេញដោយចេតនា បញ្ចប់លើកនេះដោយគ្មានពិន្ទុ ហើយកត់ឈុតនេះថាបានបោះបង់។ អាចបន្តបានតែពេលបិទដោយមិនបានរំពឹងទុកប៉ុណ្ណោះ។",
  discardInterruptedMock: "បោះបង់",
};

const hints: ScreenTexts["hints"] = {
  stageTransition: "ដំណាក់កាលបន្ទាប់៖ សំណួរជំនាញ (ទ្រឹស្ដី 1 / អនុវត្ត 2)។ របារវឌ្ឍនភាពខាងឆ្វេងនឹងប្ដូរទៅផ្នែកជំនាញ 1–2។",
  listeningNoBack: "ក្នុងផ្នែកស្ដាប់នេះ មិនអាចត្រឡប់ទៅសំណួរមុន ឬដាក់សញ្ញាបានទេ។",
  singleSection: "មុនដាក់ស្នើ អ្នកអាចពិនិត្យ និងកែចម្លើយបានដោយសេរីទូទាំងការប្រឡង។ លទ្ធផល និងការពន្យល់បង្ហាញបន្ទាប់ពីដាក់ស្នើ។",
  plays: "អាចចាក់សំឡេងបានរហូតដល់ {n} ដងក្នុងមួយសំណួរ។ មិនអាចត្រឡប់ទៅផ្នែកដែលបានបញ្ចប់ទេ។ លទ្ធផល និងការពន្យល់បង្ហាញបន្ទាប់ពីដាក់ស្នើ។",
};

const pace: ScreenTexts["pace"] = {
  idleTitle: "នៅទីនេះទេ?",
  idleActivePrompt: "គ្មានសកម្មភាពលើស 30 វិនាទី។ បើអ្នកនៅគិត សូមចុច ខ្ញុំនៅទីនេះ ក្នុងរយៈពេល 5 វិនាទី។",
  imHereBtn: "ខ្ញុំនៅទីនេះ",
  idleExpiredBody: "គ្មានសកម្មភាពលើស 5 វិនាទី — នាឡិកានៃសំណួរនេះបានផ្អាកនៅ 5 វិនាទី។ ចុច ខ្ញុំនៅទីនេះ ដើម្បីបន្តពីវិនាទីទី 6។",
  secPerQuestion: "{n} វិនាទី / សំណួរ",
};

const feedback: ScreenTexts["feedback"] = {
  feedbackBtn: "មតិយោបល់",
  feedbackTitle: "ផ្ញើមតិយោបល់",
  feedbackSubtitle: "រកឃើញចម្លើយខុស បញ្ហាការបកប្រែ ឬមានគំនិតសម្រាប់កម្មវិធី? សូមប្រាប់យើង។",
  closeLabel: "បិទ",
  nameLabel: "ឈ្មោះរបស់អ្នក",
  namePlaceholder: "តើយើងគួរហៅអ្នកយ៉ាងដូចម្ដេច?",
  emailLabel: "អ៊ីមែលរបស់អ្នក",
  emailPlaceholder: "អ៊ីមែលសម្រាប់ឆ្លើយតប",
  topicLabel: "ប្រធានបទ",
  topics: { question: "សំណួរ ឬសៀវភៅសិក្សា", other: "មតិផ្សេងទៀត" },
  msgLabel: "សារ",
  msgPlaceholder: "សរសេរលេខសំណួរ ព័ត៌មានលម្អិតនៃបញ្ហា ឬសំណូមពរ...",
  attachLabel: "ឯកសារភ្ជាប់ (មិនបង្ខំ · រូបភាព / PDF រហូតដល់ 3)",
  pickFiles: "ភ្ជាប់រូបភាព ឬឯកសារ",
  removeFile: "ដកចេញ",
  submitBtn: "ផ្ញើមតិយោបល់",
  sendingBtn: "កំពុងផ្ញើ…",
  errInvalidName: "សូមបញ្ចូលឈ្មោះរបស់អ្នក (រហូតដល់ 80 តួអក្សរ)។",
  errInvalidEmail: "សូមបញ្ចូលអ៊ីមែលត្រឹមត្រូវសម្រាប់ការឆ្លើយតប។",
  errInvalidMsg: "សូមបញ្ចូលសាររបស់អ្នក (រហូតដល់ 3000 តួអក្សរ)។",
  errNetwork: "មិនអាចផ្ញើបានឥឡូវនេះទេ។ សូមពិនិត្យការតភ្ជាប់ ហើយព្យាយាមម្ដងទៀត។",
  errMaxFiles: "អ្នកអាចភ្ជាប់ឯកសារបានរហូតដល់ 3។",
  errUnsupportedFile: "មិនគាំទ្រប្រភេទឯកសារនេះទេ។ ជ្រើសរូបភាព PDF TXT ឬឯកសារ Word។",
  errTooLarge: "ឯកសារធំពេក — ឯកសារនីមួយៗត្រូវតិចជាង 700 KB។",
  errRate: "បានផ្ញើច្រើនពេកក្នុងពេលខ្លី។ សូមរង់ចាំប៉ុន្មាននាទី។",
  okTitle: "បានផ្ញើមតិយោបល់",
  okDesc: "បានទទួលហើយ! យើងនឹងឆ្លើយតបតាមអ៊ីមែលរបស់អ្នកក្នុងរយៈពេល 3 ថ្ងៃ។",
  okDone: "រួចរាល់",
};

const screens: ScreenTexts = { runner, chromeMode, hints, pace, feedback };

export default screens;
