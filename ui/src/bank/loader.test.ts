import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fetchContentFile, toSchemeUrl } from "../bridge/backendBridge";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { BANK_CATALOG, EXAM_CATALOG, bankOfCategory } from "../catalog";
import { resetReadingsForTests, lookupReadings } from "../readings/readings";
import { createBankLoader, type BankLoaderDeps } from "./loader";
import { paperQuestionCount } from "./papers";
import { SAMPLE_PACKS, packFetch, readSampleBundle, type Served } from "./testPacks";

function makeLoader(overrides: Record<string, Served> = {}, extra: Partial<BankLoaderDeps> = {}) {
  const calls: string[] = [];
  const errors: unknown[][] = [];
  const loader = createBankLoader({
    fetch: packFetch(overrides, calls),
    toSchemeUrl: (p) => p,
    bankOf: bankOfCategory,
    examOf: (id) => EXAM_CATALOG[id],
    bankOrder: BANK_CATALOG.map((b) => b.categoryId),
    logError: (...args) => errors.push(args),
    ...extra,
  });
  return { loader, calls, errors };
}

const bundleUrl = (c: string) => `/zv-banks/${c}/bundle.json`;
const readingsUrl = (c: string) => `/zv-banks/${c}/questionReadings.json`;
const errorText = (errors: unknown[][]) => String((errors[0]?.[1] as Error | undefined)?.message);

beforeEach(() => resetReadingsForTests());

describe("sample packs", () => {
  it("lays out every sample bank into its sections", async () => {
    const { loader, errors } = makeLoader();
    const shape = async (c: string) => {
      const bank = await loader.loadBank(c);
      expect(bank, c).toBeDefined();
      return bank!.mockPapers.map((p) => ({
        id: p.id,
        sample: p.isPilotSample,
        sections: p.sections.map((s) => [s.title, s.questions.length]),
      }));
    };
    expect(await shape("crop")).toEqual([
      {
        id: "zv-crop-mock-01",
        sample: true,
        sections: [["日语听音填数字", 4], ["日语听音单选", 3], ["学科", 4], ["实技读图", 3]],
      },
    ]);
    expect(await shape("kaigo-skill")).toEqual([{ id: "zv-kaigo-skill-mock-01", sample: false, sections: [["学科・实技试验", 45]] }]);
    expect(await shape("kaigo-ja")).toEqual([{ id: "zv-kaigo-ja-mock-01", sample: false, sections: [["介护日语试验（词汇・会话・文书）", 8]] }]);
    expect(await shape("hotel")).toEqual([{ id: "zv-hotel-mock-01", sample: false, sections: [["学科試験", 6], ["実技試験", 4]] }]);
    expect(await shape("foodmfg")).toEqual([{ id: "zv-foodmfg-mock-01", sample: false, sections: [["学科・実技試験", 15]] }]);
    expect(await shape("jft-basic")).toEqual([
      { id: "zv-jft-basic-mock-01", sample: false, sections: [["文字与词汇", 8], ["会话与表达", 8], ["听力理解", 8], ["阅读理解", 8]] },
    ]);
    expect(errors).toEqual([]);
  });

  it("carries section settings, points, media addresses and readings", async () => {
    const { loader } = makeLoader();
    const hotel = (await loader.loadBank("hotel"))!.mockPapers[0]!;
    expect(hotel.sections.map((s) => [s.titleJa, s.minutes, s.passRate])).toEqual([
      ["学科試験", 30, 0.65],
      ["実技試験", 20, 0.65],
    ]);
    const food = (await loader.loadBank("foodmfg"))!;
    const foodQs = food.mockPapers[0]!.sections[0]!.questions;
    expect(foodQs.every((q) => q.maxPoints === 10)).toBe(true);
    expect(foodQs[13]!.image).toBe("/zv-banks/foodmfg/media/sign-hand-wash.svg");
    const crop = (await loader.loadBank("crop"))!.mockPapers[0]!;
    const [numeric, choice, , practical] = crop.sections;
    expect(numeric!.questions[0]).toMatchObject({ audio: "/zv-banks/crop/media/crop-listen-start.wav", answer: "0830", answerFormat: "time_hhmm" });
    expect(numeric!.questions[2]!.audio).toMatch(/^ハウスの水やり/);
    expect(numeric!.questions[2]!.transcript).toBeUndefined();
    expect(choice!.backNavigation).toBe(false);
    expect(practical!.questions[2]!.optionImages?.[1]).toEqual(["/zv-banks/crop/media/gear-mask.svg"]);
    const jft = (await loader.loadBank("jft-basic"))!.mockPapers[0]!;
    expect(jft.sections[2]).toMatchObject({ listening: true, backNavigation: false, hideQuestionNav: true });
    expect(lookupReadings("「駅」の読み方はどれですか。")).toBeDefined();
    const kaigoJa = (await loader.loadBank("kaigo-ja"))!.mockPapers[0]!;
    expect(kaigoJa.sections[0]!.questions.map((q) => q.id.slice(-3))).toEqual(["001", "002", "003", "004", "005", "006", "007", "008"]);
  });

  it("drops candidate papers but keeps their questions in the raw bank", async () => {
    const { loader } = makeLoader();
    const crop = (await loader.loadBank("crop"))!;
    expect(crop.mockPapers.map((p) => p.id)).toEqual(["zv-crop-mock-01"]);
    expect(loader.rawBank("crop")!.questions.some((q) => q.id === "zv-crop-q101")).toBe(true);
    expect(loader.categoryOfQuestion("zv-crop-q101")).toBeUndefined();
    expect(loader.categoryOfQuestion("zv-crop-q005")).toBe("crop");
  });

  it("indexes a question of both a mock and the practice paper under the practice paper", async () => {
    const { loader } = makeLoader();
    await loader.loadBank("jft-basic");
    await loader.loadBank("crop");
    const pool = loader.buildQuestionPool();
    expect(pool.mockPapers.map((p) => p.categoryId)).toEqual(["crop", "jft-basic"]);
    expect(pool.questionIndex.get("zv-crop-q008")!.paper.id).toBe("ssw1-agriculture-crop-practice");
    expect(pool.questionIndex.get("zv-crop-q008")!.topic).toBe("土壤与肥料");
    expect(pool.questionIndex.get("zv-crop-q001")!.paper.id).toBe("zv-crop-mock-01");
    expect(pool.questionIndex.get("zv-crop-q001")!.topic).toBe("听力");
  });
});

