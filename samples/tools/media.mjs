// The sample packs' pictures (small hand-drawn SVG) and listening clips:
// short chimes (the words of each clip are in its transcript), or the
// transcript spoken by espeak-ng and encoded as a small MP3 by lame.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const svg = (body, w = 240, h = 160) =>
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} ${h}" width="${w}" height="${h}">` +
  `<rect width="${w}" height="${h}" fill="#fff"/>${body}</svg>\n`;

export const PICTURES = {
  "crop-watering-can.svg": svg(
    `<path d="M70 60h80v70H70z" fill="#6aa84f" stroke="#274e13" stroke-width="4"/>` +
    `<path d="M150 75l60-35" stroke="#274e13" stroke-width="10" stroke-linecap="round"/>` +
    `<circle cx="214" cy="38" r="9" fill="#274e13"/>` +
    `<path d="M70 70q-40 0-35 35t35 15" fill="none" stroke="#274e13" stroke-width="6"/>` +
    `<path d="M85 60q25-35 50 0" fill="none" stroke="#274e13" stroke-width="6"/>`),
  "sign-no-entry.svg": svg(
    `<circle cx="120" cy="80" r="62" fill="#fff" stroke="#cc0000" stroke-width="12"/>` +
    `<circle cx="120" cy="50" r="11" fill="#222"/>` +
    `<path d="M120 62v40M100 75h40M120 100l-15 28M120 100l15 28" stroke="#222" stroke-width="8" stroke-linecap="round"/>` +
    `<path d="M76 36l88 88" stroke="#cc0000" stroke-width="12"/>`),
  "sign-hand-wash.svg": svg(
    `<rect x="40" y="20" width="160" height="120" rx="14" fill="#1c6fc1"/>` +
    `<path d="M90 60q30-25 60 0v25H90z" fill="#fff"/>` +
    `<path d="M100 95h40v30h-40z" fill="#fff"/>` +
    `<circle cx="110" cy="50" r="4" fill="#cfe8ff"/><circle cx="130" cy="44" r="4" fill="#cfe8ff"/>`),
  "gear-mask.svg": svg(
    `<rect x="50" y="40" width="140" height="36" rx="16" fill="#9fc5e8" stroke="#0b5394" stroke-width="4"/>` +
    `<path d="M80 95h80q0 40-40 40t-40-40z" fill="#eeeeee" stroke="#666" stroke-width="4"/>`),
  "gear-sandals.svg": svg(
    `<ellipse cx="85" cy="90" rx="30" ry="55" fill="#e6b8af" stroke="#85200c" stroke-width="4"/>` +
    `<ellipse cx="155" cy="90" rx="30" ry="55" fill="#e6b8af" stroke="#85200c" stroke-width="4"/>` +
    `<path d="M60 70h50M130 70h50" stroke="#85200c" stroke-width="8"/>`),
  "gear-tshirt.svg": svg(
    `<path d="M80 30l-45 25 15 30 20-10v70h100V75l20 10 15-30-45-25q-20 20-40 0z" fill="#ffe599" stroke="#7f6000" stroke-width="4"/>`),
  "gear-hat.svg": svg(
    `<ellipse cx="120" cy="105" rx="95" ry="22" fill="#f1c232" stroke="#7f6000" stroke-width="4"/>` +
    `<path d="M75 100q0-60 45-60t45 60z" fill="#f6d56a" stroke="#7f6000" stroke-width="4"/>`),
  "wheelchair.svg": svg(
    `<circle cx="110" cy="120" r="45" fill="none" stroke="#333" stroke-width="6"/>` +
    `<circle cx="110" cy="120" r="36" fill="none" stroke="#888" stroke-width="3"/>` +
    `<circle cx="200" cy="150" r="10" fill="none" stroke="#333" stroke-width="5"/>` +
    `<path d="M80 20v70h90l30 60M80 90h-20M170 60h40" stroke="#333" stroke-width="7" fill="none" stroke-linecap="round"/>` +
    `<path d="M150 90l-10 20" stroke="#c00" stroke-width="8" stroke-linecap="round"/>` +
    `<text x="150" y="82" font-size="22" font-family="sans-serif" fill="#c00">A</text>`, 260, 200),
  "jft-umbrella.svg": svg(
    `<path d="M30 80q90-90 180 0q-15-12-30 0q-15-12-30 0q-15-12-30 0q-15-12-30 0q-15-12-30 0q-15-12-30 0z" fill="#3d85c6" stroke="#073763" stroke-width="4"/>` +
    `<path d="M120 35v95q0 18-18 18t-18-18" fill="none" stroke="#073763" stroke-width="6" stroke-linecap="round"/>`),
  "jft-hat.svg": svg(
    `<ellipse cx="120" cy="110" rx="95" ry="20" fill="#8e7cc3" stroke="#351c75" stroke-width="4"/>` +
    `<path d="M70 108v-45q50-30 100 0v45z" fill="#b4a7d6" stroke="#351c75" stroke-width="4"/>` +
    `<path d="M70 95h100" stroke="#351c75" stroke-width="8"/>`),
  "jft-bag.svg": svg(
    `<rect x="55" y="55" width="130" height="85" rx="10" fill="#e69138" stroke="#783f04" stroke-width="4"/>` +
    `<path d="M90 55v-15q0-15 15-15h30q15 0 15 15v15" fill="none" stroke="#783f04" stroke-width="7"/>` +
    `<rect x="108" y="80" width="24" height="14" rx="3" fill="#783f04"/>`),
  "jft-shoes.svg": svg(
    `<path d="M25 115v-40h40q10 25 45 28l20 4q15 4 15 18v5H25z" fill="#666" stroke="#222" stroke-width="4"/>` +
    `<path d="M115 125v-40h40q10 25 45 28l20 4q15 4 15 18v5h-120z" fill="#666" stroke="#222" stroke-width="4"/>` +
    `<path d="M25 122h120M115 132h120" stroke="#222" stroke-width="6"/>`),
  "jft-clock-three.svg": svg(
    `<circle cx="120" cy="80" r="66" fill="#fff" stroke="#333" stroke-width="6"/>` +
    [...Array(12).keys()].map((h) => {
      const a = (h * Math.PI) / 6;
      const x1 = (120 + 54 * Math.sin(a)).toFixed(1), y1 = (80 - 54 * Math.cos(a)).toFixed(1);
      const x2 = (120 + 62 * Math.sin(a)).toFixed(1), y2 = (80 - 62 * Math.cos(a)).toFixed(1);
      return `<path d="M${x1} ${y1}L${x2} ${y2}" stroke="#333" stroke-width="${h % 3 ? 2 : 5}"/>`;
    }).join("") +
    `<path d="M120 80V26" stroke="#111" stroke-width="4" stroke-linecap="round"/>` +
    `<path d="M120 80h36" stroke="#111" stroke-width="8" stroke-linecap="round"/>` +
    `<circle cx="120" cy="80" r="5" fill="#111"/>`),
  "jft-thermometer.svg": svg(
    `<rect x="104" y="14" width="32" height="110" rx="16" fill="#fff" stroke="#333" stroke-width="4"/>` +
    `<circle cx="120" cy="128" r="24" fill="#cc0000" stroke="#333" stroke-width="4"/>` +
    `<rect x="113" y="40" width="14" height="90" fill="#cc0000"/>` +
    `<path d="M140 40h12M140 60h8M140 80h12M140 100h8" stroke="#333" stroke-width="3"/>` +
    `<text x="160" y="46" font-size="20" font-family="sans-serif" fill="#cc0000">38.5</text>`),
  "jft-no-smoking.svg": svg(
    `<circle cx="120" cy="80" r="66" fill="#fff" stroke="#cc0000" stroke-width="12"/>` +
    `<rect x="62" y="78" width="100" height="18" fill="#eee" stroke="#333" stroke-width="3"/>` +
    `<rect x="162" y="78" width="18" height="18" fill="#e69138" stroke="#333" stroke-width="3"/>` +
    `<path d="M172 70q-8-14 4-26q8-10 0-22" fill="none" stroke="#999" stroke-width="4"/>` +
    `<path d="M74 34l92 92" stroke="#cc0000" stroke-width="12"/>`),
  "jft-shop-hours.svg": svg(
    `<rect x="20" y="14" width="200" height="132" rx="10" fill="#fff8e1" stroke="#7f6000" stroke-width="4"/>` +
    `<text x="120" y="48" font-size="24" font-family="sans-serif" text-anchor="middle" fill="#7f6000">OPEN</text>` +
    `<text x="120" y="88" font-size="28" font-family="sans-serif" text-anchor="middle" fill="#222">10:00 - 20:00</text>` +
    `<text x="120" y="128" font-size="22" font-family="sans-serif" text-anchor="middle" fill="#cc0000">CLOSED: WED</text>`),
};

