// Writes samples/packs/<category id>/ (bundle.json, questionReadings.json,
// media/) from the question tables in content/, and the page's built-in
// reading table from the same texts. Run: node samples/tools/generate.mjs
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { segment, questionSegments, uncovered, hasReadings } from "./readings.mjs";
import { PICTURES, canSpeak, chime, speech, toM4a } from "./media.mjs";
import crop from "./content/crop.mjs";
import kaigoSkill from "./content/kaigo-skill.mjs";
import kaigoJa from "./content/kaigo-ja.mjs";
import hotel from "./content/hotel.mjs";
import foodmfg from "./content/foodmfg.mjs";
import jft from "./content/jft-basic.mjs";
import building from "./content/building.mjs";
import * as cropVi from "./content/crop-vi.mjs";
import { makePdf } from "./pdf.mjs";
import { WORKBOOK_TRACKS, textbookFiles, trackFile, workbookManifest } from "./textbooks.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const packsDir = join(root, "samples", "packs");
const assetsDir = join(root, "samples", "public-assets");
const workbookAudioDir = join(assetsDir, "textbook-audio", "agri", "textbooks");
const PACKS = [crop, kaigoSkill, kaigoJa, hotel, foodmfg, jft, building];
// The generated speed bank's texts stay out of the page's built-in reading table.
const TABLE_PACKS = PACKS.filter((p) => p !== building);

const json = (v) => JSON.stringify(v, null, 2) + "\n";
const missing = new Set();

function allQuestions(pack) {
  const seen = new Map();
  for (const q of pack.practice ?? []) seen.set(q.id, q);
  for (const p of pack.mockPapers) for (const q of p.questions) seen.set(q.id, q);
  return [...seen.values()];
}

function readingsFile(pack) {
  const questions = allQuestions(pack);
  const texts = new Map();
  const add = (t) => {
    uncovered(t).forEach((m) => missing.add(m));
    const s = questionSegments(t);
    if (hasReadings(s)) texts.set(t, s);
  };
  if (pack.readingsForm === "questions") {
    const out = {};
    for (const q of questions) {
      if (q.furigana) continue;
      uncovered(q.stem.ja).forEach((m) => missing.add(m));
      const entry = { stem_ja: questionSegments(q.stem.ja), options_ja_by_id: {} };
      for (const o of q.options) {
        uncovered(o.ja).forEach((m) => missing.add(m));
        entry.options_ja_by_id[o.id] = segment(o.ja);
      }
      out[q.id] = entry;
    }
    return { format: "segments-v1", questions: out };
  }
  for (const q of questions) {
    add(q.stem.ja);
    q.options.forEach((o) => add(o.ja));
  }
  const lookup = Object.fromEntries(texts);
  return pack.readingsForm === "lookup" ? { format: "segments-v1", lookup } : lookup;
}

function bundle(pack) {
  const out = {
    groupId: pack.groupId,
    categoryId: pack.bundleCategoryId ?? pack.categoryId,
  };
  if (pack.mediaBase) out.mediaBase = pack.mediaBase;
  if (pack.examConfig) out.examConfig = pack.examConfig;
  out.mockPapers = pack.mockPapers.map((p) => {
    const paper = { id: p.id, title: p.title, minutes: p.minutes, status: p.status };
    if (p.sectionType) paper.sectionType = p.sectionType;
    paper.bank = { questions: p.questions };
    if (p.question_index) paper.bank.question_index = p.question_index;
    return paper;
  });
  if (pack.practice) {
    out.practiceBank = { group: { id: pack.groupId }, questions: pack.practice };
  }
  return out;
}

/** Media paths of a pack, each with the Japanese transcript of its clip. */
function mediaOf(pack) {
  const paths = new Map();
  for (const q of allQuestions(pack)) {
    (q.stem.images ?? []).forEach((p) => paths.set(p, undefined));
    q.options.forEach((o) => (o.images ?? []).forEach((p) => paths.set(p, undefined)));
    const a = q.stem.audio?.[0];
    if (a && typeof a === "object") paths.set(a.path, a.transcript?.ja);
  }
  return [...paths];
}

/** The kana of a Japanese text, split where the speaker changes ("A：", "B：", "――"). */
function spokenParts(text) {
  return text
    .split(/――|[AB]：/)
    .map((part) => part.trim())
    .filter((part) => part !== "")
    .map((part) => {
      const missing = uncovered(part);
      if (missing.length) throw new Error(`no reading to speak: ${missing.join(" ")}`);
      return segment(part).map((s) => (typeof s === "string" ? s : s[1])).join("");
    });
}

