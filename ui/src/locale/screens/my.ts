// Burmese texts of the runner, the live exam's mode switch and hints, the pace
// counter and the feedback form; words follow the term list in dictionaries/my.ts.
import type { PaceTexts } from "../../clock/paceTexts";
import type { FeedbackTexts } from "../../feedback/feedbackTexts";
import type { ChromeModeTexts, HintTexts, RunnerTexts } from "../../runner/runnerText";

const runner: RunnerTexts = {
  clearMockRecord: "စမ်းသပ်စာမေးပွဲ မှတ်တမ်း ဖျက်မည်",
  closeOverview: "ပိတ်မည်",
  confirmPickResetTitle: "ရွေးထားသော မေးခွန်းများကို ပြန်သတ်မှတ်မလား။",
  confirmPickResetBody: "ရွေးထားသော မေးခွန်း {count} ပုဒ်ကို မဖြေရသေးသို့ ပြန်ထားပါမည် (ပျမ်းမျှအမြန်နှုန်းနှင့် သိမ်းထားမှု ကျန်မည်)။ ပြန်ယူ၍ မရပါ။",
  digitsOnlyHint: "ဂဏန်း (0–9) သာ ရိုက်ထည့်နိုင်ပါသည်။",
  directReturn: "ယခု ထွက်မည်",
  exitResetMode: "ရွေးချယ်မှု ရပ်မည်",
  helpExamReview1: "မေးခွန်းကို သိမ်းရန် အောက်ရှိ သိမ်းထားမည်ကို နှိပ်ပါ (မေးခွန်းနံပါတ်တွင် ရွှေရောင်ထောင့်ခေါက် ပြမည်)၊ သို့မဟုတ် မေးခွန်းအားလုံးကို ဖွင့်ပြီး ခေါင်းစဉ်၊ မှားသည်၊ သိမ်းထားသည်အလိုက် စစ်ထုတ်ပါ။",
  helpExamReview2: "စမ်းသပ်စာမေးပွဲ ပြန်ကြည့်မုဒ်တွင် အသံကို အချိန်မရွေး ပြန်ဖွင့်နိုင်၊ ရှင်းလင်းချက်နှင့် ဖတ်စာအုပ်ကို ဖတ်နိုင်၊ သို့မဟုတ် စမ်းသပ်စာမေးပွဲ မှတ်တမ်းတစ်ခုလုံးကို ဖျက်နိုင်ပါသည်။",
  helpPracticeTip: "ဤမေးခွန်းကို သိမ်းရန် အောက်ရှိ သိမ်းထားမည်ကို နှိပ်ပါ၊ သို့မဟုတ် မေးခွန်းအားလုံးကို ဖွင့်ပြီး ခေါင်းစဉ်အလိုက် သွားနိုင် သို့မဟုတ် မှားသည်နှင့် သိမ်းထားသည်ကို စစ်ထုတ်နိုင်ပါသည်။",
  menuShort: "မီနူး",
  noWrongOrFavInSection: "ဤခေါင်းစဉ်တွင် မှားသည့် သို့မဟုတ် သိမ်းထားသည့် မေးခွန်း မရှိသေးပါ။",
  onlyWrongOrFav: "မှားသည်နှင့် သိမ်းထားသည်သာ",
  pickReset: "ရွေးပြီး ပြန်သတ်မှတ်",
  questionOverviewBtn: "မေးခွန်းအားလုံး",
  resetPickedBtn: "ရွေးထားသည်ကို ပြန်သတ်မှတ်",
  resetThisQuestion: "ဤမေးခွန်း ပြန်သတ်မှတ်",
  submitShort: "တင်သွင်းမည်",
  submittedTag: "တင်သွင်းပြီး",
  switchSection: "ခေါင်းစဉ်",
  zoomImageBtn: "ပုံချဲ့မည်",
};

const chromeMode: ChromeModeTexts = {
  toggleLabel: "စမ်းသပ်စာမေးပွဲ ခလုတ်ဘာသာစကား",
  strictLabel: "တရားဝင် အင်္ဂလိပ် (စာမေးပွဲအစစ်ပုံစံ)",
  bilingualLabel: "အင်္ဂလိပ် + မြန်မာ အကူ",
  midExamLockedNote: "Prometric စမ်းသပ်စာမေးပွဲ ဖြေနေစဉ် စာမေးပွဲဘာသာစကားကို ပြောင်း၍မရပါ။ ခလုတ်များနှင့် အတည်ပြုဝင်းဒိုးများသည် တရားဝင် အင်္ဂလိပ်အတိုင်း ရှိနေပါမည်။",
  exitExamHint: "ကိုယ်တိုင် ထွက်ပါက ဤအကြိမ်ကို ရမှတ်မရှိဘဲ ရပ်ပြီး ဤအစုံကို စွန့်လွှတ်ခဲ့ဟု မှတ်ပါမည်။ မရည်ရွယ်ဘဲ ပိတ်သွားမှသာ ဆက်ဖြေနိုင်ပါသည်။",
  discardInterruptedMock: "စွန့်ပစ်မည်",
};

