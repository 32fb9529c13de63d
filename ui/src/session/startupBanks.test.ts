// The start-up bank loads inside the shell: asked for before anything is
// drawn, the pack state read once for all of them, the bundle asked for at
// once and read while ensure_exam_pack answers, and the failures of each step kept apart.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { packFetch, type Served } from "../bank/testPacks";
import { installFakeShell, removeFakeShell, type FakeShell } from "../testing/fakeShell";

const PAPER = "zv-building-mock-300";
const BUNDLE = "/zv-banks/building/bundle.json";
const INSTALLED = { installedPacks: { building: { tier: "full" } }, availableUpdates: [] };
const PACK_RESULT = { examId: "ssw1-building-cleaning", categoryId: "building", tier: "full", version: "1", updated: false, updateDiff: null };

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function storeExam(): void {
  const progress = { sec: 0, qi: 3, answers: {}, flags: [], played: [], checked: [], startedAt: Date.now(), sectionStartedAt: Date.now(), previousSectionMs: 0, sectionExpired: false, zoom: 1 };
  localStorage.setItem("zorvik_pilot_active_exam_v1", JSON.stringify({ id: 4, paperId: PAPER, categoryId: "building", lang: "ja", volume: 0.8, deadline: Date.now(), phase: "answer", progress }));
}

// The content scheme over the sample packs; each request of a path takes the next answer given for it.
// The shell's fetch_bank_file answers from the same files, as the real one answers through the scheme.
function serveScheme(answers: Record<string, Served[]> = {}) {
  const requests: string[] = [];
  const pack = packFetch();
  const serve = async (path: string) => {
    requests.push(path);
    const next = answers[path]?.shift();
    return next ? packFetch({ [path]: next })(path) : pack(path);
  };
  vi.stubGlobal("fetch", (url: string) => serve(url.replace("zorvik-bank://localhost", "")));
  shell.handle("fetch_bank_file", async (args) => {
    const response = await serve((args as { path: string }).path);
    const body = response.ok ? JSON.stringify(await response.json()) : "";
    return { status: response.status, contentType: "application/json", body };
  });
  return requests;
}

// The shell commands of the pack flow, without the file reads.
const packCalls = () => shell.calls.map((c) => c.name).filter((name) => name !== "fetch_bank_file");

async function freshPage() {
  vi.resetModules();
  const startup = await import("./startupBanks");
  const flow = await import("../updates/packFlow");
  const loader = await import("../bank/loader");
  const revision = await import("../bank/revision");
  return { ...startup, ...flow, ...loader, ...revision };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

let shell: FakeShell;
beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  removeFakeShell();
  vi.unstubAllGlobals();
});

