// The sample packs' pictures (small hand-drawn SVG) and listening clips
// (short chimes: the words of each clip are in its transcript).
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
