// Launch and click benchmark: the real application with the 300-question
// building sample pack served by the sample server, driven through
// WebKitWebDriver; bare WebKitGTK windows beside it in the same run. Runs under the DISPLAY it is given (bench/launch/run.sh makes one).
//
//   ZORVIK_BINARY=<zorvik> node bench/launch/run.mjs <zorvik> <bare_webview> [runs] [earlier zorvik]
//
// Given an earlier build of the application too, its launch rows are timed
// in the same rounds, for a before/after on one loaded machine.
//
// Launch is stamped by a wrapper that WebKitWebDriver starts in place of the
// application ($EPOCHREALTIME, then exec). Page events are marked in the page
// (performance.now() in a task after the next animation frame, once the
// change is in the document) and read back through WebDriver; both are wall
// clock, so launch to first question needs no clock of the driver. Rows:
//   - resume: a stored mock exam; the resume button is pressed the moment the
//     home screen offers it, so the figure is launch to the exam's question
//     with no time of the learner in it;
//   - practice: home without a stored exam; the target exam, then the
//     practice start, pressed as soon as each is shown;
//   - click: in practice, option click to chosen painted and submit click to
//     checked painted, paced (idle between clicks) and rapid (each click as
//     soon as the previous one is painted).
// References in the same rounds, each judged at "painted" as the
// application is: a bare WebKitGTK window painting an empty page (WebKit's
// own start-up, which nothing of ours can shorten) and painting a static
// snapshot of the question screen taken from the application in this run
// (today's document and style, no script). Goals printed beside them:
// launch within the snapshot's paint + 300 ms; click to checked p95 under
// 50 ms.
import { spawn } from "node:child_process";
import { chmodSync, cpSync, existsSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { sleep, startApp, tempDir, waitFor } from "../../tests/gui/lib/harness.mjs";
import { writeSnapshot } from "../lib/snapshot.mjs";
import { launchStamped } from "../lib/stamped.mjs";
import { closeApp, onboard, passPreExam, startSampleServer, Ui } from "../../tests/gui/lib/journey.mjs";

const [appArg, bareArg, runsArg, earlierArg] = process.argv.slice(2);
const APP = path.resolve(appArg);
const EARLIER = earlierArg ? path.resolve(earlierArg) : undefined;
const BARE = path.resolve(bareArg);
const RUNS = Number(runsArg ?? 7);
// Practice clicks per round and kind; rounds of clicks (each a fresh start
// of the application, and of the earlier build right after it when given).
const CLICKS = Number(process.env.ZORVIK_BENCH_CLICKS ?? 30);
const CLICK_ROUNDS = Number(process.env.ZORVIK_BENCH_CLICK_ROUNDS ?? 1);
const PAPER = "zv-building-mock-300";
const ACTIVE_KEY = "zorvik_pilot_active_exam_v1";

// A stand-in for node:test's context: tear-downs run when asked.
function context(name) {
  const after = [];
  return { name, after: (fn) => after.push(fn), end: async () => { for (const fn of after.reverse()) await fn(); } };
}

// ---- the bare window: spawn to its page painted ----
// page: "empty", a snapshot file, or undefined for bench/startup's built-in page.
async function bareStartup(page) {
  const home = tempDir("zorvik-bench-bare-");
  const probe = path.join(home, "probe.txt");
  const started = Number(process.hrtime.bigint() / 1000n);
  const child = spawn(BARE, page ? [page] : [], { env: { ...process.env, XDG_DATA_HOME: home, ZORVIK_STARTUP_PROBE: probe }, stdio: "ignore" });
  try {
    const line = await waitFor(() => existsSync(probe) && readFileSync(probe, "utf8").match(/^painted (\d+)$/m),
      { timeout: 60000, interval: 5, what: "the bare window's painted probe" });
    return (Number(line[1]) - started) / 1000;
  } finally {
    child.kill("SIGKILL");
    await new Promise((r) => child.once("exit", r));
    rmSync(home, { recursive: true, force: true });
  }
}

// A static copy of the question screen as the application painted it (see
// ../lib/snapshot.mjs): the floor of launch to the first question.
async function questionSnapshot(template, env, dir) {
  const home = tempDir("zorvik-bench-snap-");
  const stampDir = tempDir("zorvik-bench-stamp-");
  cpSync(template, home, { recursive: true });
  const app = await launchStamped(home, env, stampDir);
  try {
    const marks = await app.execAsync(LAUNCH_SCRIPT, "resume");
    if (marks.error) throw new Error(`snapshot: ${marks.error}`);
    return await writeSnapshot(app, path.join(dir, "question-snapshot.html"));
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
    rmSync(stampDir, { recursive: true, force: true });
  }
}

// In-page helpers: `until` resolves once check() gives a value (checked now
// and on every change of the document); `painted` is the time after the next
// frame, in a task of its own.
const PAGE_HELPERS = `
  const q = (s) => document.querySelector(s);
  const shown = (el) => el && (el.offsetParent || el.getClientRects().length) ? el : null;
  const enabled = (el) => shown(el) && !el.disabled ? el : null;
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => resolve(performance.now());
    ch.port2.postMessage(0);
  }));
  const until = (check) => new Promise((resolve) => {
    const first = check();
    if (first) return resolve(first);
    const mo = new MutationObserver(() => { const v = check(); if (v) { mo.disconnect(); resolve(v); } });
    mo.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  const QUESTION = '[data-testid="question-runner"] .zv-runner-options [role="radio"], [data-testid="question-runner"] .zv-runner-typed';
`;

const LAUNCH_SCRIPT = `${PAGE_HELPERS}
  const [scenario, done] = arguments;
  const nav = performance.getEntriesByType("navigation")[0];
  const marks = { origin: performance.timeOrigin, installed: performance.now(), dcl: nav ? nav.domContentLoadedEventEnd : NaN };
  (async () => {
    const home = await until(() => shown(q(".zv-home-start")) || shown(q('[data-testid="active-mock-banner"]')));
    marks.home = await painted();
    marks.homeBeforeWatch = marks.home - marks.installed < 20;
    if (scenario === "resume") {
      const resume = await until(() => enabled(q('[data-testid="active-mock-banner"] .zv-btn-green')));
      marks.offered = await painted();
      resume.click();
    } else {
      const target = await until(() => enabled(q(".zv-home-target")));
      target.click();
      const start = await until(() => enabled(q('[data-testid="practice-start"]')));
      marks.menu = await painted();
      start.click();
    }
    await until(() => shown(q(QUESTION)));
    marks.question = await painted();
    marks.page = Object.fromEntries([...performance.getEntriesByType("paint"), ...performance.getEntriesByType("mark")]
      .map((e) => [e.name, e.startTime]));
    // Faces of the style sheet in use (a face drawn from a local() source counts too).
    const faces = [...document.fonts];
    marks.faces = faces.filter((f) => f.status === "loaded" || f.status === "loading").length;
    marks.facesAll = faces.length;
    done(marks);
  })().catch((e) => done({ error: String(e) }));
`;

// Practice clicks: choose an option, then submit it; the latency of each
// click to its painted result. Paced runs wait 150 ms between clicks, rapid
// ones click again as soon as the last click is painted.
const CLICK_SCRIPT = `${PAGE_HELPERS}
  const [count, rapid, done] = arguments;
  const choose = [], check = [], commits = [], animations = [];
  const idle = (ms) => new Promise((r) => setTimeout(r, ms));
  (async () => {
    for (let i = 0; i < count; ) {
      await until(() => shown(q(QUESTION)));
      if (!rapid) await idle(150);
      const options = [...document.querySelectorAll('[data-testid="question-runner"] .zv-runner-options [role="radio"]')];
      const submit = q('[data-testid="runner-submit"]');
      if (options.length && !options.some((o) => o.getAttribute("aria-checked") === "true") && !options[0].disabled) {
        const option = options[i % options.length];
        let t0 = performance.now();
        option.click();
        await until(() => option.getAttribute("aria-checked") === "true");
        choose.push((await painted()) - t0);
        if (!rapid) await idle(150);
        const button = await until(() => enabled(q('[data-testid="runner-submit"]')));
        // Batches of document changes (one per task or microtask checkpoint
        // that changed it) in the 100 ms after the click, and animations
        // running: what spreads a check over several painted frames. (The
        // practice pace ticks every 250 ms, so a tick falls in the window
        // now and then.)
        let batches = 0;
        const watch = new MutationObserver(() => { batches += 1; });
        watch.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
        t0 = performance.now();
        button.click();
        await until(() => shown(q(".zv-runner-result")));
        check.push((await painted()) - t0);
        animations.push(document.getAnimations().length);
        if (!rapid) {
          await idle(Math.max(0, 100 - (performance.now() - t0)));
          commits.push(batches);
        }
        watch.disconnect();
        i += 1;
      }
      if (!rapid) await idle(150);
      const before = q('[data-testid="question-runner"]').innerText;
      const next = await until(() => enabled(q('[data-testid="runner-next"]')));
      next.click();
      await until(() => q('[data-testid="question-runner"]')?.innerText !== before || shown(q(".zv-modal")));
      if (shown(q(".zv-modal"))) break;
      await painted();
    }
    done({ choose, check, commits, animations });
  })().catch((e) => done({ error: String(e) }));
`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.ceil((p / 100) * xs.length) - 1)];

