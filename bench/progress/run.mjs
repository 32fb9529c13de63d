// Progress-write benchmark: the main-thread cost of one practice check's
// store update with 200 stored attempts (papers of the sample packs), as the
// earlier version wrote the record (whole, on every check) and as the store
// writes it now, in the application's own web view (WebKitGTK, driven by
// WebKitWebDriver like tests/gui) and in Chromium. Goal: under 5 ms.
// The capacity row: 100 finished mocks of 250 questions and 100,000
// practice answer records must fit below the 80 % warning (goal), and how
// many practice answers fit beside the mocks before it, with the cost of a
// practice check at both sizes.
// Runs under the DISPLAY it is given (bench/progress/run.sh makes one).
//
//   node bench/progress/run.mjs <zorvik binary> [checks]
import { readFileSync, readdirSync, existsSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const require = createRequire(path.join(root, "ui/package.json"));
const esbuild = require("esbuild");
const { chromium } = require("playwright-core");

const [binary, checksArg] = process.argv.slice(2);
const checks = Number(checksArg ?? 60);
const GOAL_MS = 5;
const PAUSE_MS = 250;

const built = await esbuild.build({
  entryPoints: [path.join(here, "bench.ts")],
  bundle: true,
  write: false,
  format: "iife",
  globalName: "progressBench",
  platform: "browser",
  target: "es2022",
  alias: { "@config": path.join(root, "config") },
  define: { __APP_VERSION__: '"bench"' },
  logLevel: "error",
});
const script = built.outputFiles[0].text;

const packs = path.join(root, "samples/packs");
const bundles = {};
for (const category of readdirSync(packs)) {
  const file = path.join(packs, category, "bundle.json");
  if (existsSync(file)) bundles[category] = JSON.parse(readFileSync(file, "utf8"));
}

const quantile = (list, q) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};
const ms = (v) => `${v.toFixed(2)} ms`;

const CAPACITY = { mocks: 100, mockQuestions: 250, goalRecords: 100_000 };

function reportCapacity(engine, c) {
  const p95 = (list) => quantile(list, 0.95);
  const pct = (share) => `${(share * 100).toFixed(1)} %`;
  console.log(`\n${engine}: capacity (warning at 80 % of the 5 MiB quota)`);
  console.log(`  ${c.mocks} mocks of ${c.mockQuestions} questions + ${c.goalRecords.toLocaleString("en")} practice answer records: ${pct(c.goalShare)} of the quota   goal < 80 %: ${c.goalShare < 0.8 ? "met" : "missed"}`);
  console.log(`    practice check: median ${ms(quantile(c.goalCheckMs, 0.5))}, p95 ${ms(p95(c.goalCheckMs))}   goal < ${GOAL_MS} ms (p95): ${p95(c.goalCheckMs) < GOAL_MS ? "met" : "missed"}; loading at start ${ms(c.goalLoadMs)}`);
  console.log(`  before the warning: ${c.mocks} mocks + ${c.warnRecords.toLocaleString("en")} practice answer records (${(c.warnRecords + c.mocks * c.mockQuestions).toLocaleString("en")} answer records in all), ${pct(c.warnShare)} of the quota`);
  console.log(`    practice check: median ${ms(quantile(c.warnCheckMs, 0.5))}, p95 ${ms(p95(c.warnCheckMs))}; loading at start ${ms(c.warnLoadMs)}`);
  const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
  console.log(`  kept for exams: ${pct(c.reserveShare)} of the quota   goal + reserve < 80 %: ${c.goalShare + c.reserveShare < 0.8 ? "met" : "missed"}`);
  console.log(`    a 300-question exam at the warning: paused copy ${kib(c.examCopyBytes)} + hand-in ${kib(c.handInBytes)} = ${pct((c.examCopyBytes + c.handInBytes) / (c.reserveShare * 5 * 1024 * 1024))} of the reserve`);
}

