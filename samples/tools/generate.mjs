// Writes samples/packs/<category id>/ (bundle.json, questionReadings.json,
// media/) from the question tables in content/, and the page's built-in
// reading table from the same texts. Run: node samples/tools/generate.mjs
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { segment, uncovered, hasReadings } from "./readings.mjs";
import { PICTURES, canSpeak, chime, speech } from "./media.mjs";
import crop from "./content/crop.mjs";
import kaigoSkill from "./content/kaigo-skill.mjs";
import kaigoJa from "./content/kaigo-ja.mjs";
import hotel from "./content/hotel.mjs";
import foodmfg from "./content/foodmfg.mjs";
import jft from "./content/jft-basic.mjs";
import { WORKBOOK_TRACKS, textbookFiles, trackFile, workbookManifest } from "./textbooks.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const packsDir = join(root, "samples", "packs");
const assetsDir = join(root, "samples", "public-assets");
const workbookAudioDir = join(assetsDir, "textbook-audio", "agri", "textbooks");
const PACKS = [crop, kaigoSkill, kaigoJa, hotel, foodmfg, jft];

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
    const s = segment(t);
    if (hasReadings(s)) texts.set(t, s);
  };
  if (pack.readingsForm === "questions") {
    const out = {};
    for (const q of questions) {
      if (q.furigana) continue;
      uncovered(q.stem.ja).forEach((m) => missing.add(m));
      const entry = { stem_ja: segment(q.stem.ja), options_ja_by_id: {} };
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
    if (file.endsWith(".mp3")) previous.set(file, readFileSync(file));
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
  writeFileSync(file, spoken(file, kana, true));
}

// The built-in reading table: the three fixed examples, every option text
// and every vocabulary word of the samples that has a reading.
const table = new Map([
  ["失敗したら大きな声で注意する", [["失敗", "しっぱい"], "したら", ["大", "おお"], "きな", ["声", "こえ"], "で", ["注意", "ちゅうい"], "する"]],
  ["船首（バウ）", [["船首", "せんしゅ"], "（バウ）"]],
  ["右舷（スターボード）", [["右舷", "うげん"], "（スターボード）"]],
]);
for (const pack of PACKS) {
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
