import { describe, expect, it } from "vitest";
import { defaultCountdown, type CountdownRecord } from "../prefs/userPrefs";
import { dateInDays, daysUntil, formatExamDate, monthGrid, monthTitle, parseYmd, timeMinus, weekdayNames } from "./dates";
import { DEFAULT_JP_VENUE, MANUAL, initialFormState, reduceForm, saveForm, type CountdownFormState, type FormAction } from "./formModel";
import { placeCalendar } from "./ExamDatePicker";
import { JP_PREFECTURES, OVERSEAS_COUNTRIES } from "./venueDirectory";
import { displayAddress, findDomesticVenue, findPrefecture, venueSummary, vendorVenuePage } from "./venues";

// 2026-03-10 14:00 local time: a Tuesday.
const NOW = new Date(2026, 2, 10, 14, 0);

describe("exam dates", () => {
  it.each([
    ["2026-03-10", 0],
    ["2026-03-11", 1],
    ["2026-04-07", 28],
    ["2026-03-01", 0], // in the past
    ["", 0],
    ["2026-xx-01", 0],
    ["2026-02-30", 0],
    [" 2027-03-10 ", 365],
  ])("daysUntil(%j) is %i", (date, want) => {
    expect(daysUntil(date, NOW)).toBe(want);
  });

  it("parses only real calendar dates", () => {
    expect(parseYmd("2028-02-29")).toEqual({ year: 2028, month: 2, day: 29 });
    expect(parseYmd("2027-02-29")).toBeUndefined();
    expect(parseYmd("2026-13-01")).toBeUndefined();
    expect(parseYmd(42)).toBeUndefined();
  });

  it("proposes dates counted from today's local date", () => {
    expect(dateInDays(28, NOW)).toBe("2026-04-07");
    expect(dateInDays(-3, NOW)).toBe("2026-03-10");
    expect(dateInDays(1.6, new Date(2026, 11, 31, 23, 59))).toBe("2027-01-02");
  });

  it.each([
    ["09:30", 45, "08:45"],
    ["09:30", 30, "09:00"],
    ["00:15", 45, "23:30"],
    ["00:15", 30, "23:45"],
    ["", 30, "09:00"],
    ["25:99", 30, "09:00"],
  ])("timeMinus(%j, %i) is %s", (time, minutes, want) => {
    expect(timeMinus(time, minutes)).toBe(want);
  });

  it("formats the exam date in Chinese, Japanese and English", () => {
    expect(formatExamDate("2026-03-10", "zh")).toBe("2026年3月10日（周二）");
    expect(formatExamDate("2026-03-08", "ja")).toBe("2026年3月8日（日）");
    expect(formatExamDate("2026-03-10", "en")).toMatch(/Tue.*Mar.*10.*2026/);
    expect(formatExamDate("someday", "zh")).toBe("someday");
  });

  it("lays out a month from the Sunday before its first day, with English names", () => {
    const grid = monthGrid(2026, 3);
    expect(grid).toHaveLength(42);
    expect(grid[0]).toEqual({ year: 2026, month: 3, day: 1 }); // 1 March 2026 is a Sunday
    expect(monthGrid(2026, 4)[0]).toEqual({ year: 2026, month: 3, day: 29 });
    expect(monthTitle(2026, 3, "en")).toBe("Mar 2026");
    expect(weekdayNames("en")).toEqual(["S", "M", "T", "W", "T", "F", "S"]);
  });
});

