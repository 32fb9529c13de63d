// Start-up benchmark: time from process start to the page's first command,
// and resident memory (the process and its WebKit helper processes), for
// the application and for a bare WebKitGTK window on a blank page, in the
// same run. Runs under the DISPLAY it is given (bench/startup/run.sh makes
// one). Target: the application within 1.3 times the bare window. Given the
// application built with only the stand-in page, it shows that too, which
// tells the shell's own cost from the page's.
//
//   node bench/startup/run.mjs <zorvik binary> <bare_webview binary> [runs] [stand-in binary]
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, existsSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const [app, bare, runsArg, standin] = process.argv.slice(2);
const runs = Number(runsArg ?? 5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function monotonicMicros() {
  return Number(process.hrtime.bigint() / 1000n);
}

function childrenOf(pid) {
  const kids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "latin1");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid) kids.push(Number(entry));
    } catch {}
  }
  return kids;
}

function treeRssKiB(pid) {
  let total = 0;
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop();
    try {
      const status = readFileSync(`/proc/${p}/status`, "latin1");
      total += Number(status.match(/VmRSS:\s+(\d+)/)?.[1] ?? 0);
    } catch {}
    stack.push(...childrenOf(p));
  }
  return total;
}

async function measure(binary) {
  const home = mkdtempSync(path.join(os.tmpdir(), "zorvik-bench-"));
  const probe = path.join(home, "probe.txt");
  const started = monotonicMicros();
  const child = spawn(binary, [], {
    env: { ...process.env, XDG_DATA_HOME: home, ZORVIK_STARTUP_PROBE: probe },
    stdio: "ignore",
  });
  try {
    const deadline = Date.now() + 60000;
    let line = null;
    while (!(line = existsSync(probe) && readFileSync(probe, "utf8").match(/first-command (\d+)\n/))) {
      if (Date.now() > deadline) throw new Error(`${binary}: no first command within 60 s`);
      await sleep(5);
    }
    const millis = (Number(line[1]) - started) / 1000;
    await sleep(1000);  // let the page settle before reading memory
    return { millis, rssMiB: treeRssKiB(child.pid) / 1024 };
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

const results = { app: [], bare: [], standin: [] };
for (let i = 0; i < runs; i++) {
  results.bare.push(await measure(bare));
  results.app.push(await measure(app));
  if (standin) results.standin.push(await measure(standin));
}
const row = (name, list) => ({
  name,
  millis: median(list.map((r) => r.millis)),
  rssMiB: median(list.map((r) => r.rssMiB)),
});
const a = row("application", results.app);
const b = row("bare WebKitGTK window", results.bare);
const line = (name, millis, mem) => console.log(`  ${name.padEnd(28)} ${millis}   ${mem}`);
const figures = (r) => line(r.name, `${r.millis.toFixed(0).padStart(6)} ms`, `${r.rssMiB.toFixed(1).padStart(7)} MiB resident`);
const ratios = (name, x) =>
  line(name, `${(x.millis / b.millis).toFixed(2).padStart(6)} × `, `${(x.rssMiB / b.rssMiB).toFixed(2).padStart(7)} ×`);
console.log(`start-up to first command, median of ${runs} runs`);
figures(a);
figures(b);
ratios("ratio (target ≤ 1.30)", a);
if (standin) {
  const c = row("shell with stand-in page", results.standin);
  figures(c);
  ratios("ratio of the shell alone", c);
}
