// The zorvik-bank scheme seen from the page in the real web view: a file of
// an installed pack mounted at start-up, a byte range with the headers the
// page may read, refusals, a large file handed over as chunk slices, a public
// asset and a textbook track fetched from a loopback content server, all
// cross-origin from the page's own origin.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { test } from "node:test";

import { BINARY, DATA_ID, startApp, tempDir } from "./lib/harness.mjs";

const PACK_BUILDER = path.join(path.dirname(BINARY ?? ""), "pack_builder");

// 1.5 MiB, large enough to be handed to the web view as chunk slices.
const BIG = Buffer.alloc(1536 * 1024 + 77, 0).map((_, i) => (i * 7 + 3) % 251);
// A JSON file of about 2 MB of Japanese text, over many chunk files.
const BIG_JSON = JSON.stringify(Array.from({ length: 40000 }, (_, i) => `問題${i}：収穫後の野菜は予冷します。`));

// Installs a crop pack the way the installer leaves it: the pack directory
// (built by the pack builder) and its record in vault/installed_packs.json.
function installCropPack(dataDir) {
  const source = tempDir("zorvik-pack-src-");
  try {
    writeFileSync(path.join(source, "bundle.json"), JSON.stringify({ exam: "crop", title: "作物" }));
    writeFileSync(path.join(source, "ten.bin"), "0123456789");
    writeFileSync(path.join(source, "big.pdf"), BIG);
    writeFileSync(path.join(source, "big.json"), BIG_JSON);
    const packDir = path.join(dataDir, "packs", "ssw1-agriculture-crop", "1.0.0");
    execFileSync(PACK_BUILDER, [
      "--source", source, "--exam-id", "ssw1-agriculture-crop", "--version", "1.0.0",
      "--chunk-size", "65536", "--installed", packDir,
    ]);
    const meta = JSON.parse(readFileSync(path.join(packDir, "meta.seal"), "utf8"));
    mkdirSync(path.join(dataDir, "vault"), { recursive: true });
    const record = { exam_id: "ssw1-agriculture-crop", tier: "full", version: "1.0.0", total_bytes: meta.total_bytes };
    writeFileSync(path.join(dataDir, "vault", "installed_packs.json"),
      JSON.stringify({ "ssw1-agriculture-crop": record }, null, 2));
  } finally {
    rmSync(source, { recursive: true, force: true });
  }
}