async function makeTemplates(env) {
  // Template "exam": onboarded on the building exam, its pack installed, a
  // mock exam of the 300-question paper begun and stored.
  const exam = tempDir("zorvik-bench-exam-");
  let t = context("launch-bench-template");
  const app = await startApp(t, { dataHome: exam, env });
  const ui = new Ui(app, t);
  ui.screenshot = async () => {};
  await onboard(ui, { industry: "building", mode: "exam" });
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);
  await waitFor(async () => (await ui.storage(ACTIVE_KEY))?.phase === "answer", { what: "the stored exam" });
  await closeApp(app);
  await t.end();

  // Template "practice": the same, the stored exam discarded, one practice
  // question checked so that home knows the building bank.
  const practice = tempDir("zorvik-bench-practice-");
  cpSync(exam, practice, { recursive: true });
  t = context("launch-bench-template-practice");
  const second = await startApp(t, { dataHome: practice, env });
  const ui2 = new Ui(second, t);
  ui2.screenshot = async () => {};
  await ui2.click("css:[data-testid=active-mock-banner] .zv-btn-neutral", { timeout: 60000 });
  await waitFor(async () => (await ui2.storage(ACTIVE_KEY)) === null, { what: "the exam discarded" });
  await ui2.click("css:.zv-home-target");
  await ui2.click("practice-start", { timeout: 60000 });
  await ui2.element("question-runner");
  await closeApp(second);
  await t.end();
  return { exam, practice };
}