describe("identity and failures", () => {
  const building = (patch: Record<string, unknown>) => ({
    [bundleUrl("building")]: { body: { ...readSampleBundle("hotel"), groupId: "ssw1-building-cleaning", categoryId: "building-cleaning", ...patch } },
  });

  it("accepts a bundle named by the category's alias", async () => {
    const { loader } = makeLoader(building({}));
    expect((await loader.loadBank("building"))?.groupId).toBe("ssw1-building-cleaning");
  });

  it.each([
    ["another exam's groupId", { groupId: "ssw1-lodging" }],
    ["another category", { categoryId: "hotel" }],
  ])("refuses a bundle with %s", async (_n, patch) => {
    const { loader, errors } = makeLoader(building(patch));
    expect(await loader.loadBank("building")).toBeUndefined();
    expect(errors[0]?.[0]).toBe("[ZV Bank Loader] Error loading bundle 'building':");
    expect(errorText(errors)).toBe("Bundle identity mismatch for building");
    expect(loader.isBankLoaded("building")).toBe(false);
  });

  it("gives nothing for a category outside the catalogue", async () => {
    const { loader, calls } = makeLoader();
    expect(await loader.loadBank("nope")).toBeUndefined();
    expect(calls).toEqual([]);
  });

  it.each([
    ["a missing readings file", true, { status: 404, body: "x", contentType: "text/plain" }],
    ["an HTML page for readings", true, { status: 200, body: "<html></html>", contentType: "text/html; charset=utf-8" }],
    ["a failing readings request", false, { status: 500, body: "x" }],
    ["a readings file in no known form", false, { status: 200, body: [1, 2] }],
  ])("with %s the bank loads: %s", async (_n, loads, served) => {
    const { loader, errors } = makeLoader({ [readingsUrl("hotel")]: served });
    expect(Boolean(await loader.loadBank("hotel"))).toBe(loads);
    if (!loads) expect(errorText(errors)).toMatch(/Failed to fetch question readings for hotel: HTTP 500|Invalid question readings lookup/);
  });

  it("fails on a bundle request outside 200-299", async () => {
    const { loader, errors } = makeLoader({ [bundleUrl("hotel")]: { status: 503, body: "busy" } });
    expect(await loader.loadBank("hotel")).toBeUndefined();
    expect(errorText(errors)).toBe("Failed to fetch /zv-banks/hotel/bundle.json: HTTP 503");
  });

  it("loads a bundle without mock papers with its practice paper", async () => {
    const { mockPapers: _drop, ...rest } = readSampleBundle("hotel");
    const { loader } = makeLoader({ [bundleUrl("hotel")]: { body: rest } });
    const bank = await loader.loadBank("hotel");
    expect(bank?.mockPapers).toEqual([]);
    expect(bank?.practicePaper?.id).toBe("ssw1-lodging-practice");
    expect(bank?.practicePaper?.title).toBe("宿泊业 · ZV 练习题库");
  });

  const q = (patch: Record<string, unknown>) => ({
    id: "x1",
    type: "single_choice",
    options: [{ label: "A", ja: "a" }, { label: "B", ja: "b" }],
    stem: { ja: "問" },
    ...patch,
  });
  const withPractice = (questions: unknown[]) => ({
    [bundleUrl("hotel")]: { body: { groupId: "ssw1-lodging", categoryId: "hotel", practiceBank: { group: { id: "ssw1-lodging" }, questions } } },
  });

  it.each([
    ["a correct_option_id naming no option", q({ correct_option_id: "zz" }), "Invalid option answer for x1"],
    ["an answer matching no label", q({ answer: "c" }), "Invalid option answer for x1"],
    ["a typed answer missing from the accepted list", q({ type: "numeric_input", options: [], answer: "14:30", accepted_answers: ["1430"] }), "Invalid numeric answer for x1"],
    ["an empty typed answer", q({ type: "numeric_input", options: [], answer: "", accepted_answers: [""] }), "Invalid numeric answer for x1"],
  ])("fails the load on %s", async (_n, question, message) => {
    const { loader, errors } = makeLoader(withPractice([question]));
    expect(await loader.loadBank("hotel")).toBeUndefined();
    expect(errorText(errors)).toBe(message);
  });

  it("matches a label answer trimmed and in capitals", async () => {
    const { loader } = makeLoader(withPractice([q({ answer: " b " })]));
    expect((await loader.loadBank("hotel"))!.practicePaper!.sections[0]!.questions[0]!.answer).toBe(1);
  });
});

