import { describe, expect, it } from "vitest";
import type { Paper, Question } from "../bank/types";
import { emptyProgress, type AttemptRecord } from "../progress/types";
import type { LiveExam } from "../session/activeExam";
import { emptySessionProgress } from "../session/types";
import {
  HOME_START,
  activeMockBanner,
  examCards,
  homeBackTarget,
  homeBreadcrumb,
  homeTitle,
  industryRows,
  paperCards,
  plannedIndustries,
  supportedExamCount,
  switchedMode,
  toggleTargetExam,
  type HomeNav,
} from "./homeModel";

const nav = (patch: Partial<HomeNav>): HomeNav => ({ ...HOME_START, ...patch });
const crumbs = (n: HomeNav, lang = "zh") => homeBreadcrumb(n, lang).map((c) => [c.label, c.target ? `${c.target.mode ?? "-"}/${c.target.industryId}/${c.target.examId}` : null]);

describe("titles, breadcrumb and back", () => {
  it.each([
    [nav({}), "选择学习模式"],
    [nav({ mode: "exam" }), "选择行业"],
    [nav({ mode: "exam", industryId: "unso" }), "选择考试"],
    [nav({ mode: "exam", industryId: "unso", examId: "unso-bus" }), "选择模考试卷"],
    [nav({ mode: "practice", industryId: "unso", examId: "unso-bus" }), "选择练习方式"],
    [nav({ mode: "practice", industryId: "unso", examId: "unso-bus", menu: "saved" }), "收藏与错题"],
  ])("titles %j as %s", (n, want) => expect(homeTitle(n, "zh")).toBe(want));

  it("leads the breadcrumb home, through mode and industry to the exam", () => {
    expect(crumbs(nav({ mode: "practice", industryId: "unso", examId: "unso-bus", menu: "topics" }))).toEqual([
      ["首页", "-//"],
      ["练习", "practice//"],
      ["汽车运送业", "practice/unso/"],
      ["巴士", "practice/unso/unso-bus"],
      ["按考点练", null],
    ]);
  });

  it("leaves out an industry named like its exam", () => {
    expect(crumbs(nav({ mode: "exam", industryId: "building", examId: "building" }))).toEqual([
      ["首页", "-//"],
      ["模考", "exam//"],
      ["楼宇清洁", null],
    ]);
  });

  it.each([
    [nav({}), undefined],
    [nav({ mode: "exam" }), nav({})],
    [nav({ mode: "exam", industryId: "unso" }), nav({ mode: "exam" })],
    [nav({ mode: "exam", industryId: "unso", examId: "unso-bus" }), nav({ mode: "exam", industryId: "unso" })],
    [nav({ mode: "practice", industryId: "unso", examId: "unso-bus", menu: "manage" }), nav({ mode: "practice", industryId: "unso", examId: "unso-bus" })],
  ])("goes back from %j", (from, to) => expect(homeBackTarget(from)).toEqual(to));

  it("switches mode keeping industry and exam", () => {
    expect(switchedMode(nav({ mode: "practice", industryId: "unso", examId: "unso-bus", menu: "saved" }))).toEqual(
      nav({ mode: "exam", industryId: "unso", examId: "unso-bus" }),
    );
  });
});

describe("lists", () => {
  it("shows jft first and alone, the others three to a row", () => {
    const { lead, rows } = industryRows("zh");
    expect(lead.map((c) => c.id)).toEqual(["jft"]);
    expect(rows.map((r) => r.length)).toEqual([3, 3, 3, 3]);
    expect(rows[0]!.map((c) => c.id)).toEqual(["agri", "kaigo", "hotel"]);
    expect(rows[0]![1]).toMatchObject({ title: "介护（护理）", subtitle: "介護", detail: "介护技能 · 介护日语" });
    expect(supportedExamCount()).toBe(23);
  });

  it("joins exam names with a middle dot in Japanese", () => {
    expect(industryRows("ja").rows[0]![1]!.detail).toBe("介護技能試験・介護日本語試験");
    expect(industryRows("ja").rows[0]![1]!.subtitle).toBeUndefined();
  });

  it("searches planned industries by Chinese, Japanese or exam name", () => {
    expect(plannedIndustries("", "zh").map((c) => c.id)).toEqual(["ship", "rail", "lumber", "forestry"]);
    expect(plannedIndustries("鉄道", "zh").map((c) => c.id)).toEqual(["rail"]);
    expect(plannedIndustries("木材", "en").map((c) => c.id)).toEqual(["lumber"]);
    expect(plannedIndustries("nothing", "zh")).toEqual([]);
  });

  it("disables categories without a bank", () => {
    const cards = examCards("mfg", "zh");
    expect(cards.filter((c) => c.enabled).map((c) => c.id)).toEqual(["mfg-kikai", "mfg-denki", "mfg-hyomen"]);
    expect(cards.find((c) => c.id === "mfg-hosei")).toEqual({ id: "mfg-hosei", title: "縫製 · 题库待导入", enabled: false });
  });

  const q = (id: string): Question => ({ id, type: "choice", text: "", tr: "", options: ["a"], answer: 0 });
  const paper = (id: string, pilot = false): Paper => ({
    id, groupId: "g", subjectId: "agri", categoryId: "crop", title: `T${id}`, testName: "", fullName: `F${id}`, minutes: 1,
    languages: ["ja"], isPilotSample: pilot, sections: [{ title: "s", questions: [q(`${id}1`), q(`${id}2`)] }],
  });

  it("marks papers as first, finished or abandoned", () => {
    const progress = {
      ...emptyProgress(),
      abandonedMockIds: ["c"],
      attempts: [{ id: 1, mode: "exam", paper: paper("b") } as AttemptRecord, { id: 2, mode: "practice", paper: paper("a") } as AttemptRecord],
    };
    const cards = paperCards([paper("a", true), paper("b"), paper("c")], progress, "zh");
    expect(cards.map((c) => [c.detail, c.tag ?? null, c.subtitle])).toEqual([
      ["流程体验 · 2 题 · 首次模考", null, "Fa"],
      ["正式模考 · 2 题 · 已完成", null, "Fb"],
      ["正式模考 · 2 题 · 已弃考", "已弃考", "Fc"],
    ]);
    expect(paperCards([paper("a")], progress, "en")[0]!.detail).toBe("Full mock format · 2 Qs · First attempt");
  });

  it("tells the state and time of a live mock exam", () => {
    const live: LiveExam = {
      mode: "exam", id: 3, paper: { ...paper("p"), title: "第1套", minutes: 40 }, lang: "ja", volume: 0.8, deadline: 600_000, phase: "sound",
      progress: { ...emptySessionProgress(0), answers: { p1: 0, zz: 1 } },
    };
    expect(activeMockBanner(live, 1_000, "zh")).toEqual({ title: "进行中的模考：耕种农业 · 第1套", status: "试音准备中 · 剩余 00:09:59" });
    expect(activeMockBanner({ ...live, phase: "answer" }, 60_000, "zh").status).toBe("已答 1 / 2 题 · 剩余时间 00:39:00");
  });

  it("keeps the primary exam first among the targets", () => {
    let prefs = { targetExamIds: ["a", "b", "c"] };
    prefs = toggleTargetExam(prefs, "a");
    expect(prefs).toEqual({ targetExamIds: ["b", "c"], primaryExamId: "b" });
    expect(toggleTargetExam({ targetExamIds: ["b"] }, "b")).toEqual({ targetExamIds: [], primaryExamId: "" });
    expect(toggleTargetExam({ targetExamIds: [] }, "x")).toEqual({ targetExamIds: ["x"], primaryExamId: "x" });
  });
});