async function launchRun(template, env, scenario, binary = APP) {
  const home = tempDir("zorvik-bench-run-");
  const stampDir = tempDir("zorvik-bench-stamp-");
  cpSync(template, home, { recursive: true });
  const app = await launchStamped(home, env, stampDir, binary);
  try {
    const marks = await app.execAsync(LAUNCH_SCRIPT, scenario);
    if (marks.error) throw new Error(`${scenario}: ${marks.error}`);
    const launched = app.launched();
    const at = (mark) => marks.origin + mark - launched;
    return {
      firstCommand: app.firstCommand() - launched,
      dcl: at(marks.dcl),
      home: at(marks.home),
      offered: marks.offered === undefined ? NaN : at(marks.offered),
      menu: marks.menu === undefined ? NaN : at(marks.menu),
      question: at(marks.question),
      late: marks.homeBeforeWatch,
      page: Object.fromEntries(Object.entries(marks.page).map(([name, time]) => [name, at(time)])),
      faces: marks.faces,
      facesAll: marks.facesAll,
    };
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
    rmSync(stampDir, { recursive: true, force: true });
  }
}

async function clickRun(template, env, binary = APP) {
  const home = tempDir("zorvik-bench-click-");
  const stampDir = tempDir("zorvik-bench-stamp-");
  cpSync(template, home, { recursive: true });
  const app = await launchStamped(home, env, stampDir, binary);
  try {
    const opened = await app.execAsync(LAUNCH_SCRIPT, "practice");
    if (opened.error) throw new Error(opened.error);
    await sleep(1000);
    const paced = await app.execAsync(CLICK_SCRIPT, CLICKS, false);
    const rapid = await app.execAsync(CLICK_SCRIPT, CLICKS, true);
    if (paced.error || rapid.error) throw new Error(paced.error ?? rapid.error);
    return { paced, rapid };
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
    rmSync(stampDir, { recursive: true, force: true });
  }
}

