// ビルクリーニング (building): a generated bank of 300 questions in one
// 300-question paper, for speed and memory measurements with a bank of
// realistic size. Three question forms (floor area, dilution, finishing
// time) are filled with numbers from a fixed sequence, so every run writes
// the same bank.
import { choice, typed } from "../lib.mjs";

const topicRoot = { zh: ["楼宇清洁", "计算"], ja: ["ビルクリーニング", "計算"] };
const COUNT = 300;

// A small linear congruential sequence: the same numbers on every run.
let seed = 20261217;
const next = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
};

const pad = (n) => String(n).padStart(2, "0");

function area(i) {
  const a = 3 + next(18);
  const b = 2 + next(14);
  return typed({
    id: `zv-building-q${String(i + 1).padStart(3, "0")}`,
    topicRoot, topic: ["面积", "面積"],
    ja: `床の縦は${a}メートル、横は${b}メートルです。面積は何平方メートルですか。数字で書いてください。`,
    zh: `地面长${a}米、宽${b}米。面积是多少平方米？请用数字填写。`,
    answer: String(a * b),
    why: { zh: `${a}×${b}＝${a * b}平方米。`, ja: `${a}×${b}＝${a * b}平方メートルです。` },
  });
}

function dilution(i) {
  const soap = 10 * (1 + next(9));
  const total = soap * (5 + next(16));
  const water = total - soap;
  const wrong = [total, water + soap * 2, Math.max(soap, water - soap)].filter((v) => v !== water);
  const values = [water, ...new Set(wrong)].slice(0, 4);
  while (values.length < 4) values.push(water + 10 * values.length);
  const correct = next(4);
  [values[0], values[correct]] = [values[correct], values[0]];
  return choice({
    id: `zv-building-q${String(i + 1).padStart(3, "0")}`,
    topicRoot, topic: ["稀释", "希釈"],
    ja: `洗剤${soap}mLを水でうすめて、全部で${total}mLにします。水は何mL入れますか。`,
    zh: `把${soap}mL洗涤剂用水稀释，总量为${total}mL。要加多少mL水？`,
    options: values.map((v) => [`${v}mL`, `${v}mL`]),
    correct,
    why: { zh: `${total}−${soap}＝${water}mL。`, ja: `${total}−${soap}＝${water}mLです。` },
  });
}

function finish(i) {
  const h = 8 + next(10);
  const m = 5 * next(12);
  const d = 15 * (1 + next(6));
  const end = h * 60 + m + d;
  const fmt = (t) => `${Math.floor(t / 60)}時${pad(t % 60)}分`;
  const fmtZh = (t) => `${Math.floor(t / 60)}点${pad(t % 60)}分`;
  const times = [end, end - 15, end + 15, end + 30];
  const correct = next(4);
  [times[0], times[correct]] = [times[correct], times[0]];
  return choice({
    id: `zv-building-q${String(i + 1).padStart(3, "0")}`,
    topicRoot, topic: ["作业时间", "作業時間"],
    ja: `清掃は${fmt(h * 60 + m)}から${d}分間です。終わるのは何時何分ですか。`,
    zh: `清扫从${fmtZh(h * 60 + m)}开始，共${d}分钟。几点几分结束？`,
    options: times.map((t) => [fmt(t), fmtZh(t)]),
    correct,
    why: { zh: `${fmtZh(h * 60 + m)}加${d}分钟是${fmtZh(end)}。`, ja: `${fmt(h * 60 + m)}の${d}分後は${fmt(end)}です。` },
  });
}

const FORMS = [area, dilution, finish];
const questions = Array.from({ length: COUNT }, (_, i) => FORMS[i % FORMS.length](i));

export default {
  categoryId: "building",
  groupId: "ssw1-building-cleaning",
  mockPapers: [
    { id: "zv-building-mock-300", title: "速度测试卷（300题）", minutes: 300, status: "ready", questions },
  ],
  practice: questions,
};
