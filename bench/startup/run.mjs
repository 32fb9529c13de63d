// Start-up benchmark: time from process start to the first screen painted,
// and memory once the page has settled (the process and its WebKit helper
// processes: proportional set size from /proc/<pid>/smaps_rollup, private
// memory, and resident memory), for the application and for a bare
// WebKitGTK window on a painted page of about the home screen's weight, in
// the same run and under the same compositing policy. Runs under the DISPLAY
// it is given (bench/startup/run.sh makes one). Both are judged at the same
// moment: a page with text on screen and the frame after it painted (the
// bare window reports it itself; the application, started through
// WebKitWebDriver with its launch stamped, is watched from inside its page).
// Goals: start-up within 1.3 times the bare window, memory (PSS) no more
// than 1.3 times. Beside them, the bare window painting a static snapshot of
// the application's first screen (taken from it at the start of the run;
// see ../lib/snapshot.mjs): WebKit's own cost of that screen. Given the
// application built with only the stand-in page, it shows that too, which
// tells the shell's own cost from the page's.
//
//   node bench/startup/run.mjs <zorvik binary> <bare_webview binary> [runs] [stand-in binary] [earlier zorvik]
//
// Given an earlier build of the application too, it is measured in the same
// rounds, for a before/after on one loaded machine.
//
// ZORVIK_COMPOSITING (never, always, on-demand) chooses the policy of both
// windows; unset, each uses the application's default.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, existsSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { writeSnapshot } from "../lib/snapshot.mjs";
import { childrenOf, launchStamped } from "../lib/stamped.mjs";

const [app, bare, runsArg, standinArg, earlier] = process.argv.slice(2);
const standin = standinArg || undefined;
const runs = Number(runsArg ?? 5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function monotonicMicros() {
  return Number(process.hrtime.bigint() / 1000n);
}

// Memory of a process and all its descendants (the web and network
// processes, and the sandbox's helpers), in MiB.
export function treeMemory(pid) {
  const total = { pss: 0, priv: 0, rss: 0, processes: 0, byName: {} };
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop();
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, "latin1");
      const field = (name) => Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))?.[1] ?? 0);
      total.pss += field("Pss");
      total.priv += field("Private_Clean") + field("Private_Dirty");
      total.rss += field("Rss");
      total.processes += 1;
      const name = readFileSync(`/proc/${p}/comm`, "latin1").trim();
      total.byName[name] = (total.byName[name] ?? 0) + field("Pss") / 1024;
    } catch {}
    stack.push(...childrenOf(p));
  }
  return { pss: total.pss / 1024, priv: total.priv / 1024, rss: total.rss / 1024, processes: total.processes,
    byName: total.byName };
}

// The page's first screen: text shown, then the time after the next frame.
const PAINTED_SCRIPT = `
  const done = arguments[arguments.length - 1];
  const shown = () => document.body && document.body.innerText.trim().length > 0;
  const painted = () => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => done(performance.timeOrigin + performance.now());
    ch.port2.postMessage(0);
  });
  if (shown()) painted();
  else {
    const mo = new MutationObserver(() => { if (shown()) { mo.disconnect(); painted(); } });
    mo.observe(document, { subtree: true, childList: true, characterData: true });
  }
`;

// The application on a fresh data directory, started with its launch
// stamped; `use` gets its handle, and everything is torn down after.
async function withFreshApp(binary, use) {
  const home = mkdtempSync(path.join(os.tmpdir(), "zorvik-bench-"));
  const stampDir = mkdtempSync(path.join(os.tmpdir(), "zorvik-bench-stamp-"));
  const app = await launchStamped(home, {}, stampDir, path.resolve(binary));
  try {
    return await use(app);
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
    rmSync(stampDir, { recursive: true, force: true });
  }
}

function measureStamped(binary) {
  return withFreshApp(binary, async (app) => {
    const painted = await app.execAsync(PAINTED_SCRIPT);
    const millis = painted - app.launched();
    const firstCommand = app.firstCommand() - app.launched();
    await sleep(3000);  // let the page settle (fonts, first frames) before reading memory
    const pid = app.appPid();
    return { millis, firstCommand, policy: undefined, ...treeMemory(pid) };
  });
}

// The application's first screen on a fresh start, once painted and its
// fonts are in, as a static page for the bare window.
function firstScreenSnapshot(binary, dir) {
  return withFreshApp(binary, async (app) => {
    await app.execAsync(PAINTED_SCRIPT);
    await app.execAsync(`const done = arguments[arguments.length - 1]; document.fonts.ready.then(() => done(true));`);
    return writeSnapshot(app, path.join(dir, "first-screen-snapshot.html"));
  });
}