// A content server on 127.0.0.1 that knows one agriculture track.
async function startContentServer(t, track) {
  const hits = [];
  const server = http.createServer((req, res) => {
    hits.push(req.url);
    if (req.url === "/public-assets/textbook-audio/agri/textbooks/audio/T01-01.mp3") {
      res.writeHead(200, { "content-type": "audio/mpeg", "content-length": track.length });
      res.end(track);
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { origin: `http://127.0.0.1:${server.address().port}`, hits };
}

// Fetches from the page; answers status, the headers the page can read, the
// body as text (small ones), its size and SHA-256, and the response type ("cors" for a cross-origin answer).
const FETCH_SCRIPT = `
  const [requests, done] = arguments;
  (async () => {
    const out = [];
    for (const [url, headers] of requests) {
      try {
        const r = await fetch(url, { headers });
        const seen = {};
        for (const name of ["content-type", "content-length", "content-range", "accept-ranges"]) {
          seen[name] = r.headers.get(name);
        }
        const bytes = await r.arrayBuffer();
        const digest = [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))]
          .map((b) => b.toString(16).padStart(2, "0")).join("");
        const body = bytes.byteLength < 4096 ? new TextDecoder().decode(bytes) : null;
        out.push({ status: r.status, type: r.type, headers: seen, body, size: bytes.byteLength, digest });
      } catch (e) {
        out.push({ error: String(e) });
      }
    }
    return out;
  })().then(done, (e) => done([{ error: String(e) }]));`;

test("the page fetches pack files, ranges, refusals, assets and audio through zorvik-bank", async (t) => {
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const dataDir = path.join(home, DATA_ID);
  installCropPack(dataDir);
  mkdirSync(path.join(dataDir, "public-assets", "fonts", "th"), { recursive: true });
  writeFileSync(path.join(dataDir, "public-assets", "fonts", "th", "x.woff2"), "wOF2 font");
  const track = Buffer.from("ID3 a short track of textbook audio");
  const content = await startContentServer(t, track);

  const app = await startApp(t, { dataHome: home, env: { ZORVIK_CONTENT_ORIGIN: content.origin } });
  assert.match(await app.url(), /^zorvik:\/\/localhost\//);
  const bundle = JSON.stringify({ exam: "crop", title: "作物" });
  const base = "zorvik-bank://localhost";
  const [whole, range, missing, unsafe, font, audio, big] = await app.execAsync(FETCH_SCRIPT, [
    [`${base}/zv-banks/crop/bundle.json?v=1`, {}],
    [`${base}/zv-banks/crop/ten.bin`, { Range: "bytes=2-5" }],
    [`${base}/zv-banks/crop/missing.json`, {}],
    [`${base}/zv-banks/crop/%2e%2e/bundle.json`, {}],
    [`${base}/zv-assets/fonts/th/x.woff2`, {}],
    [`${base}/zv-banks/crop/textbooks/audio/T01-01.mp3`, { Range: "bytes=6-10" }],
    [`${base}/zv-banks/crop/big.pdf`, {}],
  ]);

  const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
  assert.deepEqual(whole, {
    status: 200,
    type: "cors",
    headers: {
      "content-type": "application/json",
      "content-length": String(Buffer.byteLength(bundle)),
      "content-range": null,
      "accept-ranges": "bytes",
    },
    body: bundle,
    size: Buffer.byteLength(bundle),
    digest: sha256(bundle),
  });
  assert.deepEqual(range, {
    status: 206,
    type: "cors",
    headers: {
      "content-type": "application/octet-stream",
      "content-length": "4",
      "content-range": "bytes 2-5/10",
      "accept-ranges": "bytes",
    },
    body: "2345",
    size: 4,
    digest: sha256("2345"),
  });
  assert.equal(missing.status, 404);
  assert.equal(missing.body, "not found");
  assert.equal(unsafe.status, 404);
  assert.equal(font.status, 200);
  assert.equal(font.headers["content-type"], "font/woff2");
  assert.equal(font.body, "wOF2 font");
  assert.equal(audio.status, 206);
  assert.equal(audio.headers["content-type"], "audio/mpeg");
  assert.equal(audio.headers["content-range"], `bytes 6-10/${track.length}`);
  assert.equal(audio.body, "short");
  assert.equal(big.status, 200);
  assert.equal(big.headers["content-type"], "application/pdf");
  assert.equal(big.headers["content-length"], String(BIG.length));
  assert.equal(big.size, BIG.length);
  assert.equal(big.digest, sha256(BIG));
  assert.deepEqual(content.hits, ["/public-assets/textbook-audio/agri/textbooks/audio/T01-01.mp3"]);
  assert.deepEqual(
    readFileSync(path.join(dataDir, "public-assets", "textbook-audio", "agri", "textbooks", "audio", "T01-01.mp3")),
    track,
  );
});

test("fetch_bank_file carries a pack's JSON file whole in one reply", async (t) => {
  const home = tempDir();
  t.after(() => rmSync(home, { recursive: true, force: true }));
  installCropPack(path.join(home, DATA_ID));
  const app = await startApp(t, { dataHome: home });
  const bundle = JSON.stringify({ exam: "crop", title: "作物" });
  assert.deepEqual(await app.invoke("fetch_bank_file", { path: "/zv-banks/crop/bundle.json?v=1" }), {
    ok: true,
    value: { status: 200, contentType: "application/json", body: bundle },
  });
  const big = await app.invoke("fetch_bank_file", { path: "/zv-banks/crop/big.json" });
  assert.equal(big.ok, true);
  assert.equal(big.value.status, 200);
  assert.equal(big.value.body.length, BIG_JSON.length);
  assert.ok(big.value.body === BIG_JSON, "the text arrives unchanged");
  assert.deepEqual(await app.invoke("fetch_bank_file", { path: "/zv-banks/crop/%2e%2e/bundle.json" }), {
    ok: true,
    value: { status: 404, contentType: "text/plain", body: "" },
  });
  assert.deepEqual(await app.invoke("fetch_bank_file", { path: "/zv-banks/crop/big.pdf" }), {
    ok: false,
    error: "not a bank file: /zv-banks/crop/big.pdf",
    type: "string",
  });
});
