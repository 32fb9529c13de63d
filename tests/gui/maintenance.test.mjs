// The maintenance commands as the page calls them: the update check against
// a loopback API server, a download that cannot connect (its failure text
// and the "error" progress event reach the page), and a feedback form
// posted to a loopback site origin that answers with a rate limit.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp, waitFor, serveLoopback } from "./lib/harness.mjs";

test("the update check answers the page and a failed download reports its error", async (t) => {
  const digest = "ab".repeat(32);
  // Port 1 on the content host: trusted, but nothing listens there.
  const packageUrl = "https://127.0.0.1:1/releases/zorvik_99.0.0_amd64.deb";
  const api = await serveLoopback(t, (request, response) => {
    if (request.method === "GET" && request.url === "/v1/public/site-config") {
      response.setHeader("content-type", "application/json");
      response.end(JSON.stringify({
        settings: {
          mac_version: "98.0.0",
          linux_version: " 99.0.0 ",
          linux_download_url: packageUrl,
          linux_size_text: "16 MB",
          linux_sha256: digest.toUpperCase(),
        },
      }));
    } else {
      response.statusCode = 404;
      response.end();
    }
  });
  const app = await startApp(t, {
    env: { ZORVIK_API_URL: `${api}/`, ZORVIK_CONTENT_ORIGIN: "https://127.0.0.1" },
  });

  const check = await app.invoke("check_app_update", {});
  assert.equal(check.ok, true, JSON.stringify(check));
  assert.match(check.value.currentVersion, /^\d+\.\d+\.\d+/);
  assert.deepEqual({ ...check.value, currentVersion: undefined }, {
    currentVersion: undefined,
    latestVersion: "99.0.0",
    hasUpdate: true,
    downloadUrl: packageUrl,
    sizeText: "16 MB",
    sha256: digest,
    platform: "linux",
  });

  await app.exec(`window.__updateEvents = [];
    window.__ZORVIK_SHELL__.listen("app-update-progress", (e) => window.__updateEvents.push(e));`);
  const download = await app.invoke("download_and_install_app_update",
    { downloadUrl: check.value.downloadUrl, expectedSha256: check.value.sha256 });
  assert.equal(download.ok, false);
  assert.match(download.error, /^下载更新包连接失败：/);
  const events = await waitFor(
    () => app.exec("return window.__updateEvents.length >= 2 ? window.__updateEvents : null;"),
    { what: "the progress events" });
  assert.deepEqual(events, [
    { event: "app-update-progress",
      payload: { status: "downloading", downloadedBytes: 0, totalBytes: 0, percent: 0, error: null } },
    { event: "app-update-progress",
      payload: { status: "error", downloadedBytes: 0, totalBytes: 0, percent: 0, error: download.error } },
  ]);

  assert.deepEqual(
    await app.invoke("download_and_install_app_update",
      { downloadUrl: "https://127.0.0.1:1/releases/a.dmg", expectedSha256: digest }),
    { ok: false, error: "更新包下载地址不合法或不在受信任域内", type: "string" });
});

// The form as the site server must receive it, for a boundary and an input
// whose file names and media types need no cleaning (an empty media type
// becomes application/octet-stream).
function formBody(boundary, input) {
  const parts = ["name", "email", "topic", "message", "locale"].map((name) =>
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${input[name]}\r\n`));
  for (const a of input.attachments) {
    parts.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="attachments"; ` +
      `filename="${a.filename}"\r\nContent-Type: ${a.contentType || "application/octet-stream"}\r\n\r\n`));
    parts.push(Buffer.from(a.dataBase64, "base64"), Buffer.from("\r\n"));
  }
  parts.push(Buffer.from(`--${boundary}--\r\n`));
  return Buffer.concat(parts);
}

test("feedback is posted as a multipart form and a rate limit comes back as a result", async (t) => {
  const seen = [];
  const site = await serveLoopback(t, (request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      seen.push({ method: request.method, url: request.url, type: request.headers["content-type"],
        body: Buffer.concat(chunks) });
      response.statusCode = 429;
      response.setHeader("content-type", "application/json");
      response.end(JSON.stringify({ ok: false, error: "RATE_LIMITED", id: "r-7" }));
    });
  });
  const app = await startApp(t, { env: { ZORVIK_SITE_ORIGIN: `${site}///` } });
  const rateLimited = { ok: true, value: { ok: false, status: 429, id: "r-7", error: "RATE_LIMITED" } };

  const input = {
    name: "Ana", email: "ana@example.com", topic: "bug", message: "第3题\n第二行", locale: "vi",
    attachments: [{ filename: "shot.png", contentType: "image/png", dataBase64: "iVBORw0KGgo=" }],
  };
  // Three attachments at the size limit: over a megabyte, libcurl asks for
  // 100-continue first, which the server answers before the body comes.
  const largest = Buffer.alloc(716800, 7).toString("base64");
  const large = { ...input, attachments: [1, 2, 3].map((n) =>
    ({ filename: `big${n}.bin`, contentType: "", dataBase64: largest })) };
  for (const form of [input, large]) {
    assert.deepEqual(await app.invoke("submit_feedback", { input: form }), rateLimited);
    const last = seen.at(-1);
    assert.equal(last.method, "POST");
    assert.equal(last.url, "/api/contact");
    const boundary = last.type.match(/^multipart\/form-data; boundary=(----ZorvikBoundary[0-9a-f]{32})$/)?.[1];
    assert.ok(boundary, last.type);
    assert.ok(last.body.equals(formBody(boundary, form)), last.body.subarray(0, 2000).toString("latin1"));
  }

  const tooMany = { ...input, attachments: [1, 2, 3, 4].map(() => input.attachments[0]) };
  assert.deepEqual(await app.invoke("submit_feedback", { input: tooMany }),
    { ok: true, value: { ok: false, status: 400, id: null, error: "TOO_MANY_ATTACHMENTS" } });
  assert.deepEqual(
    await app.invoke("submit_feedback",
      { input: { ...input, attachments: [{ ...input.attachments[0], dataBase64: "iVBORw0KGgo" }] } }),
    { ok: false, error: "INVALID_ATTACHMENT_ENCODING", type: "string" });
  assert.equal(seen.length, 2);
});