// Spoken clips are kept from the last run when the speech tools are missing,
// so the packs can be written again on a machine without them. A clip given
// as kana is spoken as it is.
const speaking = canSpeak();
const previous = new Map();
function keepPrevious(dir) {
  if (!existsSync(dir)) return;
  for (const entry of readdirSync(dir, { recursive: true })) {
    const file = join(dir, String(entry));
    if (file.endsWith(".mp3") || file.endsWith(".m4a")) previous.set(file, readFileSync(file));
  }
}
function spoken(file, transcript, kana = false) {
  if (speaking) return speech(kana ? [transcript] : spokenParts(transcript));
  const kept = previous.get(file);
  if (!kept) throw new Error(`${file}: install espeak-ng, sox and lame to speak new clips`);
  return kept;
}

keepPrevious(packsDir);
keepPrevious(workbookAudioDir);
rmSync(packsDir, { recursive: true, force: true });
rmSync(workbookAudioDir, { recursive: true, force: true });
for (const [n, pack] of PACKS.entries()) {
  const dir = join(packsDir, pack.categoryId);
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, "bundle.json"), json(bundle(pack)));
  writeFileSync(join(dir, "questionReadings.json"), json(readingsFile(pack)));
  for (const [i, [path, transcript]] of mediaOf(pack).entries()) {
    const name = path.replace(/^media\//, "");
    const file = join(dir, "media", name);
    mkdirSync(join(dir, "media"), { recursive: true });
    if (name.endsWith(".svg")) {
      if (!PICTURES[name]) throw new Error(`no picture ${name}`);
      writeFileSync(file, PICTURES[name]);
    } else if (name.endsWith(".wav")) {
      writeFileSync(file, chime(2.4, 440 + 40 * ((n + i) % 6)));
    } else if (name.endsWith(".mp3")) {
      writeFileSync(file, spoken(file, transcript));
    }
  }
  for (const [name, bytes] of textbookFiles(pack.categoryId)) {
    mkdirSync(join(dir, "textbooks"), { recursive: true });
    writeFileSync(join(dir, "textbooks", name), bytes);
  }
}

// The listening workbook's manifest and tracks, as the content server
// serves them under /public-assets/textbook-audio/agri/.
mkdirSync(join(workbookAudioDir, "audio"), { recursive: true });
writeFileSync(join(workbookAudioDir, "agri-listening-manifest.json"), json(workbookManifest()));
for (const [code, , kana] of WORKBOOK_TRACKS) {
  const file = join(workbookAudioDir, "audio", trackFile(code));
  const kept = previous.get(file);
  if (file.endsWith(".m4a")) writeFileSync(file, speaking || !kept ? toM4a(spoken(file, kana, true)) : kept);
  else writeFileSync(file, spoken(file, kana, true));
}

// The built-in reading table: the three fixed examples, every option text
// and every vocabulary word of the samples that has a reading.
const table = new Map([
  ["失敗したら大きな声で注意する", [["失敗", "しっぱい"], "したら", ["大", "おお"], "きな", ["声", "こえ"], "で", ["注意", "ちゅうい"], "する"]],
  ["船首（バウ）", [["船首", "せんしゅ"], "（バウ）"]],
  ["右舷（スターボード）", [["右舷", "うげん"], "（スターボード）"]],
]);
for (const pack of TABLE_PACKS) {
  for (const q of allQuestions(pack)) {
    for (const o of q.options) {
      const s = segment(o.ja);
      if (hasReadings(s) && !table.has(o.ja)) table.set(o.ja, s);
    }
    for (const v of q.analysis?.vocabulary ?? []) {
      if (!table.has(v.word)) table.set(v.word, [[v.word, v.reading]]);
    }
  }
}
const tableFile = join(root, "ui", "src", "readings", "furiganaTable.ts");
mkdirSync(dirname(tableFile), { recursive: true });
writeFileSync(
  tableFile,
  "// Built-in readings of texts that packs often use: whole option texts and\n" +
    "// industry words. Generated by samples/tools/generate.mjs from the sample\n" +
    "// packs' own texts; edit the word list there, not this file.\n" +
    'import type { Segments } from "./segments";\n\n' +
    "export const FURIGANA_TABLE: Readonly<Record<string, Segments>> = " +
    JSON.stringify(Object.fromEntries(table), null, 1) +
    ";\n",
);

if (missing.size) {
  console.log(`kanji without readings (${missing.size}): ${[...missing].join(" ")}`);
}
console.log(`wrote ${PACKS.length} packs and ${table.size} table entries`);

// The source hash of a stored question: the first 8 hex digits of the
// SHA-256 of the compact JSON of its Japanese stem, (option id, Japanese
// option) pairs and stored answer, as the page and the native side compute it.
function sourceHash(q) {
  const answer = typeof q.answer === "string" ? q.answer : typeof q.answer === "number" ? String(q.answer) : "";
  const canonical = JSON.stringify({
    stemJa: q.stem?.ja ?? "",
    options: (q.options ?? []).map((o) => [o.id || o.label || "", o.ja ?? ""]),
    answer,
  });
  return createHash("sha256").update(canonical, "utf8").digest("hex").slice(0, 8);
}

