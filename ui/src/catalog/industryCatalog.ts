// The 17 industries of the home menu with their categories, including those
// for which no bank exists yet (planned: shown in a separate list).

export interface IndustryCategory {
  id: string;
  /** Chinese name. */
  name: string;
  /** Japanese name. */
  ja: string;
}

export interface IndustryCatalogEntry {
  id: string;
  name: string;
  ja: string;
  /** Japanese name of the industry's exam (searched by the planned-industry search). */
  exam: string;
  categories: IndustryCategory[];
}

export const INDUSTRY_CATALOG: readonly IndustryCatalogEntry[] = [
  {
    id: "kaigo",
    name: "护理",
    ja: "介護",
    exam: "介護技能評価試験・介護日本語評価試験",
    categories: [
      { id: "kaigo-skill", name: "护理技能", ja: "介護技能評価試験" },
      { id: "kaigo-ja", name: "护理日语", ja: "介護日本語評価試験" },
    ],
  },
  {
    id: "building",
    name: "楼宇清洁",
    ja: "ビルクリーニング",
    exam: "ビルクリーニング分野特定技能1号評価試験",
    categories: [
      { id: "building", name: "楼宇清洁", ja: "ビルクリーニング" },
    ],
  },
  {
    id: "mfg",
    name: "工业产品制造业",
    ja: "工業製品製造業",
    exam: "製造分野特定技能1号評価試験",
    categories: [
      { id: "mfg-kikai", name: "机械金属加工", ja: "機械金属加工" },
      { id: "mfg-denki", name: "电气电子设备组装", ja: "電気電子機器組立て" },
      { id: "mfg-hyomen", name: "金属表面处理", ja: "金属表面処理" },
      { id: "mfg-shiki", name: "纸器・瓦楞纸箱制造", ja: "紙器・段ボール箱製造" },
      { id: "mfg-concrete", name: "混凝土制品制造", ja: "コンクリート製品製造" },
      { id: "mfg-rpf", name: "RPF制造", ja: "RPF製造" },
      { id: "mfg-tojiki", name: "陶瓷制品制造", ja: "陶磁器製品製造" },
      { id: "mfg-insatsu", name: "印刷・装订", ja: "印刷・製本" },
      { id: "mfg-boshoku", name: "纺织制品制造", ja: "紡織製品製造" },
      { id: "mfg-hosei", name: "缝制", ja: "縫製" },
    ],
  },
  {
    id: "construction",
    name: "建设",
    ja: "建設",
    exam: "建設分野特定技能1号評価試験",
    categories: [
      { id: "con-doboku", name: "土木", ja: "土木" },
      { id: "con-kenchiku", name: "建筑", ja: "建築" },
      { id: "con-lifeline", name: "生命线・设备", ja: "ライフライン・設備" },
    ],
  },
  {
    id: "ship",
    name: "造船・船用工业",
    ja: "造船・舶用工業",
    exam: "造船・舶用工業分野特定技能1号試験",
    categories: [
      { id: "ship-zousen", name: "造船", ja: "造船" },
      { id: "ship-kikai", name: "船用机械", ja: "舶用機械" },
      { id: "ship-denki", name: "船用电气电子设备", ja: "舶用電気電子機器" },
    ],
  },
  {
    id: "car",
    name: "汽车整备",
    ja: "自動車整備",
    exam: "自動車整備分野特定技能評価試験",
    categories: [
      { id: "car", name: "汽车整备", ja: "自動車整備" },
    ],
  },
  {
    id: "aviation",
    name: "航空",
    ja: "航空",
    exam: "航空分野特定技能評価試験",
    categories: [
      { id: "avi-ground", name: "机场地勤", ja: "空港グランドハンドリング" },
      { id: "avi-seibi", name: "航空器整备", ja: "航空機整備" },
    ],
  },
  {
    id: "hotel",
    name: "住宿",
    ja: "宿泊",
    exam: "宿泊分野特定技能1号評価試験",
    categories: [
      { id: "hotel", name: "住宿", ja: "宿泊" },
    ],
  },
  {
    id: "unso",
    name: "汽车运输业",
    ja: "自動車運送業",
    exam: "自動車運送業分野特定技能1号評価試験",
    categories: [
      { id: "unso-truck", name: "卡车", ja: "トラック" },
      { id: "unso-taxi", name: "出租车", ja: "タクシー" },
      { id: "unso-bus", name: "巴士", ja: "バス" },
    ],
  },
  {
    id: "rail",
    name: "铁道",
    ja: "鉄道",
    exam: "鉄道分野特定技能1号評価試験",
    categories: [
      { id: "rail-kidou", name: "轨道整备", ja: "軌道整備" },
      { id: "rail-denki", name: "电气设备整备", ja: "電気設備整備" },
      { id: "rail-sharyo", name: "车辆整备", ja: "車両整備" },
      { id: "rail-seizou", name: "车辆制造", ja: "車両製造" },
      { id: "rail-unyu", name: "运输员", ja: "運輸係員" },
    ],
  },
  {
    id: "agri",
    name: "农业",
    ja: "農業",
    exam: "農業技能測定試験",
    categories: [
      { id: "crop", name: "种植业", ja: "耕種農業" },
      { id: "livestock", name: "畜牧业", ja: "畜産農業" },
    ],
  },
  {
    id: "fishery",
    name: "渔业",
    ja: "漁業",
    exam: "漁業技能測定試験",
    categories: [
      { id: "fish-gyogyo", name: "渔业", ja: "漁業" },
      { id: "fish-yoshoku", name: "养殖业", ja: "養殖業" },
    ],
  },
  {
    id: "foodmfg",
    name: "饮食料品制造业",
    ja: "飲食料品製造業",
    exam: "飲食料品製造業特定技能1号技能測定試験",
    categories: [
      { id: "foodmfg", name: "饮食料品制造业", ja: "飲食料品製造業" },
    ],
  },
  {
    id: "food",
    name: "外食业",
    ja: "外食業",
    exam: "外食業特定技能1号技能測定試験",
    categories: [
      { id: "food", name: "外食业", ja: "外食業" },
    ],
  },
  {
    id: "forestry",
    name: "林业",
    ja: "林業",
    exam: "林業技能測定試験",
    categories: [
      { id: "forestry", name: "林业", ja: "林業" },
    ],
  },
  {
    id: "lumber",
    name: "木材产业",
    ja: "木材産業",
    exam: "木材産業特定技能1号測定試験",
    categories: [
      { id: "lumber", name: "木材产业", ja: "木材産業" },
    ],
  },
  {
    id: "jft",
    name: "共通日语",
    ja: "共通日本語",
    exam: "国際交流基金日本語基礎テスト（JFT-Basic）",
    categories: [
      { id: "jft-basic", name: "JFT-Basic", ja: "JFT-Basic" },
    ],
  },
];

/** Industries with no bank yet, in the order the home menu lists them. */
export const PLANNED_INDUSTRY_IDS: readonly string[] = ["ship", "rail", "lumber", "forestry"];