describe("layouts", () => {
  const mockOf = (sectionType: string | undefined, questions: unknown[], extra: Record<string, unknown> = {}) => ({
    [bundleUrl("kaigo-skill")]: {
      body: {
        groupId: "ssw1-caregiving-skill",
        categoryId: "kaigo-skill",
        mockPapers: [{ id: "m1", title: "t", minutes: 10, status: "ready", sectionType, bank: { questions }, ...extra }],
      },
    },
  });
  const base = readSampleBundle("kaigo-skill") as { mockPapers: { bank: { questions: Record<string, unknown>[] } }[] };
  const kaigoQs = base.mockPapers[0]!.bank.questions;

  it("fails a caregiving quota with a missing question, naming its section", async () => {
    const nine = kaigoQs.filter((x, i) => !(x.official_section === "介护基础" && i === 0));
    const { loader, errors } = makeLoader(mockOf("kaigo-skill", nine));
    expect(await loader.loadBank("kaigo-skill")).toBeUndefined();
    expect(errorText(errors)).toBe("Wrong caregiving skill quota for m1: 介护基础");
  });

  it("fails a caregiving paper with a question outside the quota groups", async () => {
    const { loader, errors } = makeLoader(mockOf("kaigo-skill", [...kaigoQs, { ...kaigoQs[0], id: "extra", official_section: "other" }]));
    expect(await loader.loadBank("kaigo-skill")).toBeUndefined();
    expect(errorText(errors)).toBe("Unrecognized caregiving skill section in m1");
  });

  const plain = (id: string, part?: Record<string, unknown>) => ({
    id, type: "single_choice", options: [{ label: "A", ja: "a" }], answer: "A", stem: { ja: id }, ...part,
  });

  it("fails a jft-basic paper with a question without its part", async () => {
    const { loader, errors } = makeLoader(mockOf("jft-basic", [plain("a", { exam_part: "vocab" }), plain("b")]));
    expect(await loader.loadBank("kaigo-skill")).toBeUndefined();
    expect(errorText(errors)).toBe("Unrecognized jft-basic section in m1");
  });

  it("fails an agriculture paper with an unplaced question", async () => {
    const { loader, errors } = makeLoader(mockOf("agri", [plain("a", { derived_exam_part: "theory" }), plain("b", { derived_exam_part: "other" })]));
    expect(await loader.loadBank("kaigo-skill")).toBeUndefined();
    expect(errorText(errors)).toBe("Unrecognized agriculture section in m1");
  });

  it.each([
    ["no section type", undefined],
    ["an unknown section type", "mystery"],
    ["agri without parts", "agri"],
  ])("puts a paper of %s without audio in one written section", async (_n, type) => {
    const { loader } = makeLoader(mockOf(type, [plain("a"), plain("b")]));
    const paper = (await loader.loadBank("kaigo-skill"))!.mockPapers[0]!;
    expect(paper.sections.map((s) => [s.title, s.questions.length])).toEqual([["学科・実技試験", 2]]);
  });

  it("puts audio questions of the default layout in a listening section first", async () => {
    const { loader } = makeLoader(mockOf(undefined, [plain("a"), plain("b", { stem: { ja: "b", audio: ["x.mp3"] } })]));
    const paper = (await loader.loadBank("kaigo-skill"))!.mockPapers[0]!;
    expect(paper.sections.map((s) => [s.title, s.listening ?? false, s.questions.map((x) => x.id)])).toEqual([
      ["日本語試験（聴解）", true, ["b"]],
      ["学科・実技試験", false, ["a"]],
    ]);
    expect(paper.sections[1]!.questions[0]).toBeDefined();
  });

  it.each([
    ["sample", 60, "agri", true],
    ["sample", 70, "agri", false],
    ["ready", 60, "agri", false],
    ["release", 10, "agri", false],
    ["sample", 10, "kaigo", false],
  ])("status %s with %i questions in %s is a sample: %s", async (status, n, subject, sample) => {
    const category = subject === "agri" ? "crop" : "kaigo-skill";
    const groupId = subject === "agri" ? "ssw1-agriculture-crop" : "ssw1-caregiving-skill";
    const questions = Array.from({ length: n }, (_, i) => plain(`q${i}`));
    const { loader } = makeLoader({
      [bundleUrl(category)]: { body: { groupId, categoryId: category, mockPapers: [{ id: "m", title: "t", minutes: 1, status, bank: { questions } }] } },
    });
    const paper = (await loader.loadBank(category))!.mockPapers[0]!;
    expect(paperQuestionCount(paper)).toBe(n);
    expect(paper.isPilotSample).toBe(sample);
  });
});