describe("venue directory", () => {
  it("holds the prefectures and countries in the vendor's order", () => {
    expect(JP_PREFECTURES).toHaveLength(44);
    expect(JP_PREFECTURES[0]!.prefJa).toBe("北海道");
    expect(JP_PREFECTURES.at(-1)!.prefJa).toBe("沖縄県");
    expect(OVERSEAS_COUNTRIES.map((c) => c.countryJa)).toHaveLength(13);
  });

  it.each([["东京都"], ["東京都"], [" tokyo "], ["TOKYO"]])("finds Tokyo by %j", (name) => {
    expect(findPrefecture(name)?.prefJa).toBe("東京都");
  });

  it.each([
    ["御茶ノ水ソラシティ（JPM2 / JPM3）", "御茶ノ水ソラシティ"],
    ["御茶ノ水ソラシティ", "御茶ノ水ソラシティ"],
    ["御茶ノ水ソラシティ会場", "御茶ノ水ソラシティ"],
    ["町田（JPB42）会場", "町田"],
    ["新宿", undefined],
  ])("recognises the stored centre %j", (text, want) => {
    expect(findDomesticVenue(findPrefecture("東京都"), text)?.name).toBe(want);
  });

  it.each<[Partial<CountdownRecord>, string, string]>([
    [{}, "zh", "日本 · 东京都 · 考场待定"],
    [{ jpPref: "東京都", jpVenue: "町田（JPB42）" }, "en", "Japan · Tokyo · 町田（JPB42）"],
    [{ jpPref: "山梨県" }, "ja", "日本 · 山梨県 · 会場未定"],
    [{ jpPref: "" }, "en", "Japan · Tokyo · Center TBD"],
    [{ region: "overseas", osCountry: "菲律宾", osCity: "マニラ", osSchool: "X (PHJ01)" }, "en", "Philippines · Manila · X (PHJ01)"],
    [{ region: "overseas" }, "zh", "国家 · 城市 · 学校 / 考点"],
    [{ region: "overseas", osCountry: "Atlantis", osCity: "Poseidonia" }, "zh", "Atlantis · Poseidonia · 学校 / 考点"],
  ])("summarises %j in %s", (record, lang, want) => {
    expect(venueSummary({ ...defaultCountdown(), ...record }, lang)).toBe(want);
  });

  it("links the vendor's centre list in the interface language", () => {
    expect(vendorVenuePage("ja", "jp")).toMatch(/^https:\/\/[^/]+\/ssw\/hall\/domestic\/$/);
    expect(vendorVenuePage("zh", "overseas")).toMatch(/\/zh-CHS\/ssw\/hall\/overseas\/$/);
    expect(vendorVenuePage("vi", "jp")).toMatch(/\/en\/ssw\/hall\/domestic\/$/);
    expect(displayAddress("https://www.example.com/en/x/")).toBe("example.com/en/x/");
  });
});

const CANDIDATE = { candidateName: "PROMETRIC Taro", candidateId: "JPN2025-0412-7781" };

function form(record: Partial<CountdownRecord> = {}, lang = "zh"): CountdownFormState {
  return initialFormState({ ...defaultCountdown(), ...record }, CANDIDATE, lang, NOW);
}

function run(state: CountdownFormState, actions: FormAction[], lang = "zh"): CountdownFormState {
  return actions.reduce((s, a) => reduceForm(s, a, lang), state);
}

