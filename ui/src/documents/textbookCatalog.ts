// The built-in catalogue of study documents: for every exam id the ordered
// list of PDF documents read through the content protocol under
// "/zv-banks/<area>/textbooks/". Documents of one group are language variants
// of one work. The catalogue is constant; run-time additions (official PDFs,
// companion books) are made by listExamDocuments.
import type { AudioOverlay } from "../reader/audioBook";
import type { CompanionBook } from "../reader/glossary";

export interface TextbookDoc {
  id: string;
  groupId: string;
  groupTitleZh: string;
  groupTitleJa: string;
  title?: string;
  langLabelZh: string;
  langLabelJa: string;
  format: "pdf" | "structured-json";
  lang: string;
  url?: string;
  trackCount?: number;
  audioOverlay?: AudioOverlay;
  officialAsset?: { examId: string; filename: string };
  structuredBook?: CompanionBook;
  audioCategory?: string;
}

type Labels = readonly [string, string];
const BILINGUAL: Labels = ["日中对照", "日中対訳"];
const JA_EN: Labels = ["日英对照", "日英対訳"];
const OFFICIAL_ZH: Labels = ["官方简体中文", "公式中国語簡体字版"];

function defaultLabels(lang: string): Labels {
  if (lang === "ja") return ["日语", "日本語"];
  if (lang === "en") return ["英文", "英語"];
  return ["中文", "中国語"];
}

const LANG_SUFFIX = /-(zh|ja|en|multi)$/;

/** A document's group: its id less a final language suffix. */
export function groupOfDocId(id: string): string {
  if (id === "fish-safety-guide-ruby") return id;
  if (id === "car-passenger-ja-en") return "car-passenger-ch4";
  return id.replace(LANG_SUFFIX, "");
}