describe("single flight and stale loads", () => {
  it("joins a running load and then serves the cached bank", async () => {
    const { loader, calls } = makeLoader();
    const [a, b] = await Promise.all([loader.loadBank("hotel"), loader.loadBank("hotel")]);
    expect(a).toBe(b);
    expect(await loader.loadBank("hotel")).toBe(a);
    expect(calls.filter((c) => c.endsWith("bundle.json"))).toHaveLength(1);
    expect(loader.isBankLoaded("hotel")).toBe(true);
  });

  it("discards a load whose caches were dropped while it ran", async () => {
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const real = packFetch();
    let first = true;
    const { loader } = makeLoader(
      {},
      {
        fetch: async (url) => {
          if (first && url.endsWith("bundle.json")) {
            first = false;
            await gate;
          }
          return real(url);
        },
      },
    );
    const dropped = vi.fn();
    loader.onDropBankCaches(dropped);
    const stale = loader.loadBank("hotel");
    loader.dropBankCaches("hotel");
    expect(dropped).toHaveBeenCalledWith("hotel");
    const fresh = await loader.loadBank("hotel");
    expect(fresh).toBeDefined();
    release();
    expect(await stale).toBeUndefined();
    expect(loader.loadedBank("hotel")).toBe(fresh);
  });

  it("loads again after a failure", async () => {
    const overrides: Record<string, Served> = { [bundleUrl("hotel")]: { status: 500 } };
    const { loader } = makeLoader(overrides);
    expect(await loader.loadBank("hotel")).toBeUndefined();
    delete overrides[bundleUrl("hotel")];
    expect(await loader.loadBank("hotel")).toBeDefined();
  });
});

