// No foreign page ever loads inside an app window: it would get the shell
// handle. Links the user clicks go to the browser instead.
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { test } from "node:test";

import { sleep, startApp, tempDir, waitFor } from "./lib/harness.mjs";

async function countingServer(t) {
  const server = http.createServer((req, res) => {
    server.hits += 1;
    res.end("<title>foreign</title><p>foreign page</p>");
  });
  server.hits = 0;
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => server.close());
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

test("a foreign URL never loads in an app window", async (t) => {
  const { server, url } = await countingServer(t);
  const dir = tempDir("zorvik-opener-");
  mkdirSync(path.join(dir, "bin"));
  const log = path.join(dir, "opened.txt");
  writeFileSync(path.join(dir, "bin", "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$@" >> '${log}'\n`);
  chmodSync(path.join(dir, "bin", "xdg-open"), 0o755);
  const app = await startApp(t, { env: { PATH: `${path.join(dir, "bin")}:${process.env.PATH}` } });

  // Script navigation, a new window, a frame and the driver's own navigation.
  await app.exec(`location.href = arguments[0];`, url);
  await app.exec(`window.open(arguments[0], "_blank");`, url);
  await app.exec(`const f = document.createElement("iframe"); f.src = arguments[0];
    document.body.appendChild(f);`, url);
  await app.setTimeouts({ pageLoad: 3000 });
  await app.request("POST", "/url", { url }).catch(() => {});
  await sleep(1000);
  assert.equal(await app.url(), "zorvik://localhost/index.html");
  assert.equal((await app.windowHandles()).length, 1);
  assert.equal(server.hits, 0);

  // A link the user clicks opens in the browser.
  const link = await app.exec(`const a = document.createElement("a");
    a.href = arguments[0]; a.textContent = "outside"; a.id = "outside-link";
    a.style = "position:fixed;left:10px;top:10px;font-size:40px;z-index:99;background:#fff";
    document.body.appendChild(a); return a;`, url);
  await app.request("POST", `/element/${Object.values(link)[0]}/click`, {});
  const opened = await waitFor(() => existsSync(log) && readFileSync(log, "utf8"), { what: "xdg-open" });
  assert.equal(opened, url + "\n");
  assert.equal(await app.url(), "zorvik://localhost/index.html");
  assert.equal(server.hits, 0);
});