async function measure(binary, page) {
  const home = mkdtempSync(path.join(os.tmpdir(), "zorvik-bench-"));
  const probe = path.join(home, "probe.txt");
  const started = monotonicMicros();
  const child = spawn(binary, page ? [page] : [], {
    env: { ...process.env, XDG_DATA_HOME: home, ZORVIK_STARTUP_PROBE: probe },
    stdio: "ignore",
  });
  try {
    const deadline = Date.now() + 60000;
    let line = null;
    while (!(line = existsSync(probe) && readFileSync(probe, "utf8").match(/painted (\d+)\n/))) {
      if (Date.now() > deadline) throw new Error(`${binary}: no painted page within 60 s`);
      await sleep(5);
    }
    const millis = (Number(line[1]) - started) / 1000;
    await sleep(3000);  // let the page settle (fonts, first frames) before reading memory
    const policy = readFileSync(probe, "utf8").match(/compositing (\S+)/)?.[1];
    return { millis, policy, ...treeMemory(child.pid) };
  } finally {
    for (const pid of childrenOf(child.pid)) {
      try { process.kill(pid, "SIGKILL"); } catch {}
    }
    child.kill("SIGKILL");
    await new Promise((r) => child.once("exit", r));
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

if (process.argv[1] === new URL(import.meta.url).pathname) {
  const results = { app: [], bare: [], snapshot: [], standin: [], earlier: [] };
  const snapshotDir = mkdtempSync(path.join(os.tmpdir(), "zorvik-bench-snapshot-"));
  const snapshot = await firstScreenSnapshot(app, snapshotDir);
  const loads = [];
  for (let i = 0; i < runs; i++) {
    loads.push(os.loadavg()[0]);
    results.bare.push(await measure(bare));
    results.snapshot.push(await measure(bare, snapshot));
    results.app.push(await measureStamped(app));
    if (standin) results.standin.push(await measureStamped(standin));
    if (earlier) results.earlier.push(await measureStamped(earlier));
  }
  loads.push(os.loadavg()[0]);
  rmSync(snapshotDir, { recursive: true, force: true });
  const row = (name, list) => ({
    name,
    millis: median(list.map((r) => r.millis)),
    pss: median(list.map((r) => r.pss)),
    priv: median(list.map((r) => r.priv)),
    rss: median(list.map((r) => r.rss)),
  });
  const a = row("application", results.app);
  const b = row("bare window, painted page", results.bare);
  const num = (x, width, digits = 0) => x.toFixed(digits).padStart(width);
  const line = (name, cells) => console.log(`  ${name.padEnd(30)} ${cells.join("  ")}`);
  const figures = (r) => line(r.name, [`${num(r.millis, 6)} ms`, `${num(r.pss, 7, 1)} MiB`, `${num(r.priv, 7, 1)} MiB`,
    `${num(r.rss, 7, 1)} MiB`]);
  const ratios = (name, x) => line(name, [`${num(x.millis / b.millis, 6, 2)} × `, `${num(x.pss / b.pss, 7, 2)} ×  `,
    `${num(x.priv / b.priv, 7, 2)} ×  `, `${num(x.rss / b.rss, 7, 2)} ×  `]);
  const policy = results.bare[0]?.policy ?? "unknown";
  console.log(`start-up, median of ${runs} runs; compositing policy of both windows: ${policy}; ` +
    `load average (1 min) ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)}`);
  line("", ["   painted", "    PSS    ", "  private  ", " resident"]);
  figures(a);
  figures(b);
  ratios("ratio", a);
  const s = row("snapshot of the first screen", results.snapshot);
  figures(s);
  ratios("ratio of the snapshot", s);
  console.log(`  application beyond the snapshot's paint (its script, the first screen's fonts, React): ${(a.millis - s.millis).toFixed(0)} ms`);
  const split = (list) => {
    const names = [...new Set(list.flatMap((r) => Object.keys(r.byName)))].filter((n) => median(list.map((r) => r.byName[n] ?? 0)) >= 1);
    return names.map((n) => `${n} ${median(list.map((r) => r.byName[n] ?? 0)).toFixed(1)}`).join(", ");
  };
  console.log(`  PSS by process (MiB): application: ${split(results.app)}`);
  console.log(`                        bare window: ${split(results.bare)}`);
  console.log(`  application's first command (while its script still runs): ${median(results.app.map((r) => r.firstCommand)).toFixed(0)} ms`);
  console.log("  goals: first screen painted ≤ 1.30 × the bare window's page painted; PSS ≤ 1.30 × the bare window (painted page)");
  if (earlier) {
    const e = row("earlier build", results.earlier);
    figures(e);
    ratios("ratio of the earlier build", e);
    console.log(`  PSS by process (MiB): earlier build: ${split(results.earlier)}`);
  }
  if (standin) {
    const c = row("shell with stand-in page", results.standin);
    figures(c);
    ratios("ratio of the shell alone", c);
  }
}
