// The test centres the schedule form offers: prefectures of Japan with their
// centres, and overseas countries with their cities and centres, in the test
// vendor's order, plus the romanised names shown in languages other than
// Chinese and Japanese. Names not listed here can always be typed by hand.

export interface DomesticVenue {
  name: string;
  /** City or ward within the prefecture. */
  city: string;
  /** The vendor's centre code; two codes are joined by " / ". */
  code: string;
}

export interface Prefecture {
  prefJa: string;
  prefZh: string;
  venues: DomesticVenue[];
}

export interface OverseasVenue {
  name: string;
  code: string;
  operator: string;
}

export interface OverseasCity {
  cityJa: string;
  cityZh: string;
  venues: OverseasVenue[];
}

export interface OverseasCountry {
  countryJa: string;
  countryZh: string;
  cities: OverseasCity[];
}

function pref(prefJa: string, prefZh: string, venues: DomesticVenue[] = []): Prefecture {
  return { prefJa, prefZh, venues };
}

function country(countryJa: string, countryZh: string, cities: OverseasCity[] = []): OverseasCountry {
  return { countryJa, countryZh, cities };
}

export const JP_PREFECTURES: readonly Prefecture[] = [
  pref("北海道", "北海道"),
  pref("青森県", "青森县"),
  pref("岩手県", "岩手县"),
  pref("宮城県", "宫城县"),
  pref("秋田県", "秋田县"),
  pref("山形県", "山形县"),
  pref("福島県", "福岛县"),
  pref("茨城県", "茨城县"),
  pref("栃木県", "栃木县"),
  pref("群馬県", "群马县"),
  pref("埼玉県", "埼玉县"),
  pref("千葉県", "千叶县"),
  pref("東京都", "东京都", [
    { name: "御茶ノ水ソラシティ", city: "23区東", code: "JPM2 / JPM3" },
    { name: "西新宿・都庁前", city: "23区西", code: "JPA30" },
    { name: "立川駅北口", city: "立川市", code: "JPA79" },
    { name: "町田", city: "町田市", code: "JPB42" },
    { name: "OTAFF Tokyo", city: "23区東", code: "JPO01 / JPO02" },
  ]),
  pref("神奈川県", "神奈川县"),
  pref("新潟県", "新潟县"),
  pref("富山県", "富山县"),
  pref("石川県", "石川县"),
  pref("福井県", "福井县"),
  pref("長野県", "长野县"),
  pref("静岡県", "静冈县"),
  pref("愛知県", "爱知县"),
  pref("滋賀県", "滋贺县"),
  pref("京都府", "京都府"),
  pref("大阪府", "大阪府"),
  pref("兵庫県", "兵库县"),
  pref("奈良県", "奈良县"),
  pref("和歌山県", "和歌山县"),
  pref("鳥取県", "鸟取县"),
  pref("島根県", "岛根县"),
  pref("岡山県", "冈山县"),
  pref("広島県", "广岛县"),
  pref("山口県", "山口县"),
  pref("徳島県", "德岛县"),
  pref("香川県", "香川县"),
  pref("愛媛県", "爱媛县"),
  pref("高知県", "高知县"),
  pref("福岡県", "福冈县"),
  pref("佐賀県", "佐贺县"),
  pref("長崎県", "长崎县"),
  pref("熊本県", "熊本县"),
  pref("大分県", "大分县"),
  pref("宮崎県", "宫崎县"),
  pref("鹿児島県", "鹿儿岛县"),
  pref("沖縄県", "冲绳县", [{ name: "那覇港町", city: "那覇市", code: "JP909" }]),
];