const GROUP_TITLES: Record<string, Labels> = {
  "agri-listening": ["农业日语听力材料", "農業日本語音声教材"],
  crop: ["耕种农业学习教材", "耕種農業学習テキスト"],
  "agri-ja": ["农业日语学习教材", "農業日本語学習テキスト"],
  safety: ["农业劳动安全辅助教材", "農業労働安全補助テキスト"],
  "crop-high-frequency": ["耕种农业高频词汇表", "耕種農業 頻出用語集"],
  livestock: ["畜产农业学习教材", "畜産農業学習テキスト"],
  "livestock-high-frequency": ["畜产农业高频词汇表", "畜産農業 頻出用語集"],
  "kaigo-skill": ["介护特定技能评价考试学习教材", "介護の特定技能評価試験 学習テキスト"],
  "kaigo-glossary": ["外国人介护福祉专业术语集", "外国人のための介護福祉専門用語集"],
  "kaigo-ja": ["介护日语学习教材", "介護の日本語テキスト"],
  "kaigo-high-frequency": ["介护高频词汇表", "介護 頻出語彙集"],
  hotel: ["宿泊业特定技能一号学习教材", "特定技能1号評価試験（宿泊分野）学習用テキスト"],
  "hotel-glossary": ["宿泊业日英术语表", "宿泊業 日英専門用語集"],
  "hotel-high-frequency": ["宿泊业高频词汇表", "宿泊業 頻出語彙集"],
  building: ["建筑清洁备考精讲", "ビルクリーニング 試験対策"],
  "building-high-frequency": ["楼宇清洁高频词汇表", "ビルクリーニング 頻出語彙集"],
  foodmfg: ["食品饮料制造业特定技能一号学习教材", "特定技能1号 飲食料品製造業 学習テキスト"],
  "foodmfg-high-frequency": ["食品饮料制造业高频词汇表", "飲食料品製造業 頻出語彙集"],
  "food-hygiene": ["卫生管理", "衛生管理"],
  "food-cooking": ["饮食物调理", "飲食物調理"],
  "food-service": ["接待服务", "接客全般"],
  "food-high-frequency": ["外食业高频词汇表", "外食業 頻出語彙集"],
  "con-common-w2": ["建筑共通 · 学科第 2 章", "建設共通・学科 第2章"],
  "con-common-w3": ["建筑共通 · 学科第 3 章", "建設共通・学科 第3章"],
  "con-common-w4": ["建筑共通 · 学科第 4 章", "建設共通・学科 第4章"],
  "fish-cap-general": ["捕捞教材：渔业一般", "漁業専門（漁業一般）"],
  "fish-cap-safety": ["捕捞教材：渔业安全", "漁業安全"],
  "fish-cap-nets": ["捕捞教材：渔业专门（网关系）", "漁業専門（網関係）"],
  "fish-cap-angling": ["捕捞教材：渔业专门（钓关系）", "漁業専門（釣関係）"],
  "fish-safety-guide-ruby": ["渔业・养殖业安全教材（带注音）", "漁業・養殖業安全教材（ルビ付き）"],
  "fish-safety-guide": ["渔业・养殖业安全教材", "漁業・養殖業に従事する外国人労働者向け教材"],
  "fish-gyogyo-high-frequency": ["捕捞渔业高频词汇表", "漁業（漁船漁業）頻出語彙集"],
  "fish-aq-general": ["养殖教材：一般常识・安全", "養殖業一般・安全"],
  "fish-aq-feed": ["养殖教材：投饵养殖", "養殖業専門（給餌養殖関係）"],
  "fish-aq-unfed": ["养殖教材：无投饵养殖", "養殖業専門（無給餌養殖関係）"],
  "fish-yoshoku-high-frequency": ["水产养殖高频词汇表", "漁業（養殖業）頻出語彙集"],
  "car-passenger": ["JICA 乘用车汽车维修安全卫生教材", "JICA 乗用車用 自動車整備安全衛生教材"],
  "car-passenger-ch4": ["JICA 乘用车安全卫生教材 第 4 章", "JICA 乗用車用 安全衛生教材 第4章"],
  "car-heavy": ["JICA 巴士・大型车安全卫生教材", "JICA バス・大型車 自動車整備安全衛生教材"],
  "car-illus": ["JICA 汽车维修插图集", "JICA 自動車整備イラスト集"],
  "car-ja": ["JICA 汽车维修日语", "JICA 自動車整備の日本語"],
  "car-high-frequency": ["汽车维修高频词汇表", "自動車整備 頻出語彙集"],
  "avi-ground-main": ["航空教材：机场地勤", "空港グランドハンドリング"],
  "avi-ground-safety": ["航空教材：安全・品质", "安全・品質（1号試験用）"],
  "avi-ground-sample": ["官方样题（机场地勤）", "サンプル問題（空港グランドハンドリング）"],
  "avi-ground-high-frequency": ["机场地勤高频词汇表", "空港グランドハンドリング 頻出語彙集"],
  "avi-seibi-safety": ["航空教材：作业安全・品质", "作業安全・品質"],
  "avi-seibi-overview": ["航空教材：航空机概要", "航空機概要"],
  "avi-seibi-basic": ["航空教材：航空机基本技术", "航空機の基本技術（締結、電気計測）"],
  "avi-seibi-sample": ["官方样题（航空器维修）", "サンプル問題（航空機整備）"],
  "avi-seibi-high-frequency": ["航空器维修高频词汇表", "航空機整備 頻出語彙集"],
  "mfg-kikai": ["制造教材：机械金属加工", "製造分野（機械金属加工区分）テキスト"],
  "mfg-kikai-high-frequency": ["机械金属加工高频词汇表", "機械金属加工区分 頻出語彙集"],
  "mfg-denki": ["制造教材：电气电子设备组装", "製造分野（電気電子機器組立て区分）テキスト"],
  "mfg-denki-high-frequency": ["电气电子设备组装高频词汇表", "電気電子機器組立て区分 頻出語彙集"],
  "mfg-hyomen": ["制造教材：金属表面处理", "製造分野（金属表面処理区分）テキスト"],
  "mfg-hyomen-high-frequency": ["金属表面处理高频词汇表", "金属表面処理区分 頻出語彙集"],
  "unso-truck": ["卡车驾驶员学习教材", "トラック運転者をめざす人のための学習用テキスト"],
  "unso-truck-high-frequency": ["卡车高频词汇表", "自動車運送業（トラック）頻出語彙集"],
  "unso-taxi": ["出租车驾驶员学习教材", "タクシー運転者をめざす人のための学習用テキスト"],
  "unso-taxi-high-frequency": ["出租车高频词汇表", "自動車運送業（タクシー）頻出語彙集"],
  "unso-bus": ["巴士驾驶员学习教材", "バス運転者を目指す人の為の学習用テキスト Ver.2"],
  "unso-bus-high-frequency": ["巴士高频词汇表", "自動車運送業（バス）頻出語彙集"],
  "jft-irodori-starter": ["《IRODORI 生活中的日语》入门（A1）", "いろどり 生活の日本語 入門（A1）"],
  "jft-irodori-e1": ["《IRODORI 生活中的日语》初级 1（A2）", "いろどり 生活の日本語 初級1（A2）"],
  "jft-irodori-e2": ["《IRODORI 生活中的日语》初级 2（A2）", "いろどり 生活の日本語 初級2（A2）"],
  "jft-basic-vocab": ["JFT-Basic 核心词汇手册", "JFT-Basic 基礎語彙ハンドブック"],
  "jft-basic-grammar": ["JFT-Basic 核心语法手册", "JFT-Basic 基礎文法ハンドブック"],
};