function report(engine, f) {
  console.log(`\n${engine}: ${f.attempts} attempts, ${f.evidence} answer records, ${(f.storedChars / 1e6).toFixed(2)} M characters stored (timer step ${f.timerStepMs.toFixed(3)} ms)`);
  console.log(`  checks ${PAUSE_MS} ms apart, as a learner's are (the page idle between them), unless said otherwise`);
  const row = (name, list) => {
    const p95 = quantile(list, 0.95);
    const min = Math.min(...list);
    console.log(`  ${name.padEnd(34)} min ${ms(min).padStart(10)}   median ${ms(quantile(list, 0.5)).padStart(10)}   p95 ${ms(p95).padStart(10)}   goal < ${GOAL_MS} ms (p95): ${p95 < GOAL_MS ? "met" : "missed"}`);
  };
  const steps = (list) =>
    Object.entries(list).map(([k, v]) => `${k} ${quantile(v, 0.5).toFixed(1)} / ${(v.reduce((a, b) => a + b, 0) / v.length).toFixed(2)}`).join(", ");
  row("practice check, whole record", f.before);
  console.log(`    ms per step (median / mean): ${steps(f.beforeSteps)}`);
  row("practice check, now", f.after);
  console.log(`    ms per step (median / mean): ${steps(f.afterSteps)}`);
  row("  the same, back to back", f.afterBackToBack);
  console.log(`  after an upgrade: ${f.upgradeWritesMs.length} checks split the record stored whole (${f.upgradeWritesMs.map((v) => v.toFixed(1)).join(", ")} ms)`);
  console.log(`  loading at start: whole ${ms(f.loadWholeMs)}, split ${ms(f.loadSplitMs)}`);
}


async function inChromium() {
  const server = http.createServer((_, res) => res.end("<!doctype html><title>bench</title>"));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.addScriptTag({ content: script });
    const figures = await page.evaluate(([b, n, p]) => globalThis.progressBench.runBench(b, n, p), [bundles, checks, PAUSE_MS]);
    const capacity = await page.evaluate(([c, n, p]) => globalThis.progressBench.runCapacity(c.mocks, c.mockQuestions, c.goalRecords, n, p), [CAPACITY, checks, PAUSE_MS]);
    return { figures, capacity };
  } finally {
    await browser.close();
    server.close();
  }
}

async function inApplication() {
  process.env.ZORVIK_BINARY = path.resolve(binary);
  const { startApp } = await import(path.join(root, "tests/gui/lib/harness.mjs"));
  const cleanups = [];
  const t = { after: (fn) => cleanups.push(fn), diagnostic: () => undefined };
  try {
    const app = await startApp(t);
    await app.setTimeouts({ script: 600000 });
    const figures = await app.execAsync(`${script}\nconst done = arguments[arguments.length - 1];
      progressBench.runBench(arguments[0], arguments[1], arguments[2]).then(done, (e) => done({ error: String(e && e.stack || e) }));`, bundles, checks, PAUSE_MS);
    const capacity = await app.execAsync(`${script}\nconst done = arguments[arguments.length - 1];
      progressBench.runCapacity(arguments[0].mocks, arguments[0].mockQuestions, arguments[0].goalRecords, arguments[1], arguments[2]).then(done, (e) => done({ error: String(e && e.stack || e) }));`, CAPACITY, checks, PAUSE_MS);
    return { figures, capacity };
  } finally {
    for (const fn of cleanups.reverse()) await fn();
  }
}

console.log(`Progress writes: one practice check's store update, ${checks} checks per row (goal: under ${GOAL_MS} ms on the main thread)`);
if (binary) {
  const { figures, capacity } = await inApplication();
  if (figures.error) throw new Error(figures.error);
  if (capacity.error) throw new Error(capacity.error);
  report("application (WebKitGTK)", figures);
  reportCapacity("application (WebKitGTK)", capacity);
}
const inBrowser = await inChromium();
report("Chromium", inBrowser.figures);
reportCapacity("Chromium", inBrowser.capacity);
