import { describe, expect, it } from "vitest";
import { candidateNameToSave, randomCandidateId, validateCandidateId } from "./candidate";

describe("candidate id", () => {
  it.each([
    ["jp1234567 ", "JP1234567"],
    ["1234567890123456", "1234567890123456"],
    ["1234-5678-9012-3456", "1234-5678-9012-3456"],
    ["ABCD2025-0412-7781", "ABCD2025-0412-7781"],
    [" jpn2025-0412-7781", "JPN2025-0412-7781"],
  ])("accepts %j as %s", (input, value) => {
    expect(validateCandidateId(input, "en")).toEqual({ ok: true, value });
  });

  it.each([["J1234567"], ["JP123456"], ["12345678901234567"], ["ABCDE2025-0412-7781"], ["1234-5678-9012"]])("refuses %j", (input) => {
    expect(validateCandidateId(input, "zh")).toEqual({ ok: false, error: expect.stringContaining("准考证号格式不正确") });
  });

  it("asks for an id when it is empty", () => {
    expect(validateCandidateId("   ", "en")).toEqual({ ok: false, error: "Please enter your Prometric ID or candidate number." });
  });

  it("draws JP and seven digits", () => {
    expect(randomCandidateId(() => 0)).toBe("JP1000000");
    expect(randomCandidateId(() => 0.999999999)).toBe("JP9999999");
    expect(randomCandidateId()).toMatch(/^JP[1-9]\d{6}$/);
  });

  it.each([
    ["  LI Lei ", "PROMETRIC Taro", "LI Lei"],
    ["", "PROMETRIC Taro", "PROMETRIC Taro"],
    ["   ", "WANG Fang", ""],
  ])("saves the name %j over %j as %j", (input, present, want) => {
    expect(candidateNameToSave(input, present, "PROMETRIC Taro")).toBe(want);
  });
});