// The Vietnamese locale pack of the crop exam, its catalogue entry, its
// official document and the Vietnamese interface font.
const localeDir = join(root, "samples", "locale-packs", "crop", "vi");
rmSync(join(root, "samples", "locale-packs"), { recursive: true, force: true });
mkdirSync(localeDir, { recursive: true });
const cropQuestions = new Map(allQuestions(crop).map((q) => [q.id, q]));
const overlayQuestions = {};
for (const [id, [stem, options, why, transcript]] of Object.entries(cropVi.OVERLAY)) {
  const q = cropQuestions.get(id);
  if (!q) throw new Error(`crop-vi: no question ${id}`);
  const missingOptions = q.options.map((o) => o.id).filter((o) => !options[o]);
  if (missingOptions.length) throw new Error(`crop-vi: ${id} lacks options ${missingOptions.join(" ")}`);
  const entry = { sourceHash: sourceHash(q), stem };
  if (q.options.length) entry.options = options;
  entry.explanation = { overall: why };
  const zhPath = q.classification?.path?.["zh-CN"];
  if (zhPath) {
    const viPath = zhPath.map((part) => cropVi.TOPICS[part]);
    if (viPath.some((part) => !part)) throw new Error(`crop-vi: no topic for ${zhPath.join(" / ")}`);
    entry.classification = { path: viPath };
  }
  if (transcript) entry.listening = { transcript };
  overlayQuestions[id] = entry;
}
const missingEntries = [...cropQuestions.keys()].filter((id) => !overlayQuestions[id]);
if (missingEntries.length) throw new Error(`crop-vi: no entry for ${missingEntries.join(" ")}`);
writeFileSync(join(localeDir, "overlay.json"), json({ schemaVersion: 1, examId: crop.groupId, locale: "vi", questions: overlayQuestions }));
writeFileSync(join(localeDir, "companion-textbooks.json"), json(cropVi.COMPANION));

const catalogDir = join(root, "samples", "catalog");
mkdirSync(catalogDir, { recursive: true });
writeFileSync(join(catalogDir, "locales.json"), json({ items: [cropVi.CATALOG_ENTRY] }));

const officialDir = join(assetsDir, "official-pdfs", crop.groupId, "vi");
rmSync(join(assetsDir, "official-pdfs"), { recursive: true, force: true });
mkdirSync(officialDir, { recursive: true });
const line = (y, size, text) => ({ x: 48, y, size, text });
writeFileSync(join(officialDir, cropVi.CATALOG_ENTRY.officialPdfs[0].filename), makePdf([
  [line(776, 20, "Crop farming skills test - exam guide (sample)"), line(700, 12, "Stand-in for the official guide of the Vietnamese locale pack."),
    line(676, 12, "Written for the ZORVIK sample content; not an official document.")],
  [line(776, 18, "1. The test"), line(700, 12, "Written and listening questions on a computer."), line(676, 12, "Listen to each clip, then answer."),
    line(652, 12, "Times are written with four digits: 8:30 is 0830.")],
  [line(776, 18, "2. On the day"), line(700, 12, "Bring your identity document."), line(676, 12, "Arrive 30 minutes before the start.")],
]));

// The interface font of Vietnamese: Noto Sans (Debian's fonts-noto-core)
// cut to the Latin and Vietnamese letters. Kept from the last run when
// fonttools is missing.
const fontFile = join(assetsDir, "fonts", "vi", "NotoSans-Regular.woff2");
const notoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
let canSubset = existsSync(notoSans);
try {
  execFileSync("sh", ["-c", "command -v pyftsubset"], { stdio: "ignore" });
} catch {
  canSubset = false;
}
if (canSubset) {
  mkdirSync(dirname(fontFile), { recursive: true });
  execFileSync("pyftsubset", [notoSans, "--flavor=woff2", `--output-file=${fontFile}`,
    "--unicodes=U+0020-007E,U+00A0-00FF,U+0102-0103,U+0110-0111,U+0128-0129,U+0168-0169,U+01A0-01A1,U+01AF-01B0,U+0300-0301,U+0303,U+0309,U+0323,U+1EA0-1EF9,U+20AB,U+2013-2014,U+2018-201D,U+2026",
    "--layout-features=*", "--no-hinting", "--desubroutinize"]);
  // The font's licence (SIL Open Font License) travels with it.
  writeFileSync(join(here, "fonts-noto-core.copyright"), readFileSync("/usr/share/doc/fonts-noto-core/copyright"));
} else if (!existsSync(fontFile)) {
  throw new Error("install fonts-noto-core and fonttools to write the Vietnamese font");
}
console.log(`wrote the crop/vi locale pack (${Object.keys(overlayQuestions).length} entries)`);
