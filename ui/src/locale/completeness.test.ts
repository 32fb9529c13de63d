// Every interface language carries every text: the eight dictionary tables,
// the screen-owned tables and the terms document, each with exactly the keys
// of English, no empty text, and the placeholders of the English text.
import { describe, expect, it } from "vitest";
import en from "./dictionaries/en";
import { EXAM_LANGUAGE_RESULT_TEXTS } from "./dictionaries/examLanguages";
import enScreens from "./screens/en";
import { languageTables } from "./languageTables";
import { UI_LANGUAGE_CODES } from "./uiLanguages";

const EXAM_ONLY_LANGUAGES = ["ne", "uz", "si", "ta", "hi", "bn", "ur"];

const placeholders = (text: string) => [...new Set(text.match(/\{\w+\}/g) ?? [])].sort();

/** Flattens nested tables ({ topics: { question } } becomes "topics.question"). */
function flatten(table: object, prefix = ""): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(table)) {
    if (value !== null && typeof value === "object") Object.assign(out, flatten(value, `${prefix}${key}.`));
    else out[`${prefix}${key}`] = value;
  }
  return out;
}

/** Lists what is wrong with one table against its English form. */
function faults(name: string, table: object | undefined, english: object): string[] {
  const own = flatten(table ?? {});
  const want = flatten(english);
  const found: string[] = [];
  for (const key of Object.keys(want)) if (!(key in own)) found.push(`${name}.${key} missing`);
  for (const [key, text] of Object.entries(own)) {
    if (!(key in want)) found.push(`${name}.${key} is not an English key`);
    else if (typeof text !== "string" || text.trim() === "") found.push(`${name}.${key} is empty`);
    else if (placeholders(text).join() !== placeholders(want[key] as string).join()) found.push(`${name}.${key} placeholders differ`);
  }
  return found;
}

describe("every interface language is complete", () => {
  it.each(UI_LANGUAGE_CODES)("%s: dictionary tables", (code) => {
    const dict = languageTables(code)!.dictionary as Record<string, object | undefined>;
    const found: string[] = [];
    for (const [section, english] of Object.entries(en)) {
      found.push(...faults(section, dict[section], english));
    }
    for (const section of Object.keys(dict)) if (!(section in en)) found.push(`${section} is not a section`);
    expect(found).toEqual([]);
  });

  it.each(UI_LANGUAGE_CODES)("%s: screen tables", (code) => {
    const screens = languageTables(code)!.screens as unknown as Record<string, object | undefined>;
    const found = Object.entries(enScreens).flatMap(([table, english]) => faults(table, screens[table], english));
    expect(found).toEqual([]);
  });

  it.each(EXAM_ONLY_LANGUAGES)("%s: result words of an exam-only language", (code) => {
    expect(faults("result", EXAM_LANGUAGE_RESULT_TEXTS[code], en.result)).toEqual([]);
  });
});

describe("terms documents", () => {
  const chinese = languageTables("zh")!.terms;

  it.each(UI_LANGUAGE_CODES)("%s has every section of the Chinese document, none of them empty", (code) => {
    const doc = languageTables(code)?.terms;
    expect(doc, `no terms document for ${code}`).toBeTruthy();
    expect(doc!.version).toBe(chinese.version);
    expect(doc!.date).toBe(chinese.date);
    expect(doc!.sections.map((s) => s.id)).toEqual(chinese.sections.map((s) => s.id));
    const texts = [
      doc!.documentTitle, doc!.versionLabel, doc!.updatedLabel, ...doc!.preamble, doc!.checkboxTerms, doc!.readStatusDone,
      doc!.readStatusReading, doc!.agreeHint, doc!.disagreeBtn, doc!.continueBtn,
    ];
    for (const section of doc!.sections) {
      const zhSection = chinese.sections.find((s) => s.id === section.id)!;
      expect(section.paragraphs.length, section.id).toBeGreaterThan(0);
      expect(section.bullets?.length ?? 0, `${section.id} bullets`).toBe(zhSection.bullets?.length ?? 0);
      texts.push(section.heading, ...section.paragraphs, ...(section.bullets ?? []));
    }
    expect(texts.filter((t) => typeof t !== "string" || t.trim() === "")).toEqual([]);
    expect(doc!.versionLabel).toContain(chinese.version);
    expect(doc!.updatedLabel).toContain(chinese.date);
  });
});
