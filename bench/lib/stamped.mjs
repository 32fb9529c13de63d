// The application started under WebKitWebDriver through a wrapper that
// stamps the launch ($EPOCHREALTIME, then exec), for the benches that time
// launch to a painted page: page marks (performance.timeOrigin + now()) and
// the stamp are both wall clock. ZORVIK_BINARY must name the application
// (the driver's session checks it); `binary` may be another build.
import { spawn } from "node:child_process";
import { chmodSync, existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";

import { freePort, waitFor } from "../../tests/gui/lib/harness.mjs";

const monoToEpoch = () => Date.now() - Number(process.hrtime.bigint() / 1000n) / 1000;

export function childrenOf(pid) {
  const kids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "latin1");
      if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === pid) kids.push(Number(entry));
    } catch {}
  }
  return kids;
}

export async function launchStamped(dataHome, env, stampDir, binary = process.env.ZORVIK_BINARY) {
  const wrapper = path.join(stampDir, "zorvik-stamped");
  const stamp = path.join(stampDir, "launch");
  const probe = path.join(stampDir, "probe");
  rmSync(stamp, { force: true });
  rmSync(probe, { force: true });
  writeFileSync(wrapper, `#!/bin/bash\nprintf '%s\\n' "$EPOCHREALTIME" > '${stamp}'\nexec '${binary}' "$@"\n`);
  chmodSync(wrapper, 0o755);
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome, ZORVIK_STARTUP_PROBE: probe },
    stdio: "ignore",
  });
  const url = `http://127.0.0.1:${port}`;
  await waitFor(() => fetch(`${url}/status`).then((r) => r.ok, () => false), { what: "WebKitWebDriver" });
  const response = await fetch(`${url}/session`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: wrapper, args: ["--automation"] } } } }),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`session not created: ${JSON.stringify(json)}`);
  const session = `${url}/session/${json.value.sessionId}`;
  const execAsync = async (script, ...args) => {
    const r = await fetch(`${session}/execute/async`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ script, args }) });
    const body = await r.json();
    if (!r.ok) throw new Error(`script: ${body.value?.message}`);
    return body.value;
  };
  await fetch(`${session}/timeouts`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ script: 120000 }) });
  const launched = () => Number(readFileSync(stamp, "utf8").trim()) * 1000;
  const firstCommand = () => {
    const line = existsSync(probe) && readFileSync(probe, "utf8").match(/first-command (\d+)/);
    return line ? Number(line[1]) / 1000 + monoToEpoch() : NaN;
  };
  const stop = async () => {
    await fetch(session, { method: "DELETE" }).catch(() => {});
    driver.kill("SIGTERM");
    await new Promise((r) => driver.once("exit", r));
  };
  // The application's process (the wrapper exec'd into it), the driver's child.
  const appPid = () => childrenOf(driver.pid)[0];
  return { execAsync, launched, firstCommand, stop, appPid };
}