// Construction fields: (file word, id word, Chinese field, Japanese field).
const CONSTRUCTION_FIELDS = [
  ["civil", "civil", "土木", "土木"],
  ["building", "building", "建筑分野", "建築"],
  ["infrastructure", "infra", "基础设施与设备", "ライフライン・設備"],
] as const;
for (const [, w, zh, ja] of CONSTRUCTION_FIELDS) {
  GROUP_TITLES[`con-${w}-w1`] = [`JAC ${zh} · 学科第 1 章`, `JAC ${ja}・学科 第1章`];
  GROUP_TITLES[`con-${w}-w14`] = [`JAC ${zh} · 学科第 1–4 章`, `JAC ${ja}・学科 第1–4章`];
  for (const n of [5, 6, 7]) GROUP_TITLES[`con-${w}-p${n}`] = [`JAC ${zh} · 实技第 ${n} 章`, `JAC ${ja}・実技 第${n}章`];
  GROUP_TITLES[`con-${w}-p57`] = [`JAC ${zh} · 实技第 5–7 章`, `JAC ${ja}・実技 第5–7章`];
  GROUP_TITLES[`con-${w}-high-frequency`] = [`${zh}高频词汇表`, `${ja} 頻出語彙集`];
}

function doc(id: string, area: string, file: string, lang: string, labels?: Labels, extra: Partial<TextbookDoc> = {}): TextbookDoc {
  const groupId = groupOfDocId(id);
  const title = GROUP_TITLES[groupId];
  if (!title) throw new Error(`textbook catalogue: no title for group ${groupId}`);
  const chosen = labels ?? (id.endsWith("-high-frequency") ? BILINGUAL : defaultLabels(lang));
  return {
    id,
    groupId,
    groupTitleZh: title[0],
    groupTitleJa: title[1],
    langLabelZh: chosen[0],
    langLabelJa: chosen[1],
    format: "pdf",
    lang,
    url: `/zv-banks/${area}/textbooks/${file}`,
    ...extra,
  };
}

/** Documents whose language is the suffix of their id. */
function bySuffix(area: string, pairs: readonly (readonly [string, string])[]): TextbookDoc[] {
  return pairs.map(([id, file]) => doc(id, area, file, id.match(LANG_SUFFIX)?.[1] ?? "ja"));
}

const glossary = (id: string, area: string, file: string) => doc(id, area, file, "ja");

const AGRI_SHARED_HEAD = doc("agri-listening", "agri", "agri-listening-workbook.pdf", "ja", BILINGUAL, {
  trackCount: 94,
  audioOverlay: {
    baseUrl: "/zv-banks/crop/textbooks/audio",
    manifestUrl: "/zv-banks/agri/textbooks/agri-listening-manifest.json",
    tone: "blue",
  },
});
const AGRI_SHARED_TAIL = [
  doc("agri-ja-zh", "agri", "agri-japanese-zh.pdf", "zh"),
  doc("agri-ja-ja", "agri", "agri-japanese-ja.pdf", "ja"),
  doc("safety-zh", "agri", "agri-safety-zh.pdf", "zh"),
  doc("safety-ja", "agri", "agri-safety-ja.pdf", "ja"),
];