// The first tests load the modules of the page, which takes a while on a busy machine.
describe("start-up banks", { timeout: 60_000 }, () => {
  it("asks for the pack state before anything is drawn and reads the bundle while ensure_exam_pack answers", async () => {
    storeExam();
    localStorage.setItem("zorvik_pilot_progress_v1", JSON.stringify({ lastPracticePos: { hotel: "x", building: "y" } }));
    const packState = deferred<unknown>();
    const ensure = deferred<unknown>();
    shell = installFakeShell({ get_pack_state: () => packState.promise, ensure_exam_pack: () => ensure.promise });
    const requests = serveScheme();
    const page = await freshPage();

    const started = page.startupBanks();
    expect(started.record?.paperId).toBe(PAPER);
    expect(packCalls()).toEqual(["get_pack_state"]);
    expect(page.startupBanks()).toBe(started);
    // Home, shown meanwhile, shares that read rather than sending a second one.
    const homeRead = page.currentPackState();
    expect(packCalls()).toEqual(["get_pack_state"]);
    // The bundle is asked for at once, while the pack state is read.
    await vi.waitFor(() => expect(requests).toContain(BUNDLE));

    packState.resolve(INSTALLED);
    await vi.waitFor(() => expect(packCalls()).toEqual(["get_pack_state", "ensure_exam_pack"]));
    // Screens hear of the bank only once ensure_exam_pack has answered.
    await settle();
    expect(page.bankRevision()).toBe(0);

    ensure.resolve(PACK_RESULT);
    const bank = await started.examBank;
    expect(bank?.mockPapers.map((p) => p.id)).toContain(PAPER);
    expect(page.bankRevision()).toBeGreaterThan(0);
    // The other banks named by the progress record follow, with the pack state already known:
    // hotel is not installed, so it is neither downloaded nor read.
    await started.settled;
    expect(shell.calls.filter((c) => c.name === "get_pack_state")).toHaveLength(1);
    expect(requests.filter((r) => r.startsWith("/zv-banks/hotel/"))).toEqual([]);
    expect(requests.filter((r) => r === BUNDLE)).toHaveLength(1);
    expect(await homeRead).toEqual(INSTALLED);
    // With no read running, home coming back reads the state anew.
    await page.currentPackState();
    expect(shell.calls.filter((c) => c.name === "get_pack_state")).toHaveLength(2);
  });

  it("starts the banks home shows at once when no exam is stored", async () => {
    localStorage.setItem("zorvik_pilot_progress_v1", JSON.stringify({ lastPracticePos: { building: "y" } }));
    shell = installFakeShell({ get_pack_state: () => INSTALLED, ensure_exam_pack: () => PACK_RESULT });
    serveScheme();
    const page = await freshPage();
    const started = page.startupBanks();
    expect(started.record).toBeUndefined();
    expect(packCalls()).toEqual(["get_pack_state"]);
    await started.settled;
    expect(page.isBankLoaded("building")).toBe(true);
  });

  it.each<{ name: string; packState: unknown; ensure: () => unknown; check?: () => unknown; answers: Record<string, Served[]>; calls: string[]; bundleReads: number; damaged: boolean; serverDamaged?: boolean }>([
    {
      // Its bundle was asked for ahead, before the pack state answered; nothing is made of the answer.
      name: "a pack that is not installed is not downloaded and not loaded",
      packState: { installedPacks: {}, availableUpdates: [] },
      ensure: () => PACK_RESULT,
      answers: {},
      calls: ["get_pack_state"],
      bundleReads: 1,
      damaged: false,
    },
    {
      name: "a failed ensure_exam_pack leaves the bank unloaded though its bundle was read",
      packState: INSTALLED,
      ensure: () => {
        throw "清单解析失败：no manifest";
      },
      answers: {},
      calls: ["get_pack_state", "ensure_exam_pack"],
      bundleReads: 1,
      damaged: false,
    },
    {
      name: "a bundle that fails before and after ensure_exam_pack marks the pack damaged when its chunks differ",
      packState: INSTALLED,
      ensure: () => PACK_RESULT,
      check: () => ({ examId: "x", installed: true, version: "1", damaged: true, damagedChunks: [3] }),
      answers: { [BUNDLE]: [{ status: 500, body: "x" }, { status: 500, body: "x" }] },
      calls: ["get_pack_state", "ensure_exam_pack", "check_exam_pack"],
      bundleReads: 2,
      damaged: true,
    },
    {
      name: "a bundle that fails though every chunk matches its digest marks the server's pack damaged",
      packState: INSTALLED,
      ensure: () => PACK_RESULT,
      check: () => ({ examId: "x", installed: true, version: "1", damaged: false, damagedChunks: [] }),
      answers: { [BUNDLE]: [{ status: 500, body: "x" }, { status: 500, body: "x" }] },
      calls: ["get_pack_state", "ensure_exam_pack", "check_exam_pack"],
      bundleReads: 2,
      damaged: false,
      serverDamaged: true,
    },
    {
      name: "a bundle that fails while the check cannot answer counts as damage on this computer",
      packState: INSTALLED,
      ensure: () => PACK_RESULT,
      check: () => {
        throw "the pack store is not ready";
      },
      answers: { [BUNDLE]: [{ status: 500, body: "x" }, { status: 500, body: "x" }] },
      calls: ["get_pack_state", "ensure_exam_pack", "check_exam_pack"],
      bundleReads: 2,
      damaged: true,
    },
  ])("$name", async ({ packState, ensure, check, answers, calls, bundleReads, damaged, serverDamaged }) => {
    storeExam();
    shell = installFakeShell({ get_pack_state: () => packState, ensure_exam_pack: ensure, ...(check ? { check_exam_pack: check } : {}) });
    const requests = serveScheme(answers);
    const page = await freshPage();
    const started = page.startupBanks();
    await expect(started.examBank).resolves.toBeUndefined();
    await started.settled;
    await settle();
    expect(packCalls()).toEqual(calls);
    expect(requests.filter((r) => r === BUNDLE)).toHaveLength(bundleReads);
    expect(page.isBankLoaded("building")).toBe(false);
    expect(page.packFlowState().damaged.includes("building")).toBe(damaged);
    expect(page.packFlowState().serverDamaged.includes("building")).toBe(serverDamaged === true);
    // The stored exam stays for a later start.
    expect(localStorage.getItem("zorvik_pilot_active_exam_v1")).not.toBeNull();
  });

  it("reads the bundle again once ensure_exam_pack has mounted a pack that was not mounted", async () => {
    storeExam();
    shell = installFakeShell({ get_pack_state: () => INSTALLED, ensure_exam_pack: () => PACK_RESULT });
    const requests = serveScheme({ [BUNDLE]: [{ status: 404, body: "not mounted" }] });
    const page = await freshPage();
    const bank = await page.startupBanks().examBank;
    expect(bank?.categoryId).toBe("building");
    expect(requests.filter((r) => r === BUNDLE)).toHaveLength(2);
    expect(page.packFlowState().damaged).toEqual([]);
  });

  it("drops a stored exam that names no category and loads nothing for it", async () => {
    localStorage.setItem("zorvik_pilot_active_exam_v1", JSON.stringify({ id: 1, paperId: "unknown-paper", phase: "answer", progress: {} }));
    shell = installFakeShell({ get_pack_state: () => INSTALLED });
    const page = await freshPage();
    const started = page.startupBanks();
    expect(started.record).toBeUndefined();
    expect(started.examBank).toBeUndefined();
    expect(localStorage.getItem("zorvik_pilot_active_exam_v1")).toBeNull();
    await started.settled;
  });
});

