// Builds the folder the sample server serves from the sample content in
// samples/, with the pack builder for the packs:
//
//   node tools/sample_server/build_content.mjs --pack-builder build/pack_builder
//        [--samples samples] [--out build/sample-content]
//
//   samples/packs/<category id>/               exam packs (installed files)
//   samples/locale-packs/<category id>/<locale>/  locale packs (overlay.json,
//                                              companion-textbooks.json ...)
//   samples/public-assets/                     fonts, official PDFs, textbook audio
//   samples/catalog/*.json                     hand-written catalogue entries
//   samples/site-config.json                   the site configuration, if any
//
// become
//
//   <out>/packages/<exam id>/manifest.json + chunk objects
//   <out>/locale-packages/<exam id>/<locale>/manifest.json + chunk objects
//   <out>/locale-catalog.json  <out>/public-assets/  <out>/site-config.json
//
// What is missing in samples/ is skipped. A pack's version is taken from its
// content, so changed content reaches an installed application as a new
// version. The output folder is replaced as a whole.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync,
} from "node:fs";
import os from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const EXAM_CHUNK_SIZE = 64 * 1024;
// Locale packs are always cut into chunks of this size.
const LOCALE_CHUNK_SIZE = 8 * 1024 * 1024;
// Files of a locale pack that the application reads gzipped.
const GZIPPED_LOCALE_FILES = new Set(["overlay.json", "companion-textbooks.json"]);

function parseArgs(argv) {
  const args = { samples: path.join(ROOT, "samples"), out: path.join(ROOT, "build/sample-content") };
  for (let i = 0; i < argv.length; i += 2) {
    const [key, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`missing value after ${key}`);
    if (key === "--samples") args.samples = path.resolve(value);
    else if (key === "--out") args.out = path.resolve(value);
    else if (key === "--pack-builder") args.packBuilder = path.resolve(value);
    else throw new Error(`unknown option ${key}`);
  }
  if (!args.packBuilder) throw new Error("--pack-builder is required");
  return args;
}

const examIds = new Map(
  JSON.parse(readFileSync(path.join(ROOT, "config/exam_categories.json"), "utf8")).categories.map(
    (c) => [c.categoryId, c.examId],
  ),
);

function isDir(p) {
  return existsSync(p) && statSync(p).isDirectory();
}

function subdirs(dir) {
  return isDir(dir) ? readdirSync(dir).filter((name) => isDir(path.join(dir, name))).sort() : [];
}

// Every regular file below dir, "/"-separated paths, sorted bytewise.
function filesBelow(dir, prefix = "") {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    const rel = prefix ? `${prefix}/${name}` : name;
    if (statSync(full).isDirectory()) out.push(...filesBelow(full, rel));
    else out.push(rel);
  }
  return out.sort((a, b) => (Buffer.from(a) < Buffer.from(b) ? -1 : 1));
}

// "1.0.0-" and the first twelve hex digits of the SHA-256 over the files.
function contentVersion(dir) {
  const hash = createHash("sha256");
  for (const rel of filesBelow(dir)) {
    hash.update(rel).update("\0").update(readFileSync(path.join(dir, rel))).update("\0");
  }
  return `1.0.0-${hash.digest("hex").slice(0, 12)}`;
}

function buildPack(args, { source, examId, locale, version, chunkSize, serverDir }) {
  const argv = ["--source", source, "--exam-id", examId, "--version", version, "--chunk-size",
    String(chunkSize), "--server", serverDir];
  if (locale) argv.push("--locale", locale);
  const line = execFileSync(args.packBuilder, argv, { encoding: "utf8" }).trim();
  console.log(`  ${locale ? `${examId}/${locale}` : examId}: ${line.replace(/^\S+ \S+: /, "")}`);
}

function buildExamPacks(args) {
  for (const category of subdirs(path.join(args.samples, "packs"))) {
    const examId = examIds.get(category);
    if (!examId) {
      console.log(`  skipped samples/packs/${category}: not a category id`);
      continue;
    }
    const source = path.join(args.samples, "packs", category);
    buildPack(args, {
      source, examId, version: contentVersion(source), chunkSize: EXAM_CHUNK_SIZE,
      serverDir: path.join(args.out, "packages", examId),
    });
  }
}

// The locale pack's files as the installer expects them: overlay and
// companion data gzipped, everything else as it is.
function stageLocalePack(source, staging) {
  for (const rel of filesBelow(source)) {
    const bytes = readFileSync(path.join(source, rel));
    const target = GZIPPED_LOCALE_FILES.has(rel) ? path.join(staging, `${rel}.gz`) : path.join(staging, rel);
    mkdirSync(path.dirname(target), { recursive: true });
    writeFileSync(target, GZIPPED_LOCALE_FILES.has(rel) ? gzipSync(bytes, { level: 9 }) : bytes);
  }
}

