import shared from "@config/exam_categories.json";
import { afterEach, describe, expect, it } from "vitest";
import {
  ALL_INDUSTRIES,
  BANK_CATALOG,
  BANK_EXAM_LISTS,
  CATEGORY_NAMES,
  EXAM_CATALOG,
  INDUSTRY_CATALOG,
  INDUSTRY_NAMES,
  OFFICIAL_EXAM_LANGUAGES,
  PLANNED_INDUSTRIES,
  SUPPORTED_INDUSTRIES,
  catalogExamList,
  categoriesOfId,
  categoryDisplayName,
  categoryOfId,
  industryDisplayName,
  isKnownCategory,
  setLoadedIdIndex,
} from "./index";
import { UI_LANGUAGE_CODES } from "../locale/uiLanguages";

afterEach(() => setLoadedIdIndex(undefined));

describe("tables", () => {
  it("pairs every bank with the exam of the shared table, in its order", () => {
    expect(BANK_CATALOG.map((b) => [b.categoryId, b.groupId])).toEqual(shared.categories.map((c) => [c.categoryId, c.examId]));
    expect(BANK_CATALOG).toHaveLength(23);
    for (const b of BANK_CATALOG) {
      expect(EXAM_CATALOG[b.groupId]?.industryId).toBe(b.subjectId);
      expect(b.bundleUrl).toBe(`/zv-banks/${b.categoryId}/bundle.json`);
      expect(b.practiceTitle).toMatch(/ · ZV 练习题库$/);
    }
    expect(Object.keys(EXAM_CATALOG)).toHaveLength(23);
    expect(BANK_EXAM_LISTS.livestock).toEqual(["ssw1-agriculture-livestock", "ssw1-agriculture-crop"]);
    expect(BANK_EXAM_LISTS["unso-taxi"]).toEqual(["ssw1-taxi"]);
  });

  it("keeps the pass data as given", () => {
    expect(EXAM_CATALOG["ssw1-food-manufacturing"]!.passRate).toBe(98 / 150);
    expect(EXAM_CATALOG["ssw1-food-service"]).toMatchObject({ passRate: 0.65, maxPoints: 200, passingPoints: 130, scoreBasis: "weighted_points" });
    expect(EXAM_CATALOG["ssw1-agriculture-crop"]).toMatchObject({ passRate: null, showRuby: false });
    expect(EXAM_CATALOG["ssw1-agriculture-crop"]!.scoreBasis).toBeUndefined();
    expect(EXAM_CATALOG["jft-basic"]).toMatchObject({ passRate: 0.8, maxAudioPlays: 2, showRuby: false });
    expect(EXAM_CATALOG["ssw1-agriculture-livestock"]!.officialExamLanguages).toHaveLength(17);
    expect(EXAM_CATALOG["ssw1-caregiving-skill"]!.officialExamLanguages).toHaveLength(14);
    expect(EXAM_CATALOG["ssw1-truck"]!.officialExamLanguages).toEqual(["ja"]);
    expect(OFFICIAL_EXAM_LANGUAGES.map((l) => l.code)).toHaveLength(17);
  });

  it("names every industry and category in all eleven languages", () => {
    expect(INDUSTRY_CATALOG).toHaveLength(17);
    expect(Object.keys(INDUSTRY_NAMES).sort()).toEqual(INDUSTRY_CATALOG.map((i) => i.id).sort());
    const categoryIds = INDUSTRY_CATALOG.flatMap((i) => i.categories.map((c) => c.id));
    expect(categoryIds).toHaveLength(40);
    expect(Object.keys(CATEGORY_NAMES).sort()).toEqual([...new Set(categoryIds)].sort());
    for (const record of [...Object.values(INDUSTRY_NAMES), ...Object.values(CATEGORY_NAMES)]) {
      expect(Object.keys(record).sort()).toEqual([...UI_LANGUAGE_CODES].sort());
      for (const name of Object.values(record)) expect(name.trim()).not.toBe("");
    }
  });

  it("derives 13 supported industries, 4 planned ones and 23 exams", () => {
    expect(SUPPORTED_INDUSTRIES.map((i) => i.id)).toEqual(["agri", "kaigo", "hotel", "building", "foodmfg", "food", "construction", "fishery", "car", "aviation", "mfg", "unso", "jft"]);
    expect(PLANNED_INDUSTRIES.map((i) => i.id)).toEqual(["ship", "rail", "lumber", "forestry"]);
    expect(ALL_INDUSTRIES).toHaveLength(17);
    const exams = catalogExamList("en");
    expect(exams).toHaveLength(23);
    expect(exams[0]).toEqual({ id: "crop", name: "Crop Farming", industryId: "agri" });
    expect(exams.some((e) => ["ship-zousen", "rail-kidou", "lumber", "forestry", "mfg-hosei"].includes(e.id))).toBe(false);
  });
});

describe("categoryOfId", () => {
  it.each([
    ["ssw1-food-manufacturing-q001", "foodmfg"],
    ["zv-food-0001", "food"],
    ["zv-foodmfg-0001", "foodmfg"],
    ["building-cleaning", "building"],
    ["jft-basic", "jft-basic"],
    ["jft-basic-mock-1", "jft-basic"],
    ["zorvik-ssw1-truck-12", "unso-truck"],
    ["ssw1-construction-civil", "con-doboku"],
    ["agri-listening-007", "livestock"],
    ["ssw1-agriculture-crop-3", "crop"],
    ["unknown-id", undefined],
    ["", undefined],
  ])("%s gives %s", (id, want) => {
    expect(categoryOfId(id)).toBe(want);
  });

  it("asks the bank loader's index first", () => {
    setLoadedIdIndex((id) => (id === "zv-food-0001" ? "foodmfg" : undefined));
    expect(categoryOfId("zv-food-0001")).toBe("foodmfg");
    expect(categoriesOfId("zv-food-0001")).toEqual(["foodmfg"]);
    expect(categoryOfId("zv-food-0002")).toBe("food");
  });
});

describe("categoriesOfId", () => {
  it.each([
    ["agri-listening-001", ["crop", "livestock"]],
    ["zorvik-ssw1-agriculture-livestock-2", ["crop", "livestock"]],
    ["self-agriculture-9", ["crop", "livestock"]],
    ["zv-hotel-3", ["hotel"]],
    ["nothing", []],
  ])("%s gives %j", (id, want) => {
    expect(categoriesOfId(id)).toEqual(want);
  });
});

describe("names and known categories", () => {
  it.each([
    ["mfg-hosei", "lo", "ຕັດຫຍິບເຄື່ອງນຸ່ງ"],
    ["crop", "zh", "耕种农业"],
    ["crop", "fr", "Crop Farming"],
    ["no-such-id", "en", "no-such-id"],
  ])("categoryDisplayName(%s, %s)", (id, language, want) => {
    expect(categoryDisplayName(id, language)).toBe(want);
  });

  it("names industries with their fallbacks", () => {
    expect(industryDisplayName("agri", "ja")).toBe("農業");
    expect(industryDisplayName("mfg", "mn")).toBe("Аж үйлдвэрийн үйлдвэрлэл");
    expect(industryDisplayName("moon", "en")).toBe("moon");
  });

  it("knows only bank categories", () => {
    expect(isKnownCategory("crop")).toBe(true);
    expect(isKnownCategory("ship-zousen")).toBe(false);
    expect(isKnownCategory("")).toBe(false);
  });
});