const KAIGO = {
  skillZh: doc("kaigo-skill-zh", "kaigo", "kaigo-skill-zh.pdf", "zh"),
  skillJa: doc("kaigo-skill-ja", "kaigo", "kaigo-skill-ja.pdf", "ja"),
  glossaryZh: doc("kaigo-glossary-zh", "kaigo", "kaigo-glossary-zh.pdf", "zh"),
  jaMulti: doc("kaigo-ja-multi", "kaigo", "kaigo-ja-multi.pdf", "zh", ["多语对照", "多言語対訳"]),
  jaJa: doc("kaigo-ja-ja", "kaigo", "kaigo-ja-ja.pdf", "ja"),
  high: glossary("kaigo-high-frequency", "kaigo", "zorvik-ssw1-caregiving-glossary-v1.pdf"),
};

function construction(fileWord: string, idWord: string): TextbookDoc[] {
  const base = `jac-ssw1-construction-${fileWord}`;
  return [
    doc(`con-${idWord}-w1-ja`, "construction", `${base}-written-1-ja.pdf`, "ja"),
    ...[2, 3, 4].map((n) => doc(`con-common-w${n}-ja`, "construction", `jac-ssw1-construction-common-written-${n}-ja.pdf`, "ja")),
    doc(`con-${idWord}-w14-zh`, "construction", `${base}-written-1-4-zh.pdf`, "zh"),
    ...[5, 6, 7].map((n) => doc(`con-${idWord}-p${n}-ja`, "construction", `${base}-practical-${n}-ja.pdf`, "ja")),
    doc(`con-${idWord}-p57-zh`, "construction", `${base}-practical-5-7-zh.pdf`, "zh"),
    glossary(`con-${idWord}-high-frequency`, "construction", `zorvik-ssw1-construction-${fileWord}-glossary-v1.pdf`),
  ];
}

const FISH_SAFETY_GUIDE = [
  doc("fish-safety-guide-ruby", "fishery", "0192a42c4b134295.pdf", "ja"),
  ...bySuffix("fishery", [
    ["fish-safety-guide-ja", "ef4df9aaf4a2cfe9.pdf"],
    ["fish-safety-guide-zh", "bac1873b8a98f022.pdf"],
    ["fish-safety-guide-en", "88825efe97c07c8c.pdf"],
  ]),
];

function irodori(id: string, file: string, bookKey: string): TextbookDoc {
  return doc(id, "jft-basic", file, "zh", OFFICIAL_ZH, {
    audioOverlay: {
      bookKey,
      baseUrl: `/zv-banks/jft-basic/irodori-audio/${bookKey}`,
      manifestUrl: "/zv-banks/jft-basic/irodori-audio/manifest.json",
    },
  });
}

