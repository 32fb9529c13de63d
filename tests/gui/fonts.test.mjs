// Burmese and Khmer draw with real glyphs in the application on a fresh data
// directory, before any locale font is downloaded (the content server is
// unreachable): the page's font stacks reach the system's Noto faces. A run
// of missing glyphs draws as boxes of one width each, so a Burmese or Khmer
// text whose width differs from that many boxes, and whose letters differ in
// width, is drawn with a font that has them.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { startApp, waitFor } from "./lib/harness.mjs";

const RESULTS = fileURLToPath(new URL("../../ui/test-results", import.meta.url));

const SAMPLES = {
  my: { nativeName: "မြန်မာ", text: "မြန်မာဘာသာ ကခဂဃငစဆဇ", letters: "ကခဂဃငစဆဇ" },
  km: { nativeName: "ខ្មែរ", text: "ភាសាខ្មែរ កខគឃងចឆជ", letters: "កខគឃងចឆជ" },
};

// Widths, in the document's own font stack, of the sample text, of as many
// missing-glyph boxes as it has code points, and of each letter alone.
const MEASURE = `
  const [text, letters] = arguments;
  const measure = (value) => {
    const span = document.createElement("span");
    span.style.cssText = "position:absolute;left:0;top:0;white-space:pre;font-size:32px;visibility:hidden";
    span.textContent = value;
    document.body.appendChild(span);
    const width = span.getBoundingClientRect().width;
    span.remove();
    return width;
  };
  const box = "\\u{10FFFD}";
  return {
    text: measure(text),
    boxes: measure(box.repeat([...text].length)),
    box: measure(box),
    letters: [...letters].map(measure),
    lang: document.documentElement.lang,
    picker: document.body.innerText,
  };`;

async function switchLanguage(app, code) {
  await app.exec(
    `localStorage.setItem("zorvik_user_prefs_v1", JSON.stringify({ appLocale: arguments[0] })); location.reload();`,
    code,
  );
  await waitFor(
    () => app.poll(`return document.documentElement.lang === arguments[0] && !!document.querySelector('[data-testid="terms-screen"]');`, code),
    { what: `the terms screen in ${code}` },
  );
  await app.execAsync(`const done = arguments[arguments.length - 1]; document.fonts.ready.then(() => done(true));`);
}

test("Burmese and Khmer draw with fonts that have their glyphs, before any font download", async (t) => {
  const app = await startApp(t, { env: { ZORVIK_CONTENT_ORIGIN: "https://127.0.0.1" } });
  await waitFor(() => app.exec(`return !!document.querySelector('[data-testid="terms-screen"]');`), { what: "the first-run terms screen" });

  for (const [code, sample] of Object.entries(SAMPLES)) {
    await switchLanguage(app, code);
    const m = await app.exec(MEASURE, sample.text, sample.letters);
    assert.equal(m.lang, code);
    assert.ok(m.picker.includes(sample.nativeName), `${code}: the language list names ${sample.nativeName}`);
    assert.ok(m.box > 0 && m.text > 0, `${code}: measured ${JSON.stringify(m)}`);
    // Boxes all share one advance and combining signs would each take one;
    // real glyphs have their own advances and marks take none, so the text
    // cannot come out as wide as its count of boxes.
    assert.ok(Math.abs(m.text - m.boxes) > m.boxes * 0.03, `${code}: ${m.text}px against ${m.boxes}px of boxes`);
    const distinct = new Set(m.letters.map((w) => w.toFixed(1)));
    assert.ok(distinct.size > 1 || Math.abs(m.letters[0] - m.box) > 0.5, `${code}: letters ${m.letters} against a box of ${m.box}`);

    const png = await app.screenshot();
    mkdirSync(RESULTS, { recursive: true });
    writeFileSync(path.join(RESULTS, `gui-fonts-${code}-terms.png`), Buffer.from(png, "base64"));
  }
});