export const OVERSEAS_COUNTRIES: readonly OverseasCountry[] = [
  country("バングラデシュ", "孟加拉国", [{ cityJa: "ダッカ", cityZh: "达卡", venues: [] }]),
  country("カンボジア", "柬埔寨", [
    {
      cityJa: "プノンペン",
      cityZh: "金边",
      venues: [{ name: "Cambodia Phnom Penh Boeng Keng Kang", code: "KBJ01", operator: "Education Development Institute EDI" }],
    },
  ]),
  country("インド", "印度", [
    { cityJa: "グルガオン", cityZh: "古尔冈", venues: [] },
    { cityJa: "ベンガルール", cityZh: "班加罗尔", venues: [] },
    { cityJa: "ゴウハティ", cityZh: "古瓦哈提", venues: [] },
  ]),
  country("インドネシア", "印度尼西亚"),
  country("モンゴル", "蒙古"),
  country("ミャンマー", "缅甸"),
  country("ネパール", "尼泊尔"),
  country("パキスタン", "巴基斯坦"),
  country("フィリピン", "菲律宾", [
    {
      cityJa: "マニラ",
      cityZh: "马尼拉",
      venues: [
        { name: "Philippines Manila Makati City", code: "PHJ01", operator: "Prometric Bulatao Test Center" },
        { name: "Philippines Manila PCampa", code: "PHJ05", operator: "9.0 Niner Pcampa" },
      ],
    },
    { cityJa: "セブ", cityZh: "宿务", venues: [{ name: "Philippines Cebu", code: "PHJ03", operator: "" }] },
    { cityJa: "ダバオ", cityZh: "达沃", venues: [{ name: "Philippines Davao", code: "PHJ04", operator: "" }] },
  ]),
  country("スリランカ", "斯里兰卡"),
  country("タイ", "泰国"),
  country("ウズベキスタン", "乌兹别克斯坦"),
  country("ベトナム", "越南", [
    { cityJa: "ホーチミン", cityZh: "胡志明市", venues: [] },
    { cityJa: "ダナン", cityZh: "岘港", venues: [] },
  ]),
];

/** Romanised names by Japanese name: all 47 prefectures, the countries and the cities. */
export const ENGLISH_NAMES: Readonly<Record<string, string>> = {
  北海道: "Hokkaido",
  青森県: "Aomori",
  岩手県: "Iwate",
  宮城県: "Miyagi",
  秋田県: "Akita",
  山形県: "Yamagata",
  福島県: "Fukushima",
  茨城県: "Ibaraki",
  栃木県: "Tochigi",
  群馬県: "Gunma",
  埼玉県: "Saitama",
  千葉県: "Chiba",
  東京都: "Tokyo",
  神奈川県: "Kanagawa",
  新潟県: "Niigata",
  富山県: "Toyama",
  石川県: "Ishikawa",
  福井県: "Fukui",
  山梨県: "Yamanashi",
  長野県: "Nagano",
  岐阜県: "Gifu",
  静岡県: "Shizuoka",
  愛知県: "Aichi",
  三重県: "Mie",
  滋賀県: "Shiga",
  京都府: "Kyoto",
  大阪府: "Osaka",
  兵庫県: "Hyogo",
  奈良県: "Nara",
  和歌山県: "Wakayama",
  鳥取県: "Tottori",
  島根県: "Shimane",
  岡山県: "Okayama",
  広島県: "Hiroshima",
  山口県: "Yamaguchi",
  徳島県: "Tokushima",
  香川県: "Kagawa",
  愛媛県: "Ehime",
  高知県: "Kochi",
  福岡県: "Fukuoka",
  佐賀県: "Saga",
  長崎県: "Nagasaki",
  熊本県: "Kumamoto",
  大分県: "Oita",
  宮崎県: "Miyazaki",
  鹿児島県: "Kagoshima",
  沖縄県: "Okinawa",
  バングラデシュ: "Bangladesh",
  カンボジア: "Cambodia",
  インド: "India",
  インドネシア: "Indonesia",
  モンゴル: "Mongolia",
  ミャンマー: "Myanmar",
  ネパール: "Nepal",
  パキスタン: "Pakistan",
  フィリピン: "Philippines",
  スリランカ: "Sri Lanka",
  タイ: "Thailand",
  ウズベキスタン: "Uzbekistan",
  ベトナム: "Vietnam",
  ダッカ: "Dhaka",
  プノンペン: "Phnom Penh",
  グルガオン: "Gurugram",
  ベンガルール: "Bengaluru",
  ゴウハティ: "Guwahati",
  マニラ: "Manila",
  セブ: "Cebu",
  ダバオ: "Davao",
  ホーチミン: "Ho Chi Minh City",
  ダナン: "Da Nang",
};

/** Chinese names by Japanese name: the directory's, and those of the prefectures without a centre. */
export const CHINESE_NAMES: Readonly<Record<string, string>> = Object.fromEntries([
  ["山梨県", "山梨县"],
  ["岐阜県", "岐阜县"],
  ["三重県", "三重县"],
  ...JP_PREFECTURES.map((p) => [p.prefJa, p.prefZh]),
  ...OVERSEAS_COUNTRIES.flatMap((c) => [[c.countryJa, c.countryZh], ...c.cities.map((city) => [city.cityJa, city.cityZh])]),
]);

/** Every place of the directory by its Japanese name (the names the other languages translate). */
export const JAPANESE_NAMES: Readonly<Record<string, string>> = Object.fromEntries(Object.keys(ENGLISH_NAMES).map((ja) => [ja, ja]));