export const TEXTBOOK_CATALOG: Readonly<Record<string, readonly TextbookDoc[]>> = {
  "ssw1-agriculture-crop": [
    AGRI_SHARED_HEAD,
    doc("crop-zh", "agri", "agri-crop-zh.pdf", "zh"),
    doc("crop-ja", "agri", "agri-crop-ja.pdf", "ja"),
    ...AGRI_SHARED_TAIL,
    glossary("crop-high-frequency", "agri", "zorvik-ssw1-agriculture-crop-glossary-v1.pdf"),
  ],
  "ssw1-agriculture-livestock": [
    AGRI_SHARED_HEAD,
    doc("livestock-zh", "agri", "agri-livestock-zh.pdf", "zh"),
    doc("livestock-ja", "agri", "agri-livestock-ja.pdf", "ja"),
    ...AGRI_SHARED_TAIL,
    glossary("livestock-high-frequency", "agri", "zorvik-ssw1-agriculture-livestock-glossary-v1.pdf"),
  ],
  "ssw1-caregiving-skill": [KAIGO.skillZh, KAIGO.skillJa, KAIGO.glossaryZh, KAIGO.jaMulti, KAIGO.jaJa, KAIGO.high],
  "ssw1-caregiving-japanese": [KAIGO.jaMulti, KAIGO.jaJa, KAIGO.glossaryZh, KAIGO.skillZh, KAIGO.skillJa, KAIGO.high],
  "ssw1-lodging": [
    doc("hotel-ja", "hotel", "hotel-ja.pdf", "ja"),
    doc("hotel-en", "hotel", "hotel-en.pdf", "en"),
    doc("hotel-glossary", "hotel", "hotel-glossary.pdf", "ja", JA_EN),
    glossary("hotel-high-frequency", "hotel", "zorvik-ssw1-lodging-glossary-v1.1.pdf"),
  ],
  "ssw1-building-cleaning": [
    doc("building-ja", "building", "zorvik-ssw1-building-cleaning-textbook-ja.pdf", "ja"),
    doc("building-zh", "building", "zorvik-ssw1-building-cleaning-textbook-zh.pdf", "zh"),
    glossary("building-high-frequency", "building", "zorvik-ssw1-building-cleaning-glossary-v1.pdf"),
  ],
  "ssw1-food-manufacturing": [
    doc("foodmfg-ja", "foodmfg", "食品饮料制造业特定技能一号学习教材__日语__790e4ba45c08d1dc.pdf", "ja"),
    doc("foodmfg-zh", "foodmfg", "食品饮料制造业特定技能一号学习教材__简体中文__e3e29b7c4fd7d8ec.pdf", "zh"),
    glossary("foodmfg-high-frequency", "foodmfg", "zorvik-ssw1-food-manufacturing-glossary-v1.pdf"),
  ],
  "ssw1-food-service": [
    doc("food-hygiene", "food", "food-service-hygiene-ja.pdf", "ja"),
    doc("food-cooking", "food", "food-service-cooking-ja.pdf", "ja"),
    doc("food-service", "food", "food-service-service-ja.pdf", "ja"),
    glossary("food-high-frequency", "food", "zorvik-ssw1-food-service-glossary-v1.pdf"),
  ],
  "ssw1-construction-civil": construction("civil", "civil"),
  "ssw1-construction-building": construction("building", "building"),
  "ssw1-construction-infrastructure": construction("infrastructure", "infra"),
  "ssw1-fishery-fishing": [
    ...bySuffix("fishery", [
      ["fish-cap-general-ja", "1151ef1baad2892a.pdf"],
      ["fish-cap-general-en", "c89b486a4b65604e.pdf"],
      ["fish-cap-safety-ja", "6e93eee0d40d8b3d.pdf"],
      ["fish-cap-safety-en", "d5de77d8629596e1.pdf"],
      ["fish-cap-nets-ja", "4a1c7d42b22943e0.pdf"],
      ["fish-cap-nets-en", "ef21759d2495bbc7.pdf"],
      ["fish-cap-angling-ja", "037c60a65ac7748d.pdf"],
      ["fish-cap-angling-en", "66ccd765828a8db2.pdf"],
    ]),
    ...FISH_SAFETY_GUIDE,
    glossary("fish-gyogyo-high-frequency", "fishery", "zorvik-ssw1-fishery-fishing-glossary-v1.pdf"),
  ],
  "ssw1-fishery-aquaculture": [
    ...bySuffix("fishery", [
      ["fish-aq-general-ja", "d87b7c020e144452.pdf"],
      ["fish-aq-general-zh", "004995866809512f.pdf"],
      ["fish-aq-general-en", "2c654b0a34564c99.pdf"],
      ["fish-aq-feed-ja", "93366b725eb7b54d.pdf"],
      ["fish-aq-feed-zh", "ccbf73690453976b.pdf"],
      ["fish-aq-feed-en", "51e28431ae7b6d91.pdf"],
      ["fish-aq-unfed-ja", "3b1a8383511d689f.pdf"],
      ["fish-aq-unfed-zh", "26802d370f63cab8.pdf"],
      ["fish-aq-unfed-en", "df6b84f776610a74.pdf"],
    ]),
    ...FISH_SAFETY_GUIDE,
    glossary("fish-yoshoku-high-frequency", "fishery", "zorvik-ssw1-fishery-aquaculture-glossary-v1.pdf"),
  ],
  "ssw1-auto-maintenance": [
    doc("car-passenger-ja", "car", "76b9499de6985ac9.pdf", "ja"),
    doc("car-passenger-ja-en", "car", "2c5a4b616ea14492.pdf", "en", JA_EN),
    doc("car-heavy-ja", "car", "fe3f6fd349134e38.pdf", "ja"),
    doc("car-illus-ja", "car", "4ea2094b5d3fa3bb.pdf", "ja"),
    doc("car-ja-ja", "car", "e63b081ac64dfcaa.pdf", "ja"),
    glossary("car-high-frequency", "car", "zorvik-ssw1-auto-maintenance-glossary-v1.pdf"),
  ],
  "ssw1-aviation-ground-handling": [
    doc("avi-ground-main-ja", "aviation", "c9506710d1edd7a9.pdf", "ja"),
    doc("avi-ground-safety-ja", "aviation", "15d2b4391796292c.pdf", "ja"),
    doc("avi-ground-sample-ja", "aviation", "028b8a17d6880df9.pdf", "ja"),
    glossary("avi-ground-high-frequency", "aviation", "zorvik-ssw1-aviation-ground-handling-glossary-v1.pdf"),
  ],
  "ssw1-aviation-maintenance": [
    doc("avi-seibi-safety-ja", "aviation", "773a2df88cbb8479.pdf", "ja"),
    doc("avi-seibi-overview-ja", "aviation", "a7fc37784880c3e6.pdf", "ja"),
    doc("avi-seibi-basic-ja", "aviation", "f144c4fd6e368e44.pdf", "ja"),
    doc("avi-seibi-sample-ja", "aviation", "35ad1f9a3c69b468.pdf", "ja"),
    glossary("avi-seibi-high-frequency", "aviation", "zorvik-ssw1-aviation-maintenance-glossary-v1.pdf"),
  ],
  "ssw1-manufacturing-machine-metal": [
    doc("mfg-kikai-ja", "mfg", "機械金属加工区分__日语__20490404e4c2446e.pdf", "ja"),
    glossary("mfg-kikai-high-frequency", "mfg", "zorvik-ssw1-manufacturing-machine-metal-glossary-v1.pdf"),
  ],
  "ssw1-manufacturing-electrical-electronic": [
    doc("mfg-denki-ja", "mfg", "電気電子機器組立て区分__日语__baffbf529c06b962.pdf", "ja"),
    glossary("mfg-denki-high-frequency", "mfg", "zorvik-ssw1-manufacturing-electrical-electronic-glossary-v1.pdf"),
  ],
  "ssw1-manufacturing-surface-treatment": [
    doc("mfg-hyomen-ja", "mfg", "金属表面処理区分__日语__be42dde6a90c7a5c.pdf", "ja"),
    glossary("mfg-hyomen-high-frequency", "mfg", "zorvik-ssw1-manufacturing-surface-treatment-glossary-v1.pdf"),
  ],
  "ssw1-truck": [
    doc("unso-truck-ja", "unso", "卡车驾驶员完整学习教材__日语__7fcd23c3ea6dae0a.pdf", "ja"),
    glossary("unso-truck-high-frequency", "unso", "zorvik-ssw1-transport-truck-glossary-v1.pdf"),
  ],
  "ssw1-taxi": [
    doc("unso-taxi-ja", "unso", "出租车驾驶员学习教材 2024__日语__0b000e97a207f559.pdf", "ja"),
    glossary("unso-taxi-high-frequency", "unso", "zorvik-ssw1-transport-taxi-glossary-v1.pdf"),
  ],
  "ssw1-bus": [
    doc("unso-bus-ja", "unso", "巴士驾驶员学习教材 Ver.02__日语__4c2b8bec1e87b493.pdf", "ja"),
    glossary("unso-bus-high-frequency", "unso", "zorvik-ssw1-transport-bus-glossary-v1.pdf"),
  ],
  "jft-basic": [
    irodori("jft-irodori-starter-zh", "irodori-starter-zh.pdf", "X"),
    irodori("jft-irodori-e1-zh", "irodori-elementary01-zh.pdf", "Y"),
    irodori("jft-irodori-e2-zh", "irodori-elementary02-zh.pdf", "Z"),
    doc("jft-basic-vocab-zh", "jft-basic", "JFT-Basic核心词汇手册__简体中文__f603ae4f665a904f.pdf", "zh"),
    doc("jft-basic-grammar-zh", "jft-basic", "JFT-Basic核心语法手册__简体中文__2434d4ee2aa4008a.pdf", "zh"),
  ],
};
