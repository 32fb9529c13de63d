// 耕種農業 (crop): the agriculture layout with its two listening sections,
// typed clock-time and number answers, pictures, a sample paper and a
// candidate paper that the loader must drop.
import { choice, typed, audio } from "../lib.mjs";

const topicRoot = { zh: ["农业", "耕种农业"], ja: ["農業", "耕種農業"] };
const SOIL = ["土壤与肥料", "土づくりと肥料"];
const PEST = ["病虫害防治", "病害虫と農薬"];
const MACHINE = ["农机安全", "農業機械の安全"];
const GROW = ["栽培管理", "栽培管理"];
const LISTEN = ["听力", "聴解"];

const L_NUM = { key: "derived_exam_part", value: "listening_numeric" };
const L_CHO = { key: "derived_exam_part", value: "listening_choice" };
const THEORY = { key: "derived_exam_part", value: "theory" };
const PRACT = { key: "derived_exam_part", value: "practical" };

const q = {};

q.start = typed({
  id: "zv-crop-q001", part: L_NUM, topicRoot, topic: LISTEN, time: true,
  ja: "音声を聞いて、作業が始まる時刻を4けたの数字で書いてください。（例：9時15分→0915）",
  zh: "听录音，用4位数字写出作业开始的时间。（例：9点15分→0915）",
  en: "Listen and write the time the work starts as four digits (e.g. 9:15 → 0915).",
  audio: audio("media/crop-listen-start.wav",
    "明日の作業は朝八時半から始めます。遅れないように来てください。",
    "明天的作业从早上八点半开始。请不要迟到。",
    "Tomorrow's work starts at half past eight in the morning. Please don't be late.",
    [["1", 0, 1.2, "明日の作業は朝八時半から始めます。"], ["2", 1.2, 2.2, "遅れないように来てください。"]]),
  answer: "0830", accepted: ["0830"],
  refs: [{ material_id: "zv-agri-listening", title: "農業日本語音声教材", language: "ja", pdf_file_name: "agri-listening-workbook.pdf", pdf_page: 4, printed_page: 3, section_title: "Lesson 3" }],
  why: { zh: "录音说“朝八時半”，即8点30分，写作0830。", ja: "「朝八時半」は8時30分なので、0830と書きます。", en: "\"Half past eight\" is 8:30, written 0830." },
  wrong: { "830": { zh: "830 缺少开头的0，请按4位数字填写。", ja: "4けたで書くので、先頭に0をつけます。" } },
});

q.bags = typed({
  id: "zv-crop-q002", part: L_NUM, topicRoot, topic: LISTEN,
  ja: "音声を聞いて、運ぶ肥料の袋の数を数字で書いてください。",
  zh: "听录音，用数字写出要搬运的肥料袋数。",
  audio: audio("media/crop-listen-bags.wav",
    "倉庫から肥料を十二袋運んでください。畑の入り口に置いてください。",
    "请从仓库搬十二袋肥料，放在田地入口。"),
  answer: "12",
  refs: [{ material_id: "zv-agri-listening", title: "農業日本語音声教材", language: "ja", pdf_file_name: "agri-listening-workbook.pdf", pdf_page: 4, printed_page: 3, section_title: "Lesson 3" }],
  why: { zh: "录音说“十二袋”。", ja: "音声で「十二袋」と言っています。" },
});

q.water = typed({
  id: "zv-crop-q003", part: L_NUM, topicRoot, topic: LISTEN,
  ja: "水やりは一回に何分間しますか。数字で書いてください。",
  zh: "每次浇水多少分钟？请用数字填写。",
  audio: "ハウスの水やりは、一回に十五分間してください。終わったら、必ず水を止めてください。",
  answer: "15",
  why: { zh: "录音说“一回に十五分間”。", ja: "「一回に十五分間」と言っています。" },
});

q.rest = typed({
  id: "zv-crop-q004", part: L_NUM, topicRoot, topic: LISTEN, time: true,
  ja: "午後の休憩が終わる時刻を4けたの数字で書いてください。",
  zh: "请用4位数字写出下午休息结束的时间。",
  audio: "午後の休憩は二時から二時二十分までです。二時二十分になったら、畑に戻ってください。",
  answer: "1420", accepted: ["1420"],
  why: { zh: "休息到两点二十分，即14点20分，写作1420。", ja: "休憩は二時二十分までなので、1420です。" },
});