describe("files asked for ahead of a load", () => {
  const bundleCalls = (calls: string[]) => calls.filter((c) => c.endsWith("bundle.json")).length;

  it("loads from the answers asked for ahead, asking for each file once", async () => {
    const { loader, calls } = makeLoader();
    loader.prefetchBank("hotel");
    loader.prefetchBank("hotel");
    expect(calls).toEqual([bundleUrl("hotel"), readingsUrl("hotel")]);
    const bank = await loader.loadBank("hotel");
    expect(bank?.mockPapers.length).toBeGreaterThan(0);
    expect(calls).toHaveLength(2);
    // Once loaded, nothing more is asked for ahead.
    loader.prefetchBank("hotel");
    expect(calls).toHaveLength(2);
  });

  it.each([
    ["the category's caches are dropped", (l: ReturnType<typeof makeLoader>["loader"]) => l.dropBankCaches("hotel")],
    ["every cache is dropped", (l: ReturnType<typeof makeLoader>["loader"]) => l.dropBankCaches()],
    ["the answers asked for ahead are dropped", (l: ReturnType<typeof makeLoader>["loader"]) => l.dropPrefetched()],
  ])("never loads an answer asked for before %s", async (_name, drop) => {
    const overrides: Record<string, Served> = { [bundleUrl("hotel")]: { status: 500 } };
    const { loader, calls } = makeLoader(overrides);
    loader.prefetchBank("hotel");
    delete overrides[bundleUrl("hotel")];
    drop(loader);
    expect(await loader.loadBank("hotel")).toBeDefined();
    expect(bundleCalls(calls)).toBe(2);
  });

  it("takes a failed answer once: the next load asks again", async () => {
    const overrides: Record<string, Served> = { [bundleUrl("hotel")]: { status: 500 } };
    const { loader, calls, errors } = makeLoader(overrides);
    loader.prefetchBank("hotel");
    expect(await loader.loadBank("hotel")).toBeUndefined();
    expect(errorText(errors)).toContain("HTTP 500");
    delete overrides[bundleUrl("hotel")];
    expect(await loader.loadBank("hotel")).toBeDefined();
    expect(bundleCalls(calls)).toBe(2);
  });
});

describe("mock papers without a time limit", () => {
  it.each([
    ["no minutes and sections without their own", { minutes: undefined }, [{ minutes: undefined }], false],
    ["zero minutes", { minutes: 0 }, [{ minutes: undefined }], false],
    ["paper minutes", { minutes: 40 }, [{ minutes: undefined }], true],
    ["minutes on every section", { minutes: undefined }, [{ minutes: 30 }], true],
  ])("%s: kept %s", async (_name, paperPatch, sectionPatch, kept) => {
    const hotel = readSampleBundle("hotel") as { mockPapers: Record<string, unknown>[]; examConfig?: { sections?: Record<string, unknown>[] } };
    const mock = { ...hotel.mockPapers[0]!, ...paperPatch };
    const sections = (hotel.examConfig?.sections ?? []).map((s) => ({ ...s, ...sectionPatch[0] }));
    const refused: string[] = [];
    const { loader } = makeLoader(
      { [bundleUrl("hotel")]: { body: { ...hotel, mockPapers: [mock], examConfig: { ...hotel.examConfig, sections } } } },
      { onUntimedPaper: (paper) => refused.push(paper.id) },
    );
    const bank = await loader.loadBank("hotel");
    expect(bank!.mockPapers.map((p) => p.id)).toEqual(kept ? ["zv-hotel-mock-01"] : []);
    expect(refused).toEqual(kept ? [] : ["zv-hotel-mock-01"]);
  });
});

