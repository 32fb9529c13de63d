// The catalogue documents of the sample exams as small PDFs (written by
// pdf.mjs in a standard font, so their text is Latin script), and the
// listening workbook of the agriculture exams: a PDF whose track codes are
// real text, its audio manifest and the spoken tracks.
import { makePdf } from "./pdf.mjs";

// Catalogue documents of the sample exams: pack category -> [document id,
// file name under textbooks/]. Each file lies in one pack; the page asks for
// it under its area ("agri", "kaigo", ...), which searches the packs of the
// area's categories.
export const CATALOGUE_FILES = {
  crop: [
    ["agri-listening", "agri-listening-workbook.pdf"],
    ["crop-zh", "agri-crop-zh.pdf"],
    ["crop-ja", "agri-crop-ja.pdf"],
    ["agri-ja-zh", "agri-japanese-zh.pdf"],
    ["agri-ja-ja", "agri-japanese-ja.pdf"],
    ["safety-zh", "agri-safety-zh.pdf"],
    ["safety-ja", "agri-safety-ja.pdf"],
    ["crop-high-frequency", "zorvik-ssw1-agriculture-crop-glossary-v1.pdf"],
  ],
  "kaigo-skill": [
    ["kaigo-skill-zh", "kaigo-skill-zh.pdf"],
    ["kaigo-skill-ja", "kaigo-skill-ja.pdf"],
    ["kaigo-glossary-zh", "kaigo-glossary-zh.pdf"],
    ["kaigo-high-frequency", "zorvik-ssw1-caregiving-glossary-v1.pdf"],
  ],
  "kaigo-ja": [
    ["kaigo-ja-multi", "kaigo-ja-multi.pdf"],
    ["kaigo-ja-ja", "kaigo-ja-ja.pdf"],
  ],
  hotel: [
    ["hotel-ja", "hotel-ja.pdf"],
    ["hotel-en", "hotel-en.pdf"],
    ["hotel-glossary", "hotel-glossary.pdf"],
    ["hotel-high-frequency", "zorvik-ssw1-lodging-glossary-v1.1.pdf"],
  ],
  foodmfg: [
    ["foodmfg-ja", "食品饮料制造业特定技能一号学习教材__日语__790e4ba45c08d1dc.pdf"],
    ["foodmfg-zh", "食品饮料制造业特定技能一号学习教材__简体中文__e3e29b7c4fd7d8ec.pdf"],
    ["foodmfg-high-frequency", "zorvik-ssw1-food-manufacturing-glossary-v1.pdf"],
  ],
  building: [
    ["building-ja", "zorvik-ssw1-building-cleaning-textbook-ja.pdf"],
    ["building-zh", "zorvik-ssw1-building-cleaning-textbook-zh.pdf"],
    ["building-high-frequency", "zorvik-ssw1-building-cleaning-glossary-v1.pdf"],
  ],
  "jft-basic": [
    ["jft-irodori-starter-zh", "irodori-starter-zh.pdf"],
    ["jft-irodori-e1-zh", "irodori-elementary01-zh.pdf"],
    ["jft-irodori-e2-zh", "irodori-elementary02-zh.pdf"],
    ["jft-basic-vocab-zh", "JFT-Basic核心词汇手册__简体中文__f603ae4f665a904f.pdf"],
    ["jft-basic-grammar-zh", "JFT-Basic核心语法手册__简体中文__2434d4ee2aa4008a.pdf"],
  ],
};

const text = (x, y, size, t) => ({ x, y, size, text: t });

function header(title, pageNo) {
  return [text(48, 776, 18, title), text(480, 60, 10, `page ${pageNo}`)];
}

/** A plain sample document: a cover and a few pages of notes. */
function sampleDocument(id, file, pages = 16) {
  const out = [[
    text(48, 776, 22, "ZORVIK sample document"),
    text(48, 700, 14, `Catalogue entry: ${id}`),
    text(48, 676, 12, `File: ${file.replace(/[^\x20-\x7e]/g, "?")}`),
    text(48, 640, 12, "Practice content written for the ZORVIK sample packs."),
    text(48, 622, 12, "It stands in for the study text of this entry in the reader."),
  ]];
  for (let p = 2; p <= pages; p += 1) {
    out.push([...header(`Notes, part ${p - 1}`, p), text(48, 700, 12, "Read the question, then the explanation, then this page again.")]);
  }
  return makePdf(out);
}

