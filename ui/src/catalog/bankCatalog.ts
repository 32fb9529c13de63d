// The 23 question banks, one per exam, in their fixed order. The pairs of
// category id and exam id come from the table shared with the native side
// (config/exam_categories.json); this module adds what only the page needs.
import shared from "@config/exam_categories.json";

export interface BankCatalogEntry {
  categoryId: string;
  /** A second name a pack's bundle may carry in its own categoryId. */
  bundleCategoryId?: string;
  /** The exam id, a key of EXAM_CATALOG. */
  groupId: string;
  /** The industry id. */
  subjectId: string;
  practiceTitle: string;
  bundleUrl: string;
}

interface BankPageData {
  bundleCategoryId?: string;
  subjectId: string;
  /** Chinese name of the category, the first part of the practice title. */
  practiceName: string;
}

const BANK_PAGE_DATA: Readonly<Record<string, BankPageData>> = {
  "crop": { subjectId: "agri", practiceName: "耕种农业" },
  "livestock": { subjectId: "agri", practiceName: "畜产农业" },
  "kaigo-skill": { subjectId: "kaigo", practiceName: "介护技能" },
  "kaigo-ja": { subjectId: "kaigo", practiceName: "介护日语" },
  "hotel": { subjectId: "hotel", practiceName: "宿泊业" },
  "building": { bundleCategoryId: "building-cleaning", subjectId: "building", practiceName: "楼宇清洁" },
  "foodmfg": { bundleCategoryId: "food-manufacturing", subjectId: "foodmfg", practiceName: "饮食料品制造业" },
  "food": { bundleCategoryId: "food-service", subjectId: "food", practiceName: "外食业" },
  "con-doboku": { bundleCategoryId: "construction-civil", subjectId: "construction", practiceName: "建筑土木" },
  "con-kenchiku": { bundleCategoryId: "construction-building", subjectId: "construction", practiceName: "建筑分野" },
  "con-lifeline": { bundleCategoryId: "construction-infrastructure", subjectId: "construction", practiceName: "基础设施与设备" },
  "fish-gyogyo": { bundleCategoryId: "fishery-fishing", subjectId: "fishery", practiceName: "捕捞渔业" },
  "fish-yoshoku": { bundleCategoryId: "fishery-aquaculture", subjectId: "fishery", practiceName: "水产养殖" },
  "car": { bundleCategoryId: "auto-maintenance", subjectId: "car", practiceName: "汽车维修" },
  "avi-ground": { bundleCategoryId: "aviation-ground-handling", subjectId: "aviation", practiceName: "机场地勤" },
  "avi-seibi": { bundleCategoryId: "aviation-maintenance", subjectId: "aviation", practiceName: "航空器维修" },
  "mfg-kikai": { bundleCategoryId: "manufacturing-machine-metal", subjectId: "mfg", practiceName: "机械金属加工" },
  "mfg-denki": { bundleCategoryId: "manufacturing-electrical-electronic", subjectId: "mfg", practiceName: "电气电子设备组装" },
  "mfg-hyomen": { bundleCategoryId: "manufacturing-surface-treatment", subjectId: "mfg", practiceName: "金属表面处理" },
  "unso-truck": { subjectId: "unso", practiceName: "卡车" },
  "unso-taxi": { subjectId: "unso", practiceName: "出租车" },
  "unso-bus": { subjectId: "unso", practiceName: "巴士" },
  "jft-basic": { subjectId: "jft", practiceName: "JFT-Basic" },
};

function buildBankCatalog(): BankCatalogEntry[] {
  return shared.categories.map(({ categoryId, examId }) => {
    const page = BANK_PAGE_DATA[categoryId];
    if (!page) throw new Error(`bank catalogue: no page data for category ${categoryId}`);
    const entry: BankCatalogEntry = {
      categoryId,
      groupId: examId,
      subjectId: page.subjectId,
      practiceTitle: `${page.practiceName} · ZV 练习题库`,
      bundleUrl: `/zv-banks/${categoryId}/bundle.json`,
    };
    if (page.bundleCategoryId) entry.bundleCategoryId = page.bundleCategoryId;
    return entry;
  });
}

export const BANK_CATALOG: readonly BankCatalogEntry[] = buildBankCatalog();

/** Bank codes (category ids and group codes) to the exam ids whose packs hold their files. */
export const BANK_EXAM_LISTS: Readonly<Record<string, readonly string[]>> = {
  ...Object.fromEntries(shared.categories.map(({ categoryId, examId }) => [categoryId, [examId]])),
  ...shared.groups,
};
