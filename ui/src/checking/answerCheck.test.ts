import { describe, expect, it } from "vitest";
import type { Question } from "../bank/types";
import {
  answerInputHelp,
  answerState,
  canonicalDecimalText,
  checkAnswer,
  correctAnswerText,
  countAnswerStates,
  isAnswered,
  parseClockTime,
  parseDecimal,
} from "./answerCheck";

const choiceQ: Question = { id: "c", type: "choice", text: "", tr: "", options: ["a", "b", "c", "d"], answer: 2 };
const typedQ = (accepted: string[], time = false): Question => ({
  id: "t",
  type: "numeric_input",
  text: "",
  tr: "",
  answer: accepted[0] ?? "",
  acceptedAnswers: accepted,
  ...(time ? { answerFormat: "time_hhmm" } : {}),
});

describe("isAnswered", () => {
  it.each([
    [0, true],
    [3, true],
    ["12", true],
    [" ７ ", true],
    ["", false],
    ["   ", false],
    ["\u3000", false],
    [undefined, false],
    [null, false],
    [Number.NaN, false],
    [Number.POSITIVE_INFINITY, false],
    [[1], false],
    [{}, false],
    [true, false],
  ])("%j → %s", (value, want) => expect(isAnswered(value)).toBe(want));
});

describe("parseClockTime", () => {
  it.each([
    ["8:30", "08:30"],
    ["08:30", "08:30"],
    ["830", "08:30"],
    ["0830", "08:30"],
    ["２３：５９", "23:59"],
    ["0:00", "00:00"],
    ["24:00", undefined],
    ["8:5", undefined],
    ["0860", undefined],
    ["8:30:00", undefined],
    ["-8:30", undefined],
    ["8 :30", undefined],
    ["12345", undefined],
    ["", undefined],
  ])("%j → %j", (text, want) => expect(parseClockTime(text)).toBe(want));
});

describe("checkAnswer", () => {
  it.each([
    ["unanswered blank", choiceQ, "  ", { answered: false, validFormat: true, correct: false }],
    ["unanswered absent", choiceQ, undefined, { answered: false, validFormat: true, correct: false }],
    ["choice correct", choiceQ, 2, { answered: true, validFormat: true, correct: true, normalized: 2 }],
    ["choice wrong", choiceQ, 0, { answered: true, validFormat: true, correct: false, normalized: 0 }],
    ["choice as text is invalid", choiceQ, "2", { answered: true, validFormat: false, correct: false }],
    ["choice out of range", choiceQ, 4, { answered: true, validFormat: false, correct: false }],
    ["choice not whole", choiceQ, 1.5, { answered: true, validFormat: false, correct: false }],
    ["choice negative", choiceQ, -1, { answered: true, validFormat: false, correct: false }],
    ["five digits invalid", typedQ(["12345"]), "12345", { answered: true, validFormat: false, correct: false }],
    ["007 is its own text", typedQ(["7"]), "007", { answered: true, validFormat: true, correct: false, normalized: "007" }],
    ["007 matches 007", typedQ(["007"]), "007", { answered: true, validFormat: true, correct: true, normalized: "007" }],
    ["full-width digits", typedQ(["12"]), "１２", { answered: true, validFormat: true, correct: true, normalized: "12" }],
    ["letters invalid", typedQ(["12"]), "12a", { answered: true, validFormat: false, correct: false }],
    ["missing accepted list", { ...typedQ(["1"]), acceptedAnswers: undefined }, "1", { answered: true, validFormat: true, correct: false, normalized: "1" }],
  ])("%s", (_name, question, value, want) => expect(checkAnswer(question, value)).toEqual(want));

  const fourDigit = typedQ(["0830"], true);
  it.each([
    ["0830", true, true, "0830"],
    ["8:30", true, true, "0830"],
    ["08:30", true, true, "0830"],
    ["０８：３０", true, true, "0830"],
    ["830", true, false, "830"],
    ["24:00", false, false, undefined],
    ["8:5", false, false, undefined],
    ["0860", false, false, undefined],
  ])("time with accepted 0830: %j", (value, valid, correct, normalized) => {
    const check = checkAnswer(fourDigit, value);
    expect(check).toMatchObject({ answered: true, validFormat: valid, correct });
    expect(check.normalized).toBe(normalized);
  });

  it.each([
    ["8:30", true],
    ["08:30", false],
    ["830", false],
  ])("time with accepted 8:30 only: %j correct=%s", (value, correct) => {
    expect(checkAnswer(typedQ(["8:30"], true), value).correct).toBe(correct);
  });

  it("compares 12:05 as 1205 when four-digit answers are accepted", () => {
    expect(checkAnswer(typedQ(["1205"], true), "12:05")).toMatchObject({ correct: true, normalized: "1205" });
  });
});

describe("answer states", () => {
  it("gives unanswered, unchecked, correct and incorrect", () => {
    expect(answerState(choiceQ, undefined, true)).toBe("unanswered");
    expect(answerState(choiceQ, 2, false)).toBe("unchecked");
    expect(answerState(choiceQ, 2, true)).toBe("correct");
    expect(answerState(choiceQ, 1, true)).toBe("incorrect");
  });

  it("counts every state and the answered total", () => {
    const qs = ["a", "b", "c", "d", "e"].map((id) => ({ ...choiceQ, id }));
    const counts = countAnswerStates(qs, { a: 2, b: 1, c: 2, d: "" }, new Set(["a", "b", "d"]));
    expect(counts).toEqual({ unanswered: 2, unchecked: 1, correct: 1, incorrect: 1, answered: 3 });
  });
});

describe("texts", () => {
  it.each([
    ["zh", true, "请输入半角数字，可用半角冒号分隔时和分。"],
    ["zh", false, "请输入半角数字，按题目要求补零。"],
    ["ja", true, "時刻を半角数字で入力してください。コロンも使用できます。"],
    ["zh-TW", false, "請依題目指定的格式輸入半形數字，需要時請補零。"],
    ["th", true, "กรอกเวลาเป็นตัวเลข ใช้เครื่องหมายทวิภาค (:) ได้"],
    ["fr", true, "Enter the time using digits. A colon is allowed."],
    ["en", false, "Enter digits in the requested format."],
  ])("input help in %s (time %s)", (lang, time, want) => {
    expect(answerInputHelp(typedQ(["1"], time), lang)).toBe(want);
  });

  it("has no help line for a choice question", () => expect(answerInputHelp(choiceQ, "zh")).toBe(""));

  it("letters every option, also past D", () => {
    expect(correctAnswerText(choiceQ)).toBe("C. c");
    const six: Question = { ...choiceQ, options: ["1", "2", "3", "4", "5", "6"], answer: 5 };
    expect(correctAnswerText(six)).toBe("F. 6");
    expect(correctAnswerText(typedQ(["0830"], true))).toBe("0830");
  });
});

describe("decimals", () => {
  it.each([
    ["12", 12],
    ["-0.50", -0.5],
    ["+.5", 0.5],
    ["１２．５", 12.5],
    ["1e3", undefined],
    ["1 2", undefined],
    ["Infinity", undefined],
    ["3.", undefined],
    ["", undefined],
  ])("parseDecimal %j → %j", (text, want) => expect(parseDecimal(text)).toBe(want));

  it.each([
    ["007", "7"],
    ["-0.50", "-0.5"],
    ["-0.0", "0"],
    ["+3.10", "3.1"],
    ["0830", "830"],
    [".5", "0.5"],
  ])("canonicalDecimalText %j → %j", (text, want) => expect(canonicalDecimalText(text)).toBe(want));
});