q.tractor = choice({
  id: "zv-crop-q005", part: L_CHO, topicRoot, topic: MACHINE,
  ja: "音声を聞いて、トラクターを動かす前にすることを選んでください。",
  zh: "听录音，选择开动拖拉机之前要做的事。",
  en: "Listen and choose what to do before moving the tractor.",
  audio: audio("media/crop-listen-tractor.wav",
    "トラクターを動かす前に、まず周りに人がいないか確認してください。",
    "开动拖拉机之前，请先确认周围有没有人。",
    "Before moving the tractor, first check that nobody is around it."),
  options: [
    ["周りに人がいないか確認する", "确认周围有没有人", "Check that nobody is around"],
    ["エンジンを全開にする", "把发动机开到最大", "Run the engine at full power"],
    ["荷台に人を乗せる", "让人坐在车斗上", "Let people ride on the bed"],
    ["ライトを消す", "关掉车灯", "Turn off the lights"],
  ],
  correct: 0,
  why: { zh: "录音要求开动前先确认周围有没有人。", ja: "動かす前に周りの安全を確認します。", en: "The instruction is to check the surroundings first." },
});

q.rain = choice({
  id: "zv-crop-q006", part: L_CHO, topicRoot, topic: GROW,
  ja: "午後は何をしますか。",
  zh: "下午做什么？",
  audio: "今日は雨が降るので、収穫は午前中に終わらせます。午後は倉庫で袋詰めをします。",
  options: [
    ["畑で収穫をする", "在田里收获"],
    ["倉庫で袋詰めをする", "在仓库装袋"],
    ["種をまく", "播种"],
    ["休みになる", "休息"],
  ],
  correct: 1,
  why: { zh: "因为下雨，下午在仓库装袋。", ja: "雨なので、午後は倉庫で袋詰めをします。" },
});

q.scissors = choice({
  id: "zv-crop-q007", part: L_CHO, topicRoot, topic: PEST,
  ja: "ハサミを使ったあと、何をしますか。",
  zh: "用完剪刀后要做什么？",
  audio: audio("media/crop-listen-scissors.wav",
    "このハサミは使ったあと、必ず消毒してから棚に戻してください。",
    "这把剪刀用完后，一定要消毒后再放回架子上。"),
  options: [
    ["水に入れておく", "泡在水里"],
    ["畑に置いておく", "放在田里"],
    ["消毒してから棚に戻す", "消毒后放回架子"],
    ["すぐに捨てる", "马上扔掉"],
  ],
  correct: 2,
  why: { zh: "剪刀用后要消毒，防止病害传播。", ja: "病気が広がらないように、消毒してから戻します。" },
});

q.lime = choice({
  id: "zv-crop-q008", part: THEORY, topicRoot, topic: SOIL,
  ja: "土の酸性を弱めるために畑にまくものはどれですか。",
  zh: "为了减弱土壤酸性，要往田里撒什么？",
  en: "What is spread on a field to make acidic soil less acidic?",
  options: [
    ["石灰", "石灰", "Lime"],
    ["砂糖", "砂糖", "Sugar"],
    ["食塩", "食盐", "Table salt"],
    ["灯油", "煤油", "Kerosene"],
  ],
  correct: 0,
  why: { zh: "石灰是碱性的，可以中和酸性土壤。", ja: "石灰はアルカリ性なので、酸性の土を中和します。", en: "Lime is alkaline and neutralises acidic soil." },
  wrong: {
    1: { zh: "砂糖不能调节土壤酸碱度。", ja: "砂糖で酸性は弱まりません。" },
    2: { zh: "食盐会造成盐害。", ja: "食塩は塩害の原因になります。" },
    3: { zh: "煤油会污染土壤。", ja: "灯油は土を汚します。" },
  },
  vocab: [["石灰", "せっかい", "石灰", "lime"], ["酸性", "さんせい", "酸性", "acidity"]],
  refs: [{ material_id: "zv-crop-text", title: "耕種農業 学習テキスト（サンプル）", language: "ja", pdf_file_name: "agri-crop-ja.pdf", pdf_page: 12, printed_page: 10, section_title: "土づくり", evidence: "酸性の土には石灰をまいて調整する。" }],
});

q.rotation = choice({
  id: "zv-crop-q009", part: THEORY, topicRoot, topic: GROW,
  ja: "同じ畑で同じ作物を続けて作ると起こりやすい問題はどれですか。",
  zh: "在同一块田连续种植同一种作物，容易发生什么问题？",
  options: [
    ["冷害", "冷害"],
    ["連作障害", "连作障碍"],
    ["日焼け", "晒伤"],
    ["干ばつ", "干旱"],
  ],
  correct: 1,
  why: { zh: "连续种同一作物，土壤养分失衡、病虫害增多，称为连作障碍。", ja: "同じ作物を続けると、土の栄養のかたよりや病気が増えます。これを連作障害といいます。" },
  vocab: [["連作障害", "れんさくしょうがい", "连作障碍"]],
});