const main = async () => {
  const t = context("launch-bench");
  const server = await startSampleServer(t);
  const templates = await makeTemplates(server.env);
  const snapDir = tempDir("zorvik-bench-snapshot-");
  const snapshot = RUNS > 0 ? await questionSnapshot(templates.exam, server.env, snapDir) : undefined;
  const rows = { empty: [], snapshot: [], resume: [], practice: [], earlierResume: [], earlierPractice: [] };
  try {
    for (let i = 0; i < RUNS; i += 1) {
      rows.empty.push(await bareStartup("empty"));
      rows.snapshot.push(await bareStartup(snapshot));
      rows.resume.push(await launchRun(templates.exam, server.env, "resume"));
      rows.practice.push(await launchRun(templates.practice, server.env, "practice"));
      if (EARLIER) {
        rows.earlierResume.push(await launchRun(templates.exam, server.env, "resume", EARLIER));
        rows.earlierPractice.push(await launchRun(templates.practice, server.env, "practice", EARLIER));
      }
    }
    const blank = () => ({ choose: [], check: [], commits: [], animations: [] });
    const clicks = { paced: blank(), rapid: blank() };
    const earlierClicks = { paced: blank(), rapid: blank() };
    const gather = (into, round) => {
      for (const kind of ["paced", "rapid"]) for (const what of Object.keys(into[kind])) into[kind][what].push(...round[kind][what]);
    };
    const loads = [];
    for (let i = 0; i < CLICK_ROUNDS; i += 1) {
      loads.push(os.loadavg()[0]);
      gather(clicks, await clickRun(templates.practice, server.env));
      if (EARLIER) gather(earlierClicks, await clickRun(templates.practice, server.env, EARLIER));
    }
    loads.push(os.loadavg()[0]);

    const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(0).padStart(6)} ms` : "      -   ");
    if (RUNS > 0) {
    const empty = median(rows.empty);
    const floor = median(rows.snapshot);
    const goal = floor + 300;
    const med = (list, key) => median(list.map((r) => r[key]).filter(Number.isFinite));
    console.log(`launch to first question painted, building sample pack (300 questions), median of ${RUNS} runs`);
    console.log(`  references: a bare WebKitGTK window, process start to painted, in the same rounds`);
    console.log(`  ${"  an empty page (WebKit's own start-up)".padEnd(44)} ${ms(empty)}`);
    console.log(`  ${"  static snapshot of the question screen".padEnd(44)} ${ms(floor)}`);
    console.log(`  ${"goal: snapshot + 300 ms".padEnd(44)} ${ms(goal)}`);
    const scenarios = [["resuming a stored mock exam", rows.resume], ["opening practice from home", rows.practice]];
    if (EARLIER) scenarios.push(["earlier build, resuming a stored mock exam", rows.earlierResume], ["earlier build, opening practice from home", rows.earlierPractice]);
    // Each stage from launch, and from DOMContentLoaded (the median of each
    // run's own difference, which the start-up of the web process, the
    // noisiest part on a shared machine, does not enter).
    const stage = (list, label, key) => {
      const sinceDcl = median(list.map((r) => r[key] - r.dcl).filter(Number.isFinite));
      console.log(`    ${label.padEnd(42)} ${ms(med(list, key))}   DOMContentLoaded + ${ms(sinceDcl).trim()}`);
    };
    for (const [name, list] of scenarios) {
      const question = med(list, "question");
      console.log(`  ${name}`);
      console.log(`    ${"first command".padEnd(42)} ${ms(med(list, "firstCommand"))}`);
      console.log(`    ${"DOMContentLoaded".padEnd(42)} ${ms(med(list, "dcl"))}`);
      const pageMarks = [...new Set(list.flatMap((r) => Object.keys(r.page)))];
      for (const mark of pageMarks) {
        const values = list.map((r) => ({ ...r, [`mark:${mark}`]: r.page[mark] ?? NaN }));
        stage(values, `  page: ${mark}`, `mark:${mark}`);
      }
      stage(list, "home painted", "home");
      if (list === rows.resume || list === rows.earlierResume) stage(list, "resume offered (bank loaded)", "offered");
      else stage(list, "practice start enabled (bank loaded)", "menu");
      stage(list, "first question painted", "question");
      console.log(`    ${"beyond the snapshot's paint".padEnd(42)} ${ms(question - floor)}   (goal: 300 ms; ${question <= goal ? "met" : "missed"})`);
      console.log(`    ${"against the goal".padEnd(42)} ${(question / goal).toFixed(2)} x`);
      console.log(`    ${"font faces in use by then".padEnd(42)} ${String(med(list, "faces")).padStart(6)} of ${med(list, "facesAll")}`);
      const late = list.filter((r) => r.late).length;
      if (late) console.log(`    (${late} run(s) painted home before the page was watched: their home figure is late)`);
    }
    }
    console.log(`answer click to painted in practice (goal: checked p95 < 50 ms), ${CLICK_ROUNDS} round(s); ` +
      `load average (1 min) ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)}`);
    const sets = [["paced", clicks.paced], ["rapid", clicks.rapid]];
    if (EARLIER) sets.push(["earlier build, paced", earlierClicks.paced], ["earlier build, rapid", earlierClicks.rapid]);
    for (const [name, set] of sets) {
      for (const [what, list] of [["option click to chosen", set.choose], ["submit click to checked", set.check]]) {
        console.log(`  ${`${name}, ${what} (${list.length})`.padEnd(44)} p50 ${ms(pct(list, 50))}   p95 ${ms(pct(list, 95))}`);
      }
      if (set.commits.length) {
        console.log(`    document change batches in the 100 ms after a check: median ${median(set.commits)}, most ${Math.max(...set.commits)}`);
      }
      console.log(`    animations running when checked was painted: median ${median(set.animations)}, most ${Math.max(...set.animations)}`);
    }
  } finally {
    await t.end();
    rmSync(templates.exam, { recursive: true, force: true });
    rmSync(snapDir, { recursive: true, force: true });
    rmSync(templates.practice, { recursive: true, force: true });
  }
};

await main();
process.exit(0);
