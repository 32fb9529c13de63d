// Mongolian texts of the runner, the live exam's mode switch and hints, the
// pace counter and the feedback form; words follow the term list in
// dictionaries/mn.ts.
import type { ScreenTexts } from "./screenTexts";

const runner: ScreenTexts["runner"] = {
  clearMockRecord: "Туршилтын бүртгэлийг арилгах",
  closeOverview: "Хаах",
  confirmPickResetTitle: "Сонгосон асуултуудыг тэглэх үү?",
  confirmPickResetBody: "Сонгосон {count} асуулт хариулаагүй болно (дундаж хурд ба хадгалсан тэмдэг үлдэнэ). Буцаах боломжгүй.",
  digitsOnlyHint: "Зөвхөн тоо (0–9) оруулна уу.",
  directReturn: "Одоо гарах",
  exitResetMode: "Сонголтыг болих",
  helpExamReview1: "Асуултыг хадгалахын тулд доорх Хадгалах товчийг дарна уу (асуултын дугаарын буланд алтан нугалаа харагдана), эсвэл Бүх асуултыг нээж сэдэв, буруу, хадгалснаар шүүнэ үү.",
  helpExamReview2: "Туршилтыг дахин харах горимд аудиог хүссэн үедээ дахин тоглуулж, тайлбар ба сурах бичгийг уншиж, эсвэл туршилтын бүх бүртгэлийг арилгаж болно.",
  helpPracticeTip: "Энэ асуултыг хадгалахын тулд доорх Хадгалах товчийг дарна уу, эсвэл Бүх асуултыг нээж сэдвээр шилжих, буруу ба хадгалснаа шүүж болно.",
  menuShort: "Цэс",
  noWrongOrFavInSection: "Энэ сэдэвт буруу эсвэл хадгалсан асуулт хараахан алга.",
  onlyWrongOrFav: "Зөвхөн буруу ба хадгалсан",
  pickReset: "Сонгож тэглэх",
  questionOverviewBtn: "Бүх асуулт",
  resetPickedBtn: "Сонгосныг тэглэх",
  resetThisQuestion: "Асуултыг тэглэх",
  submitShort: "Илгээх",
  submittedTag: "Илгээсэн",
  switchSection: "Сэдэв",
  zoomImageBtn: "Зураг томруулах",
};

const chromeMode: ScreenTexts["chromeMode"] = {
  toggleLabel: "Туршилтын товчны хэл",
  strictLabel: "Албан ёсны англи (жинхэнэ шалгалт)",
  bilingualLabel: "Англи + монгол тусламж",
  midExamLockedNote: "Prometric туршилтын шалгалтын үеэр шалгалтын хэлийг солих боломжгүй. Удирдах товч ба баталгаажуулах цонх албан ёсны англи хэвээр байна.",
  preExamChromeNotice: "Туршилтын шалгалт Prometric-ийн хоёр давхар хэлний тохиргоог дагана: асуултын агуулга сонгосон шалгалтын хэлээр, удирдах товч ба баталгаажуулах цонх албан ёсны англиар байна (шалгалтын дундуур хэлийг солих боломжгүй).",
  exitExamHint: "Өөрөө гарвал энэ оролдлого оноогүй дуусч, энэ хувилбарыг орхисон гэж тэмдэглэнэ; санамсаргүй хаагдсан үед л үргэлжлүүлж болно.",
  discardInterruptedMock: "Хаях",
};

const hints: ScreenTexts["hints"] = {
  stageTransition: "Дараагийн шат: мэргэжлийн асуулт (онол 1 / дадлага 2). Зүүн талын хэсгийн явцын мөр мэргэжлийн 1–2 болж солигдоно.",
  listeningNoBack: "Энэ сонсголын хэсэгт өмнөх асуулт руу буцах болон тэмдэглэх боломжгүй.",
  singleSection: "Илгээхээс өмнө шалгалтын бүх хариултыг чөлөөтэй харж засаж болно. Дүн ба тайлбар илгээсний дараа харагдана.",
  plays: "Асуулт бүрт аудиог {n} хүртэл удаа тоглуулж болно. Дууссан хэсэг рүү буцах боломжгүй. Дүн ба тайлбар илгээсний дараа харагдана.",
};

const pace: ScreenTexts["pace"] = {
  idleTitle: "Та байна уу?",
  idleActivePrompt: "30-аас дээш секунд үйлдэл алга. Бодож байгаа бол 5 секундын дотор Би байна товчийг дарна уу.",
  imHereBtn: "Би байна",
  idleExpiredBody: "5 секундээс дээш хариу алга — энэ асуултын цаг 5 секундэд зогссон. 6 дахь секундээс үргэлжлүүлэхийн тулд Би байна товчийг дарна уу.",
  secPerQuestion: "{n} сек / асуулт",
};

const feedback: ScreenTexts["feedback"] = {
  feedbackBtn: "Санал хүсэлт",
  feedbackTitle: "Санал хүсэлт илгээх",
  feedbackSubtitle: "Буруу хариулт, орчуулгын алдаа олсон эсвэл аппын талаар санаа байна уу? Бидэнд хэлээрэй.",
  closeLabel: "Хаах",
  nameLabel: "Таны нэр",
  namePlaceholder: "Бид таныг юу гэж дуудах вэ?",
  emailLabel: "Таны и-мэйл",
  emailPlaceholder: "Хариу авах и-мэйл",
  topicLabel: "Сэдэв",
  topics: { question: "Асуулт эсвэл сурах бичиг", other: "Бусад санал" },
  msgLabel: "Зурвас",
  msgPlaceholder: "Асуултын дугаар, алдааны дэлгэрэнгүй эсвэл саналаа бичнэ үү...",
  attachLabel: "Хавсралт (заавал биш · зураг / PDF, 3 хүртэл)",
  pickFiles: "Зураг эсвэл файл хавсаргах",
  removeFile: "Хасах",
  submitBtn: "Санал илгээх",
  sendingBtn: "Илгээж байна…",
  errInvalidName: "Нэрээ оруулна уу (80 тэмдэгт хүртэл).",
  errInvalidEmail: "Хариу авах зөв и-мэйл хаяг оруулна уу.",
  errInvalidMsg: "Зурвасаа оруулна уу (3000 тэмдэгт хүртэл).",
  errNetwork: "Одоо илгээж чадсангүй. Холболтоо шалгаад дахин оролдоно уу.",
  errMaxFiles: "3 хүртэл файл хавсаргаж болно.",
  errUnsupportedFile: "Энэ төрлийн файлыг дэмжихгүй. Зураг, PDF, TXT эсвэл Word баримт сонгоно уу.",
  errTooLarge: "Файл хэт том байна — хавсралт бүр 700 KB-аас бага байх ёстой.",
  errRate: "Саяхан хэт олон удаа илгээсэн байна. Хэдэн минут хүлээнэ үү.",
  okTitle: "Санал илгээгдлээ",
  okDesc: "Хүлээж авлаа! 3 хоногийн дотор таны и-мэйлээр хариулна.",
  okDone: "Болсон",
};

const screens: ScreenTexts = { runner, chromeMode, hints, pace, feedback };

export default screens;