// The caregiving study text: questions of the sample paper point at pages
// 5 to 44 of it, so it has 48 pages, each about one of the five groups.
const KAIGO_GROUPS = [
  ["Basics of care", ["Care supports the person's own independent life.", "Keep personal information inside the work.", "Report any change in condition at once."]],
  ["Body and mind", ["Older people feel thirst less and dry out easily.", "Sit deep in the chair, chin slightly down, to eat.", "Speak slowly and briefly to a person with dementia."]],
  ["Communication", ["Look at the person and nod while you listen.", "Face a person who hears poorly, so the lips can be seen.", "A closed question can be answered with yes or no."]],
  ["Daily living support", ["Undress from the healthy side, dress from the weak side.", "Check the bath water yourself, then let the person check.", "Bring the spoon up from below eye level."]],
  ["Practical skills", ["Lock both brakes before a transfer.", "Stand on the weak side when walking beside the person.", "Explain each step before you do it."]],
];
function kaigoText() {
  const pages = [[
    text(48, 776, 22, "Caregiving skills - study text (sample)"),
    text(48, 700, 12, "Our own short notes for the sample paper of the caregiving skills exam."),
    text(48, 682, 12, "Each page sums up one of the five groups of the paper."),
  ]];
  for (let p = 2; p <= 48; p += 1) {
    const [title, lines] = KAIGO_GROUPS[(p - 2) % KAIGO_GROUPS.length];
    pages.push([...header(title, p), ...lines.map((line, i) => text(48, 700 - 24 * i, 13, line))]);
  }
  return makePdf(pages);
}

// The listening workbook: [code, lesson, spoken Japanese (kana), romaji, English].
export const WORKBOOK_TRACKS = [
  ["01-01", 1, "おはようございます。きょうも よろしく おねがいします。", "Ohayou gozaimasu. Kyou mo yoroshiku onegaishimasu.", "Good morning. I look forward to working with you today."],
  ["01-02", 1, "きょうは トマトの しゅうかくを します。あかい ものだけ とって ください。", "Kyou wa tomato no shuukaku o shimasu. Akai mono dake totte kudasai.", "Today we harvest tomatoes. Pick only the red ones."],
  ["02-01", 2, "はさみは つかったら、かならず はこに もどして ください。", "Hasami wa tsukattara, kanarazu hako ni modoshite kudasai.", "After using the scissors, always put them back in the box."],
  ["02-02", 2, "トラクターの まわりには ちかづかないで ください。", "Torakutaa no mawari ni wa chikazukanaide kudasai.", "Do not go near the tractor."],
  ["03-01", 3, "ひるやすみは じゅうにじから いちじまでです。", "Hiruyasumi wa juuniji kara ichiji made desu.", "The lunch break is from twelve to one."],
  ["03-02", 3, "ふくろを じゅうにまい もってきて ください。", "Fukuro o juunimai motte kite kudasai.", "Please bring twelve bags."],
];
const LESSONS = {
  1: ["Greetings on the farm", "第1课 农场问候", "第1課 農場のあいさつ"],
  2: ["Tools and safety", "第2课 工具与安全", "第2課 道具と安全"],
  3: ["Time and numbers", "第3课 时间与数字", "第3課 時間と数"],
};

// Workbook tracks may be MP3 or AAC in an MP4 file; the last one is AAC.
const AAC_TRACKS = new Set(["03-02"]);
export const trackFile = (code) => `T${code}.${AAC_TRACKS.has(code) ? "m4a" : "mp3"}`;

function workbook() {
  const pages = [[
    text(48, 776, 22, "Farm Japanese - listening workbook (sample)"),
    text(48, 700, 12, "Press the round button beside a track number to hear it."),
    text(48, 682, 12, "Listen first, then read the words and say them aloud."),
  ]];
  for (const lesson of [1, 2, 3]) {
    const page = header(`Lesson ${lesson}: ${LESSONS[lesson][0]}`, lesson + 1);
    WORKBOOK_TRACKS.filter((t) => t[1] === lesson).forEach(([code, , , romaji, english], i) => {
      const y = 690 - 150 * i;
      page.push(text(72, y, 16, code), text(130, y, 13, romaji), text(130, y - 22, 12, english));
    });
    pages.push(page);
  }
  return makePdf(pages);
}

/** The workbook's audio manifest (single-book form). */
export function workbookManifest() {
  const tracks = {};
  for (const [code, lesson] of WORKBOOK_TRACKS) {
    const n = code.slice(3).replace(/^0/, "");
    tracks[code] = { file: trackFile(code), labelZh: `${LESSONS[lesson][1]} 第${n}段`, labelJa: `${LESSONS[lesson][2]} その${n}` };
  }
  return { tracks };
}

/** The PDFs of one pack's textbooks/ folder: [file name, bytes]. */
export function textbookFiles(categoryId) {
  return (CATALOGUE_FILES[categoryId] ?? []).map(([id, file]) => {
    if (id === "agri-listening") return [file, workbook()];
    if (id === "kaigo-skill-ja") return [file, kaigoText()];
    return [file, sampleDocument(id, file)];
  });
}