describe("schedule form", () => {
  it("proposes 28 days ahead, 09:30 and the first Tokyo centre without a saved schedule", () => {
    const s = form();
    expect(s).toMatchObject({ date: "2026-04-07", hour: "09", minute: "30", region: "jp", prefText: "东京都", venueText: DEFAULT_JP_VENUE });
    expect(s).toMatchObject({ prefManual: false, venueManual: false, name: "", id: "JPN2025-0412-7781" });
    expect(s).toMatchObject({ countryText: "菲律宾", cityText: "马尼拉", schoolText: "Philippines Manila Makati City (PHJ01)" });
  });

  it("saving only the candidate leaves the schedule unset", () => {
    const s = run(form(), [{ type: "name", name: "  YAMADA Hanako " }, { type: "id", id: "jp1234567 " }]);
    const saved = saveForm(s, { countdown: defaultCountdown(), ...CANDIDATE }, true, "zh", NOW);
    expect(saved).toEqual({ ok: true, candidate: { candidateName: "YAMADA Hanako", candidateId: "JP1234567" } });
  });

  // The proposed date and Tokyo centre become the learner's only once touched (or once saved before).
  it.each([
    ["untouched, nothing saved before", {}, [], undefined],
    ["untouched, a schedule saved before", { isSet: true, examDate: "2026-05-01" }, [], { isSet: true, examDate: "2026-05-01" }],
    ["only the time touched", {}, [{ type: "slot", time: "10:00" }], { isSet: true, examDate: "2026-04-07", examTime: "10:00" }],
    ["only the region touched", {}, [{ type: "region", region: "overseas" }], { isSet: true, region: "overseas", examDate: "2026-04-07" }],
  ] as [string, Partial<CountdownRecord>, FormAction[], Partial<CountdownRecord> | undefined][])("saves the schedule %s as %j", (_name, record, actions, want) => {
    const stored = { ...defaultCountdown(), ...record };
    const s = run(initialFormState(stored, CANDIDATE, "zh", NOW), [{ type: "name", name: "YAMADA Hanako" }, ...actions]);
    const saved = saveForm(s, { countdown: stored, ...CANDIDATE }, true, "zh", NOW);
    expect(saved.ok).toBe(true);
    if (!saved.ok) return;
    expect(saved.candidate?.candidateName).toBe("YAMADA Hanako");
    if (want === undefined) expect(saved.countdown).toBeUndefined();
    else expect(saved.countdown).toMatchObject(want);
  });

  it("refuses an empty name for a named candidate and a bad id, and saves nothing", () => {
    const s = run(form(), [{ type: "id", id: "J1234567" }]);
    const saved = saveForm(s, { countdown: defaultCountdown(), candidateName: "LI Lei", candidateId: "JP1234567" }, true, "en", NOW);
    expect(saved).toEqual({ ok: false, nameError: "Please enter the candidate name.", idError: expect.stringContaining("Invalid ID format") });
  });

  it("a touched schedule is saved with its venue, and a locked candidate is left alone", () => {
    const s = run(form(), [{ type: "slot", time: "14:30" }, { type: "date", date: "2026-05-01" }]);
    const saved = saveForm(s, { countdown: defaultCountdown(), ...CANDIDATE }, false, "zh", NOW);
    expect(saved).toEqual({
      ok: true,
      countdown: { ...defaultCountdown(), isSet: true, examDate: "2026-05-01", examTime: "14:30", jpPref: "东京都", jpVenue: DEFAULT_JP_VENUE, osCountry: "菲律宾", osCity: "马尼拉", osSchool: "Philippines Manila Makati City (PHJ01)" },
    });
  });

  it("choosing a prefecture fills its first centre; the manual option empties both", () => {
    let s = run(form(), [{ type: "prefecture", prefJa: "沖縄県" }]);
    expect(s).toMatchObject({ prefText: "冲绳县", venueText: "那覇港町（JP909）", venueManual: false, touched: true });
    s = run(s, [{ type: "prefecture", prefJa: "北海道" }]);
    expect(s).toMatchObject({ prefText: "北海道", venueText: "", venueManual: true });
    s = run(s, [{ type: "prefecture", prefJa: MANUAL }]);
    expect(s).toMatchObject({ prefText: "", prefManual: true, venueText: "", venueManual: true });
    const saved = saveForm(s, { countdown: defaultCountdown(), ...CANDIDATE }, false, "en", NOW);
    expect(saved.ok && saved.countdown).toMatchObject({ jpPref: "", jpVenue: "Center TBD" });
  });

  it("cascades countries, cities and centres, and returns from manual entry to the list", () => {
    let s = run(form({ region: "overseas", osCountry: "柬埔寨" }), [{ type: "country", countryJa: "フィリピン" }]);
    expect(s).toMatchObject({ countryText: "菲律宾", cityText: "马尼拉", schoolText: "Philippines Manila Makati City (PHJ01)" });
    s = run(s, [{ type: "city", cityJa: "セブ" }]);
    expect(s).toMatchObject({ cityText: "宿务", schoolText: "Philippines Cebu (PHJ03)", schoolManual: false });
    s = run(s, [{ type: "city", cityJa: MANUAL }]);
    expect(s).toMatchObject({ cityManual: true, cityText: "", schoolManual: true, schoolText: "", countryManual: false });
    s = run(s, [{ type: "cityList" }]);
    expect(s).toMatchObject({ cityText: "马尼拉", schoolText: "Philippines Manila Makati City (PHJ01)" });
    s = run(s, [{ type: "country", countryJa: MANUAL }, { type: "countryList" }]);
    expect(s).toMatchObject({ countryText: "孟加拉国", cityText: "达卡", cityManual: false, schoolText: "", schoolManual: true });
  });

  it("reopens a stored schedule with its listed and typed names", () => {
    const s = form({ isSet: true, examDate: "2026-06-01", examTime: "7:05", jpPref: "Tokyo", jpVenue: "立川駅北口会場", region: "overseas", osCountry: "Atlantis", osCity: "X", osSchool: "Y" }, "en");
    expect(s).toMatchObject({ date: "2026-06-01", hour: "07", minute: "05", prefText: "Tokyo", venueText: "立川駅北口（JPA79）", venueManual: false });
    expect(s).toMatchObject({ countryText: "Atlantis", countryManual: true, cityText: "X", cityManual: true, schoolText: "Y", schoolManual: true });
    expect(form({ examTime: "26:00" })).toMatchObject({ hour: "09", minute: "30" });
  });
});

describe("calendar placement", () => {
  const viewport = { width: 1280, height: 800 };
  it.each([
    ["below a button at full scale", { left: 500, top: 100, bottom: 138, width: 200 }, 200, { scale: 1, width: 256, left: 500, upward: false, anchorY: 142 }],
    ["above a button near the bottom", { left: 500, top: 600, bottom: 638, width: 200 }, 200, { scale: 1, upward: true, anchorY: 596 }],
    ["scaled and kept inside the window", { left: 1200, top: 100, bottom: 119, width: 100 }, 200, { scale: 0.5, width: 128, left: 1144, upward: false, anchorY: 121 }],
    ["at scale 1 when the layout width is unknown", { left: 0, top: 10, bottom: 20, width: 100 }, 0, { scale: 1, left: 8 }],
  ])("opens %s", (_name, button, layoutWidth, want) => {
    expect(placeCalendar(button, layoutWidth, viewport)).toMatchObject(want);
  });
});