const hints: HintTexts = {
  stageTransition: "နောက်အဆင့်: ကဏ္ဍဆိုင်ရာ မေးခွန်း (သီအိုရီ 1 / လက်တွေ့ 2)။ ဘယ်ဘက်ရှိ အပိုင်းတိုးတက်မှုဘားသည် ကဏ္ဍဆိုင်ရာ 1–2 သို့ ပြောင်းပါမည်။",
  listeningNoBack: "ဤနားထောင်ခြင်းအပိုင်းတွင် ယခင်မေးခွန်းသို့ ပြန်သွားခြင်းနှင့် အမှတ်အသားပြုခြင်း မရပါ။",
  singleSection: "မတင်သွင်းမီ စာမေးပွဲတစ်ခုလုံးရှိ အဖြေများကို လွတ်လပ်စွာ ပြန်ကြည့်ပြီး ပြင်နိုင်ပါသည်။ ရလဒ်နှင့် ရှင်းလင်းချက်များကို တင်သွင်းပြီးမှ ပြပါမည်။",
  plays: "မေးခွန်းတစ်ပုဒ်လျှင် အသံကို {n} ကြိမ်အထိ ဖွင့်နိုင်ပါသည်။ ပြီးဆုံးသည့်အပိုင်းသို့ ပြန်မသွားနိုင်ပါ။ ရလဒ်နှင့် ရှင်းလင်းချက်များကို တင်သွင်းပြီးမှ ပြပါမည်။",
};

const pace: PaceTexts = {
  idleTitle: "ရှိနေသေးလား။",
  idleActivePrompt: "စက္ကန့် 30 ကျော် ဘာမှမလုပ်ပါ။ စဉ်းစားနေဆဲဆိုလျှင် စက္ကန့် 5 အတွင်း ရှိပါတယ် ကို နှိပ်ပါ။",
  imHereBtn: "ရှိပါတယ်",
  idleExpiredBody: "စက္ကန့် 5 ကျော် တုံ့ပြန်မှု မရှိပါ — ဤမေးခွန်း၏ အချိန်ကို 5 စက္ကန့်တွင် ရပ်ထားပါသည်။ စက္ကန့် 6 မှ ဆက်တိုင်းရန် ရှိပါတယ် ကို နှိပ်ပါ။",
  secPerQuestion: "{n} စက္ကန့် / ပုဒ်",
};

const feedback: FeedbackTexts = {
  feedbackBtn: "အကြံပြုချက်",
  feedbackTitle: "အကြံပြုချက် ပို့မည်",
  feedbackSubtitle: "အဖြေမှား၊ ဘာသာပြန်ပြဿနာ တွေ့ပါသလား၊ သို့မဟုတ် အက်ပ်အတွက် အကြံရှိပါသလား။ ပြောပြပါ။",
  closeLabel: "ပိတ်မည်",
  nameLabel: "သင့်အမည်",
  namePlaceholder: "သင့်ကို ဘယ်လိုခေါ်ရမလဲ",
  emailLabel: "သင့်အီးမေးလ်",
  emailPlaceholder: "အကြောင်းပြန်ရန် အီးမေးလ်",
  topicLabel: "အကြောင်းအရာ",
  topics: { question: "မေးခွန်း သို့မဟုတ် ဖတ်စာအုပ်", other: "အခြား" },
  msgLabel: "စာ",
  msgPlaceholder: "မေးခွန်းနံပါတ်၊ ပြဿနာ အသေးစိတ် သို့မဟုတ် အကြံပြုချက်ကို ရေးပါ...",
  attachLabel: "ပူးတွဲဖိုင် (မဖြစ်မနေ မဟုတ် · ပုံ / PDF၊ 3 ခုအထိ)",
  pickFiles: "ပုံ သို့မဟုတ် ဖိုင် ပူးတွဲမည်",
  removeFile: "ဖယ်မည်",
  submitBtn: "အကြံပြုချက် ပို့မည်",
  sendingBtn: "ပို့နေသည်…",
  errInvalidName: "သင့်အမည်ကို ထည့်ပါ (စာလုံး 80 အထိ)။",
  errInvalidEmail: "အကြောင်းပြန်ရန် မှန်ကန်သော အီးမေးလ်ကို ထည့်ပါ။",
  errInvalidMsg: "စာကို ထည့်ပါ (စာလုံး 3000 အထိ)။",
  errNetwork: "ယခု ပို့၍ မရပါ။ ချိတ်ဆက်မှုကို စစ်ပြီး ထပ်စမ်းပါ။",
  errMaxFiles: "ဖိုင် 3 ခုအထိသာ ပူးတွဲနိုင်ပါသည်။",
  errUnsupportedFile: "ဤဖိုင်အမျိုးအစားကို မသုံးနိုင်ပါ။ ပုံ၊ PDF၊ TXT သို့မဟုတ် Word စာရွက်စာတမ်းကို ရွေးပါ။",
  errTooLarge: "ဖိုင် ကြီးလွန်းပါသည် — ဖိုင်တစ်ခုလျှင် 700 KB အောက် ဖြစ်ရပါမည်။",
  errRate: "ခုနက ပို့တာ များလွန်းပါသည်။ မိနစ်အနည်းငယ် စောင့်ပါ။",
  okTitle: "အကြံပြုချက် ပို့ပြီးပါပြီ",
  okDesc: "လက်ခံရရှိပါပြီ။ 3 ရက်အတွင်း သင့်အီးမေးလ်သို့ အကြောင်းပြန်ပါမည်။",
  okDone: "ပြီးပါပြီ",
};

const screens: { runner: RunnerTexts; chromeMode: ChromeModeTexts; hints: HintTexts; pace: PaceTexts; feedback: FeedbackTexts } = {
  runner,
  chromeMode,
  hints,
  pace,
  feedback,
};

export default screens;