q.label = choice({
  id: "zv-crop-q010", part: THEORY, topicRoot, topic: PEST,
  ja: "農薬を使う前に必ず確認することはどれですか。",
  zh: "使用农药前必须确认的是什么？",
  options: [
    ["農薬の色", "农药的颜色"],
    ["容器の大きさ", "容器的大小"],
    ["ラベルに書かれた使用量と使用時期", "标签上写的用量和使用时期"],
    ["買った店の名前", "购买商店的名字"],
  ],
  correct: 2,
  why: { zh: "农药必须按标签规定的用量和时期使用。", ja: "農薬はラベルに書かれた量と時期を守って使います。" },
  vocab: [["農薬", "のうやく", "农药"], ["使用量", "しようりょう", "用量"]],
});

q.seedling = choice({
  id: "zv-crop-q011", part: THEORY, topicRoot, topic: GROW,
  ja: "苗を植えたあと、すぐにすることとして正しいものはどれですか。",
  zh: "栽下秧苗后，马上要做的正确的事是什么？",
  options: [
    ["肥料を大量にまく", "大量施肥"],
    ["葉を全部切る", "把叶子全部剪掉"],
    ["土を固く踏む", "把土踩硬"],
    ["たっぷり水をやる", "充分浇水"],
  ],
  correct: 3,
  why: { zh: "栽苗后充分浇水，让根和土紧密接触。", ja: "植えたあとはたっぷり水をやり、根と土をなじませます。" },
});

q.can = choice({
  id: "zv-crop-q012", part: PRACT, topicRoot, topic: GROW,
  ja: "図の道具の名前はどれですか。",
  zh: "图中的工具叫什么？",
  images: ["media/crop-watering-can.svg"],
  options: [
    ["くわ", "锄头"],
    ["かま", "镰刀"],
    ["じょうろ", "洒水壶"],
    ["スコップ", "铁锹"],
  ],
  correct: 2,
  why: { zh: "图中是洒水壶（じょうろ），用来浇水。", ja: "図は水をやる「じょうろ」です。" },
});

q.sign = choice({
  id: "zv-crop-q013", part: PRACT, topicRoot, topic: MACHINE,
  ja: "図の標識は何を示していますか。",
  zh: "图中的标志表示什么？",
  images: ["media/sign-no-entry.svg"],
  options: [
    ["立ち入り禁止", "禁止入内"],
    ["駐車場", "停车场"],
    ["休憩所", "休息处"],
    ["出口", "出口"],
  ],
  correct: 0,
  why: { zh: "红圈斜线加人形表示禁止入内。", ja: "赤い丸と斜めの線は「してはいけない」ことを表します。" },
});

q.gear = choice({
  id: "zv-crop-q014", part: PRACT, topicRoot, topic: PEST,
  ja: "農薬をまくときに身につけるものとして正しいものはどれですか。",
  zh: "喷洒农药时应穿戴的正确物品是哪一个？",
  options: [
    ["サンダル", "凉鞋", "", ["media/gear-sandals.svg"]],
    ["マスクとゴーグル", "口罩和护目镜", "", ["media/gear-mask.svg"]],
    ["半袖シャツ", "短袖衬衫", "", ["media/gear-tshirt.svg"]],
    ["麦わら帽子だけ", "只戴草帽", "", ["media/gear-hat.svg"]],
  ],
  correct: 1,
  why: { zh: "喷洒农药时要戴口罩和护目镜，防止吸入或溅入眼睛。", ja: "農薬を吸ったり目に入ったりしないよう、マスクとゴーグルをつけます。" },
});