/** A mono 8-bit PCM WAV of a short rising chime, `seconds` long. */
export function chime(seconds, baseHz) {
  const rate = 8000;
  const n = Math.round(seconds * rate);
  const buf = Buffer.alloc(44 + n);
  buf.write("RIFF", 0);
  buf.writeUInt32LE(36 + n, 4);
  buf.write("WAVE", 8);
  buf.write("fmt ", 12);
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20);
  buf.writeUInt16LE(1, 22);
  buf.writeUInt32LE(rate, 24);
  buf.writeUInt32LE(rate, 28);
  buf.writeUInt16LE(1, 32);
  buf.writeUInt16LE(8, 34);
  buf.write("data", 36);
  buf.writeUInt32LE(n, 40);
  for (let i = 0; i < n; i++) {
    const t = i / rate;
    const step = Math.floor(t / 0.4);
    const hz = baseHz * [1, 1.25, 1.5, 2][step % 4];
    const env = Math.min(1, (t % 0.4) * 20) * Math.max(0, 1 - (t % 0.4) / 0.4);
    buf[44 + i] = 128 + Math.round(60 * env * Math.sin(2 * Math.PI * hz * t));
  }
  return buf;
}

/**
 * The same sound as AAC in an MP4 file (.m4a), encoded by GStreamer's
 * libav AAC encoder (gstreamer1.0-tools, -libav, -plugins-good).
 */