describe("the entry point", () => {
  // Loading every module of the page takes a while on a busy machine.
  describe("the first screen", { timeout: 60_000 }, () => {
    const root = () => document.getElementById("root")!;
    afterEach(() => vi.useRealTimers());

    it("asks for the start-up banks first and waits for them no longer than its wait", async () => {
      storeExam();
      shell = installFakeShell({ get_pack_state: () => new Promise(() => undefined) });
      serveScheme();
      document.body.innerHTML = '<div id="root"></div>';
      vi.resetModules();
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
      const { FIRST_DRAW_WAIT_MS } = await import("./startupBanks");
      await import("../main");
      expect(shell.calls.map((c) => c.name)).toContain("get_pack_state");
      await vi.advanceTimersByTimeAsync(FIRST_DRAW_WAIT_MS - 1);
      expect(root().childElementCount).toBe(0);
      await vi.advanceTimersByTimeAsync(1);
      vi.useRealTimers();
      await vi.waitFor(() => expect(root().childElementCount).toBeGreaterThan(0), { timeout: 30_000 });
    });

    it("draws as soon as the stored exam's bank is in, with the exam to resume", async () => {
      storeExam();
      shell = installFakeShell({ get_pack_state: () => INSTALLED, ensure_exam_pack: () => PACK_RESULT });
      serveScheme();
      document.body.innerHTML = '<div id="root"></div>';
      vi.resetModules();
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
      await import("../main");
      // No timer has run: the root is drawn because the bank came in.
      await vi.waitFor(() => expect(root().childElementCount).toBeGreaterThan(0), { timeout: 30_000 });
      const { startupBanks } = await import("./startupBanks");
      expect(startupBanks().examBankIn?.mockPapers.map((p) => p.id)).toContain(PAPER);
    });
  });
});