// Practice-only questions.
const p = {};
p.compost = choice({
  id: "zv-crop-p001", topicRoot, topic: SOIL,
  ja: "畑に堆肥を入れる主な目的はどれですか。",
  zh: "往田里施堆肥的主要目的是什么？",
  options: [
    ["土を固くする", "使土壤变硬"],
    ["雑草を増やす", "增加杂草"],
    ["土をやわらかくし、水もちと通気をよくする", "使土壤松软，改善保水和通气"],
    ["水はけを悪くする", "使排水变差"],
  ],
  correct: 2,
  why: { zh: "堆肥能改良土壤结构，使土壤松软、保水透气。", ja: "堆肥は土をやわらかくし、水もちと通気をよくします。" },
});
p.nitrogen = choice({
  id: "zv-crop-p002", topicRoot, topic: SOIL,
  ja: "肥料の袋に書かれた「N」は何の成分ですか。",
  zh: "肥料袋上写的“N”是什么成分？",
  options: [["リン酸", "磷酸"], ["カリ", "钾"], ["石灰", "石灰"], ["窒素", "氮"]],
  correct: 3,
  why: { zh: "N 表示氮，主要促进叶和茎的生长。", ja: "Nは窒素で、葉や茎の生長を助けます。" },
});
p.aphid = choice({
  id: "zv-crop-p003", topicRoot, topic: PEST,
  ja: "アブラムシが多くつくと起こりやすいことはどれですか。",
  zh: "蚜虫大量附着时容易发生什么？",
  options: [["葉が縮れて生育が悪くなる", "叶子卷缩，生长变差"], ["実が大きくなる", "果实变大"], ["根が太くなる", "根变粗"], ["花が増える", "花变多"]],
  correct: 0,
  why: { zh: "蚜虫吸食汁液，使叶子卷缩、生长不良。", ja: "アブラムシは汁を吸うので、葉が縮れて生育が悪くなります。" },
});
p.brushcutter = choice({
  id: "zv-crop-p004", topicRoot, topic: MACHINE,
  ja: "刈払機を使うときの正しい行動はどれですか。",
  zh: "使用割草机时正确的做法是什么？",
  options: [["刃に手で触れて止める", "用手碰刀刃使其停下"], ["周りに人がいないことを確認してから始める", "确认周围无人后再开始"], ["片手で持って使う", "单手拿着使用"], ["燃料を入れながら使う", "边加油边使用"]],
  correct: 1,
  why: { zh: "割草机刀刃危险，开始前确认周围无人。", ja: "刃が飛ぶことがあるので、周りに人がいないことを確認します。" },
});
p.area = typed({
  id: "zv-crop-p005", topicRoot, topic: GROW,
  ja: "畑の大きさは縦20メートル、横15メートルです。面積は何平方メートルですか。数字で書いてください。",
  zh: "田地长20米、宽15米。面积是多少平方米？请用数字填写。",
  answer: "300",
  why: { zh: "20×15＝300平方米。", ja: "20×15＝300平方メートルです。" },
});
p.thinning = choice({
  id: "zv-crop-p006", topicRoot, topic: GROW,
  ja: "「間引き」の目的として正しいものはどれですか。",
  zh: "“间苗”的目的是什么？",
  options: [["苗を増やす", "增加秧苗"], ["雑草を育てる", "培育杂草"], ["水を節約する", "节约用水"], ["苗の間かくを広げて、よく育つようにする", "扩大苗间距，使其长好"]],
  correct: 3,
  why: { zh: "间苗是拔掉多余的苗，让留下的苗长得好。", ja: "間引きで苗の間を広げ、残った苗がよく育つようにします。" },
});

const candidateOnly = choice({
  id: "zv-crop-q101", part: THEORY, topicRoot, topic: SOIL,
  ja: "畑の土を深く耕す主な理由はどれですか。",
  zh: "深耕田地的主要原因是什么？",
  options: [["根が深く伸びるようにする", "让根扎得更深"], ["虫を増やす", "增加虫子"], ["土を乾かさない", "不让土变干"], ["種を隠す", "把种子藏起来"]],
  correct: 0,
  why: { zh: "深耕使根容易伸展。", ja: "深く耕すと根が伸びやすくなります。" },
});

export default {
  categoryId: "crop",
  groupId: "ssw1-agriculture-crop",
  examConfig: {
    sections: [
      { id: "listening_numeric", titleJa: "日本語聴解（数字記入）", backNavigation: false },
      { id: "listening_choice", titleJa: "日本語聴解（選択）", backNavigation: false },
      { id: "theory", titleJa: "学科", backNavigation: true },
      { id: "practical", titleJa: "実技（図・写真）", backNavigation: true },
    ],
  },
  mockPapers: [
    {
      id: "zv-crop-mock-01",
      title: "第1套",
      minutes: 40,
      status: "sample",
      sectionType: "agri",
      questions: Object.values(q),
    },
    {
      id: "zv-crop-mock-02",
      title: "第2套（整理中）",
      minutes: 60,
      status: "candidate",
      sectionType: "agri",
      questions: [q.lime, candidateOnly],
    },
  ],
  practice: [q.lime, p.compost, p.nitrogen, q.label, p.aphid, q.scissors, p.brushcutter, q.sign, q.seedling, p.area, p.thinning, q.rotation],
  readingsForm: "questions",
};