// The entries of samples/catalog/*.json, in file order.
function handWrittenEntries(args) {
  const catalogDir = path.join(args.samples, "catalog");
  if (!isDir(catalogDir)) return [];
  const items = [];
  for (const name of readdirSync(catalogDir).filter((n) => n.endsWith(".json")).sort()) {
    const doc = JSON.parse(readFileSync(path.join(catalogDir, name), "utf8"));
    items.push(...(Array.isArray(doc) ? doc : doc.items ?? []).map((item) => ({ ...item, from: name })));
  }
  return items;
}

const entryKey = (e) => `${e.examId}\u0000${e.locale}`;

function buildLocalePacks(args, tmp, written) {
  const entries = [];
  for (const category of subdirs(path.join(args.samples, "locale-packs"))) {
    const examId = examIds.get(category);
    if (!examId) {
      console.log(`  skipped samples/locale-packs/${category}: not a category id`);
      continue;
    }
    for (const locale of subdirs(path.join(args.samples, "locale-packs", category))) {
      const source = path.join(args.samples, "locale-packs", category, locale);
      if (!existsSync(path.join(source, "overlay.json"))) {
        console.log(`  skipped samples/locale-packs/${category}/${locale}: no overlay.json`);
        continue;
      }
      const staging = path.join(tmp, category, locale);
      stageLocalePack(source, staging);
      // A version the hand-written catalogue names is the pack's version,
      // since the application installs only the version it announces.
      const named = written.find((e) => entryKey(e) === entryKey({ examId, locale }) && typeof e.version === "string");
      const version = named?.version ?? contentVersion(source);
      buildPack(args, {
        source: staging, examId, locale, version, chunkSize: LOCALE_CHUNK_SIZE,
        serverDir: path.join(args.out, "locale-packages", examId, locale),
      });
      entries.push({
        examId, locale, version,
        hasCompanionTextbook: existsSync(path.join(source, "companion-textbooks.json")),
      });
    }
  }
  return entries;
}

// One entry per (exam, locale): the locale packs', their official PDFs from
// public-assets/official-pdfs/<exam id>/<locale>/, then the hand-written
// entries of samples/catalog/ laid over them key by key.
function buildCatalog(args, localeEntries, written) {
  const key = entryKey;
  const entries = new Map(localeEntries.map((e) => [key(e), { ...e }]));
  const pdfRoot = path.join(args.samples, "public-assets", "official-pdfs");
  for (const examId of subdirs(pdfRoot)) {
    for (const locale of subdirs(path.join(pdfRoot, examId))) {
      const pdfs = readdirSync(path.join(pdfRoot, examId, locale)).filter((n) => n.endsWith(".pdf")).sort();
      if (pdfs.length === 0) continue;
      const entry = entries.get(key({ examId, locale }));
      if (entry) entry.officialPdfs = pdfs.map((filename) => ({ filename }));
      else console.log(`  official PDFs of ${examId}/${locale} listed only through samples/catalog/`);
    }
  }
  for (const { from, ...item } of written) {
    const merged = { ...(entries.get(key(item)) ?? {}), ...item };
    if (typeof merged.version !== "string") {
      console.log(`  skipped a catalogue entry of ${from} for ${item.examId}/${item.locale}: no version`);
      continue;
    }
    entries.set(key(item), merged);
  }
  return [...entries.values()];
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  rmSync(args.out, { recursive: true, force: true });
  mkdirSync(args.out, { recursive: true });
  const tmp = mkdtempSync(path.join(os.tmpdir(), "zorvik-sample-content-"));
  try {
    console.log("exam packs:");
    buildExamPacks(args);
    console.log("locale packs:");
    const written = handWrittenEntries(args);
    const localeEntries = buildLocalePacks(args, tmp, written);
    const catalog = buildCatalog(args, localeEntries, written);
    writeFileSync(path.join(args.out, "locale-catalog.json"), `${JSON.stringify(catalog, null, 2)}\n`);
    console.log(`locale catalogue: ${catalog.length} entries`);
    const assets = path.join(args.samples, "public-assets");
    if (isDir(assets)) cpSync(assets, path.join(args.out, "public-assets"), { recursive: true, dereference: true });
    console.log(`public assets: ${isDir(assets) ? filesBelow(assets).length : 0} files`);
    const siteConfig = path.join(args.samples, "site-config.json");
    if (existsSync(siteConfig)) cpSync(siteConfig, path.join(args.out, "site-config.json"));
    console.log(`served folder: ${args.out}`);
  } finally {
    rmSync(tmp, { recursive: true, force: true });
  }
}

try {
  main();
} catch (error) {
  console.error(`build_content: ${error.message}`);
  process.exit(1);
}