describe("inside the desktop shell", () => {
  // The shell's fetch_bank_file answered from the sample packs; the scheme
  // itself is a plain fetch the tests can watch.
  function shellLoader(answer: (path: string) => unknown) {
    const fetched: string[] = [];
    vi.stubGlobal("fetch", async (url: string) => {
      fetched.push(url);
      return packFetch()(url.replace("zorvik-bank://localhost", ""));
    });
    const shell = installFakeShell({ fetch_bank_file: (args) => answer((args as { path: string }).path) });
    const errors: unknown[][] = [];
    const loader = createBankLoader({
      fetch: fetchContentFile,
      toSchemeUrl,
      bankOf: bankOfCategory,
      examOf: (id) => EXAM_CATALOG[id],
      bankOrder: BANK_CATALOG.map((b) => b.categoryId),
      logError: (...args) => errors.push(args),
    });
    return { loader, shell, fetched, errors };
  }
  const sampleFile = (path: string) => {
    const file = join(SAMPLE_PACKS, path.replace(/^\/zv-banks\//, ""));
    return existsSync(file)
      ? { status: 200, contentType: "application/json", body: readFileSync(file, "utf8") }
      : { status: 404, contentType: "text/plain", body: "" };
  };
  afterEach(() => {
    removeFakeShell();
    vi.unstubAllGlobals();
  });

  it("reads the bundle and its readings through the command, not the scheme", async () => {
    const { loader, shell, fetched, errors } = shellLoader(sampleFile);
    const bank = await loader.loadBank("hotel");
    expect(bank?.mockPapers.map((p) => p.id)).toEqual(["zv-hotel-mock-01"]);
    expect(shell.calls.map((c) => c.args)).toEqual([
      { path: "/zv-banks/hotel/bundle.json" },
      { path: "/zv-banks/hotel/questionReadings.json" },
    ]);
    expect(fetched).toEqual([]);
    expect(errors).toEqual([]);
    // Media addresses still go to the scheme.
    expect(bank!.mockPapers[0]!.sections.flatMap((s) => s.questions).some((q) => q.audio?.startsWith("zorvik-bank://"))).toBe(
      bank!.mockPapers[0]!.sections.some((s) => s.listening),
    );
  });

  it("keeps the loader's failure texts for the scheme's statuses", async () => {
    const { loader, errors } = shellLoader((path) =>
      path.endsWith("bundle.json") ? { status: 503, contentType: "text/plain", body: "" } : sampleFile(path),
    );
    expect(await loader.loadBank("hotel")).toBeUndefined();
    expect(errorText(errors)).toBe("Failed to fetch zorvik-bank://localhost/zv-banks/hotel/bundle.json: HTTP 503");
  });

  it("loads without readings when the command answers 404 for them", async () => {
    const { loader, errors } = shellLoader((path) =>
      path.endsWith("questionReadings.json") ? { status: 404, contentType: "text/plain", body: "" } : sampleFile(path),
    );
    expect(await loader.loadBank("hotel")).toBeDefined();
    expect(errors).toEqual([]);
  });

  it("falls back to the scheme when the command fails", async () => {
    const { loader, fetched, errors } = shellLoader(() => {
      throw "command fetch_bank_file not found";
    });
    expect(await loader.loadBank("hotel")).toBeDefined();
    expect(fetched).toEqual([
      "zorvik-bank://localhost/zv-banks/hotel/bundle.json",
      "zorvik-bank://localhost/zv-banks/hotel/questionReadings.json",
    ]);
    expect(errors).toEqual([]);
  });
});
