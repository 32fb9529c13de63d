// Traditional Chinese forms of the section and topic titles the app gives
// its paper layouts, keyed by the Chinese title a paper carries (papers kept
// in older attempt records carry the same titles, so they read the same).
export const TRADITIONAL_SECTION_TITLES: Readonly<Record<string, string>> = {
  日语听音填数字: "日語聽音填數字",
  日语听音单选: "日語聽音單選",
  学科: "學科",
  实技读图: "實技讀圖",
  学科試験: "學科試驗",
  実技試験: "實技試驗",
  "学科・实技试验": "學科・實技試驗",
  "介护日语试验（词汇・会话・文书）": "介護日語試驗（詞彙・會話・文書）",
  文字与词汇: "文字與詞彙",
  会话与表达: "會話與表達",
  听力理解: "聽力理解",
  阅读理解: "閱讀理解",
  "日本語試験（聴解）": "日本語試驗（聽解）",
  "学科・実技試験": "學科・實技試驗",
  综合练习: "綜合練習",
  介护基础: "介護基礎",
  身心构造: "身心構造",
  沟通技术: "溝通技術",
  生活支援技术: "生活支援技術",
  实技: "實技",
  词语: "詞語",
  会话: "會話",
  文书: "文書",
};
