// Memory over a long mock exam: the real application (WebKitWebDriver) takes
// the 300-question building-cleaning sample paper from the sample server,
// answering each choice question with a real click, and prints the memory of
// the application and its WebKit processes (PSS, private, resident; see
// bench/startup) at the first question and every 50 questions, with the
// page's DOM size, and the time from each answer click to the next frame
// painted after it (in-page marks: the click event's time stamp to a task
// queued from the following animation frame). Runs under the DISPLAY it is
// given (bench/long_mock/run.sh makes one). Goal: no growth over the mock
// beyond noise (a few MiB), click to painted p95 under 50 ms.
//
//   ZORVIK_BINARY=build/zorvik node bench/long_mock/run.mjs [questions]
import { startApp, sleep, waitFor } from "../../tests/gui/lib/harness.mjs";
import { onboard, passPreExam, startSampleServer, Ui } from "../../tests/gui/lib/journey.mjs";
import { treeMemory } from "../startup/run.mjs";
import { accessSync, constants, readdirSync } from "node:fs";

const QUESTIONS = Number(process.argv[2] ?? 300);
const PAPER = "zv-building-mock-300";

// The policy the application picks (src/core/compositing.h): the
// environment's, else "always" with a DRI render node it may open, else "never".
function compositingPolicy() {
  if (["never", "always", "on-demand"].includes(process.env.ZORVIK_COMPOSITING)) return process.env.ZORVIK_COMPOSITING;
  try {
    for (const name of readdirSync("/dev/dri").filter((n) => n.startsWith("renderD"))) {
      try {
        accessSync(`/dev/dri/${name}`, constants.R_OK | constants.W_OK);
        return "always";
      } catch {}
    }
  } catch {}
  return "never";
}

const cleanups = [];
const t = { name: "long-mock", after: (fn) => cleanups.push(fn) };

const percentile = (xs, p) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

async function main() {
  const server = await startSampleServer(t);
  const app = await startApp(t, { env: server.env });
  const ui = new Ui(app, t);
  await onboard(ui, { industry: "building", mode: "exam" });
  await ui.click(`paper-${PAPER}`);
  await passPreExam(ui);

  await app.exec(`window.__clickMarks = [];
    document.addEventListener("click", (event) => {
      if (!event.target.closest('.zv-runner-options [role="radio"]')) return;
      const start = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__clickMarks.push(performance.now() - start), 0));
    }, true);`);

  const rows = [];
  const sample = async (done) => {
    await sleep(1500); // let the page go idle (timers, pending frames)
    const [pid] = app.pids();
    const memory = treeMemory(pid);
    const page = await app.exec(`return { nodes: document.getElementsByTagName("*").length,
      images: document.images.length, audio: document.getElementsByTagName("audio").length };`);
    rows.push({ done, ...memory, ...page });
    const r = rows.at(-1);
    console.log(`  ${String(done).padStart(4)} questions  PSS ${r.pss.toFixed(1).padStart(6)} MiB  private ${r.priv
      .toFixed(1).padStart(6)} MiB  resident ${r.rss.toFixed(1).padStart(6)} MiB  DOM ${r.nodes} elements`);
  };

  console.log(`memory over ${QUESTIONS} questions of a mock exam (${PAPER}), from the first question;` +
    ` compositing policy: ${compositingPolicy()}`);
  await sample(0);
  for (let k = 0; k < QUESTIONS; k += 1) {
    const before = await app.exec(`const r = document.querySelector('[data-testid="question-runner"]');
      return r ? r.querySelector(".zv-runner-stem, .zv-runner-question, h2, p")?.textContent ?? r.textContent.slice(0, 200) : null;`);
    const options = await app.request("POST", "/elements",
      { using: "css selector", value: '.zv-runner-options [role="radio"]' });
    if (options.length) {
      await app.request("POST", `/element/${Object.values(options[k % options.length])[0]}/click`, {});
    }
    if (k === QUESTIONS - 1) break;
    await ui.click("runner-next");
    await waitFor(async () => {
      if ((await ui.has("finish-section-yes")) || (await ui.has("finish-test-yes"))) return true;
      const now = await app.exec(`const r = document.querySelector('[data-testid="question-runner"]');
        return r ? r.querySelector(".zv-runner-stem, .zv-runner-question, h2, p")?.textContent ?? r.textContent.slice(0, 200) : null;`);
      return now !== before;
    }, { what: "the next question", interval: 20 });
    if ((k + 1) % 50 === 0) await sample(k + 1);
  }
  if (rows.at(-1).done !== QUESTIONS) await sample(QUESTIONS);
  const marks = await app.exec("return window.__clickMarks");
  const first = rows[0];
  const last = rows.at(-1);
  // PSS and private memory shift when other processes sharing the same
  // libraries come and go; resident memory is the steadier sign of growth.
  console.log(`  growth over ${last.done} questions: PSS ${(last.pss - first.pss).toFixed(1)} MiB, private ${(last.priv -
    first.priv).toFixed(1)} MiB, resident ${(last.rss - first.rss).toFixed(1)} MiB  (goal: a few MiB at most)`);
  if (marks.length) {
    console.log(`  answer click to next frame painted: p50 ${percentile(marks, 50).toFixed(1)} ms, p95 ${percentile(marks, 95)
      .toFixed(1)} ms over ${marks.length} clicks  (goal: p95 under 50 ms)`);
  }
}

try {
  await main();
} finally {
  for (const fn of cleanups.reverse()) await fn();
}