export function toM4a(mp3) {
  const dir = mkdtempSync(join(tmpdir(), "zv-aac-"));
  try {
    writeFileSync(join(dir, "in.mp3"), mp3);
    execFileSync("gst-launch-1.0", ["-q", "filesrc", `location=${join(dir, "in.mp3")}`, "!", "decodebin", "!",
      "audioconvert", "!", "audioresample", "!", "audio/x-raw,rate=16000,channels=1", "!", "avenc_aac", "bitrate=32000",
      "!", "mp4mux", "faststart=true", "!", "filesink", `location=${join(dir, "out.m4a")}`]);
    return readFileSync(join(dir, "out.m4a"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Whether the speech tools (espeak-ng, sox and lame) are installed. */
export function canSpeak() {
  try {
    for (const tool of ["espeak-ng", "sox", "lame"]) execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

/**
 * A mono MP3 of Japanese speech. `parts` are kana texts, each spoken in turn
 * with a short pause between them; every other part is spoken at a higher
 * pitch, so the two people of a dialogue sound apart.
 */
export function speech(parts) {
  const dir = mkdtempSync(join(tmpdir(), "zv-speech-"));
  try {
    const wavs = parts.map((text, i) => {
      const file = join(dir, `${i}.wav`);
      execFileSync("espeak-ng", ["-v", "ja", "-s", "140", "-p", i % 2 ? "70" : "35", "-w", file, text]);
      return file;
    });
    const joined = join(dir, "all.wav");
    const withPauses = wavs.flatMap((f, i) => (i ? [join(dir, "pause.wav"), f] : [f]));
    if (wavs.length > 1) execFileSync("sox", ["-D", "-n", "-r", "22050", "-c", "1", "-b", "16", join(dir, "pause.wav"), "trim", "0", "0.5"]);
    execFileSync("sox", ["-D", ...withPauses, "-r", "16000", joined, "pad", "0.1", "0.2"]);
    const mp3 = join(dir, "out.mp3");
    execFileSync("lame", ["--quiet", "-m", "m", "-b", "24", "--noreplaygain", joined, mp3]);
    return readFileSync(mp3);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
