// Starts the real application under WebKitWebDriver for one test: a fresh
// XDG_DATA_HOME, a driver on a free port, a session whose browser is our
// executable started with --automation. Everything is torn down when the
// test ends (t.after), including the application process itself.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export const BINARY = process.env.ZORVIK_BINARY;
export const DATA_ID = "com.zorvik.desktop";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function tempDir(prefix = "zorvik-gui-") {
  return mkdtempSync(path.join(os.tmpdir(), prefix));
}

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An HTTP server on 127.0.0.1 with a port the system picks, closed when the
// test ends; answers its origin.
export async function serveLoopback(t, handler) {
  const server = http.createServer(handler);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return `http://127.0.0.1:${server.address().port}`;
}

// Polls until check() returns a truthy value or the time is up.
export async function waitFor(check, { timeout = 15000, interval = 100, what = "condition" } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// Pids of our application processes that run with this data directory.
function appPids(dataHome) {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmd = readFileSync(`/proc/${entry}/cmdline`, "latin1").split("\0")[0];
      if (cmd !== BINARY) continue;
      const env = readFileSync(`/proc/${entry}/environ`, "latin1").split("\0");
      if (env.includes(`XDG_DATA_HOME=${dataHome}`)) pids.push(Number(entry));
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return pids;
}

export function isRunning(pid) {
  try {
    process.kill(pid, 0);
    const stat = readFileSync(`/proc/${pid}/stat`, "latin1");
    return !/^\d+ \(.*\) Z/.test(stat);
  } catch {
    return false;
  }
}

class App {
  constructor(driverUrl, sessionId, dataHome) {
    this.driverUrl = driverUrl;
    this.sessionId = sessionId;
    this.dataHome = dataHome;
    this.dataDir = path.join(dataHome, DATA_ID);
  }

  async request(method, route, body) {
    const response = await fetch(`${this.driverUrl}/session/${this.sessionId}${route}`, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) {
      const error = new Error(`${method} ${route}: ${json.value?.error} ${json.value?.message ?? ""}`);
      error.webdriver = json.value?.error;
      throw error;
    }
    return json.value;
  }

  exec(script, ...args) {
    return this.request("POST", "/execute/sync", { script, args });
  }

  // exec for polling a page that may be between two documents (a reload
  // just asked for): then there is no frame to run in, and it gives null.
  async poll(script, ...args) {
    try {
      return await this.exec(script, ...args);
    } catch (error) {
      if (error.webdriver === "no such frame") return null;
      throw error;
    }
  }

  // The script's last argument is the callback that finishes it.
  execAsync(script, ...args) {
    return this.request("POST", "/execute/async", { script, args });
  }

  // Calls a command from the page: {ok: true, value} or {ok: false, error,
  // type} where type is the rejection's typeof (the shell rejects with text).
  invoke(name, args) {
    return this.execAsync(
      `const [name, args, done] = arguments;
       window.__ZORVIK_SHELL__.invoke(name, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error, type: typeof error }));`,
      name,
      args,
    );
  }

  url() {
    return this.request("GET", "/url");
  }

  // The window as a base64 PNG. WebKit answers a screenshot after the next
  // frame it paints, and a view painting without compositing paints only
  // when something changed: a still page gets a change that draws nothing
  // every 200 ms until the shot arrives.
  async screenshot() {
    let done = false;
    const shot = this.request("GET", "/screenshot").finally(() => (done = true));
    const nudge = `const s = document.body.style; s.outline = s.outline ? "" : "1px solid transparent";`;
    while (!done) {
      await Promise.race([shot.catch(() => {}), sleep(200)]);
      if (!done) await this.exec(nudge).catch(() => {});
    }
    await this.exec(`document.body.style.outline = "";`).catch(() => {});
    return shot;
  }

  windowHandles() {
    return this.request("GET", "/window/handles");
  }

  windowHandle() {
    return this.request("GET", "/window");
  }

  switchTo(handle) {
    return this.request("POST", "/window", { handle });
  }

  setTimeouts(timeouts) {
    return this.request("POST", "/timeouts", timeouts);
  }

  pids() {
    return appPids(this.dataHome);
  }
}

// X window titles of the display (UTF-8), e.g. to read a native title.
export function windowTitles() {
  const list = execFileSync("xprop", ["-root", "_NET_CLIENT_LIST"], { encoding: "utf8" });
  const ids = list.match(/0x[0-9a-f]+/gi) ?? [];
  const titles = [];
  for (const id of ids) {
    try {
      const out = execFileSync("xprop", ["-id", id, "_NET_WM_NAME", "_NET_WM_STATE"], { encoding: "utf8" });
      const name = out.match(/_NET_WM_NAME\(UTF8_STRING\) = "(.*)"/);
      titles.push({ id, title: name ? JSON.parse(`"${name[1]}"`) : "", state: out });
    } catch {
      // the window went away
    }
  }
  return titles;
}

// Starts the application for test t. Options: dataHome (reuse a data
// directory, e.g. for a restart), env (extra environment), onLog (called
// with the driver's and the application's standard error as it grows).
//
// WebKitWebDriver waits for ever for a browser that ended before it
// connected, so a start that has not connected in four minutes fails with
// the driver's log, which holds the application's own last words.
export async function startApp(t, options = {}) {
  try {
    return await startAppOnce(t, options, AbortSignal.timeout(240000));
  } catch (error) {
    if (error?.name !== "TimeoutError" && error?.cause?.name !== "TimeoutError") throw error;
    throw new Error(`the application never connected to its driver: ${error.driverLog ?? ""}`);
  }
}

async function startAppOnce(t, { dataHome, env = {}, onLog } = {}, signal) {
  if (!BINARY) throw new Error("ZORVIK_BINARY is not set (run through tests/gui/run.sh)");
  const home = dataHome ?? tempDir();
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, XDG_DATA_HOME: home, ...env },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let driverLog = "";
  driver.stderr.on("data", (chunk) => {
    driverLog += chunk;
    onLog?.(driverLog);
  });
  const driverUrl = `http://127.0.0.1:${port}`;
  let app;
  const stop = async () => {
    if (process.env.ZORVIK_GUI_DRIVER_LOG) process.stderr.write(driverLog);
    if (app) {
      try {
        await fetch(`${driverUrl}/session/${app.sessionId}`, { method: "DELETE" });
      } catch {
        // the driver is already gone
      }
    }
    driver.kill("SIGTERM");
    const pids = appPids(home);
    for (const pid of pids) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // already ended
      }
    }
    // The application holds its data directory until it has ended: a
    // restart on the same directory must not find it still held.
    await waitFor(() => pids.every((pid) => !isRunning(pid)), { timeout: 60000, what: "the application to end" }).catch(
      () => {},
    );
    // The web engine's own processes can still write a file or two after
    // the application ended; the folder goes once they are done.
    if (!dataHome) {
      await waitFor(
        () => {
          try {
            rmSync(home, { recursive: true, force: true });
            return true;
          } catch {
            return false;
          }
        },
        { timeout: 60000, what: "the test's data folder to be removed" },
      ).catch(() => {});
    }
  };
  t.after(stop);

  await waitFor(async () => {
    try {
      const r = await fetch(`${driverUrl}/status`);
      return r.ok;
    } catch {
      return false;
    }
  }, { what: "WebKitWebDriver" });
  let response;
  try {
    response = await fetch(`${driverUrl}/session`, {
      signal,
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: { "webkitgtk:browserOptions": { binary: BINARY, args: ["--automation"] } },
        },
      }),
    });
  } catch (error) {
    error.driverLog = driverLog.slice(-2000);
    await stop();
    throw error;
  }
  const json = await response.json();
  if (!response.ok) throw new Error(`session not created: ${JSON.stringify(json)} ${driverLog}`);
  app = new App(driverUrl, json.value.sessionId, home);
  app.stop = stop;
  // The page is ready once the shell handle answers.
  await waitFor(async () => {
    try {
      const r = await app.invoke("hash_question_source", { canonical: "" });
      return r.ok;
    } catch {
      return false;
    }
  }, { what: "the shell handle" });
  return app;
}
