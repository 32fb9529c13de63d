// What a learner would see wrong on a screen, read from the page in one
// call: names of the application in Chinese where the interface language is
// not Chinese (Japanese names, such as an official exam's or a textbook's
// original title, may stand in any language), simplified forms in
// Traditional Chinese, a breadcrumb whose last part is cut, empty or
// overlapping parts, and buttons that lie under the footer.
//
// The elements whose texts the application names itself (as against the
// question texts a pack gives, which may come only in Chinese): the
// breadcrumb, the runner's section rail and candidate strip, the page's
// label strip and headings, the result table's sections, the reader's list
// of documents and the labels of the info settings.
const OWN_NAMES = [
  "nav.zv-breadcrumb",
  ".zv-runner-rail",
  ".zv-candidate-test",
  ".zv-label-strip",
  ".zv-card-head h1",
  ".zv-runner-section-title",
  ".zv-result-section",
  ".zv-picker-label",
  ".zv-picker-list",
  ".zv-cd-modal label",
  ".zv-cd-modal h3",
  "[data-testid=countdown-preview]",
];

// Which Chinese characters tell Chinese from Japanese: the simplified forms
// (in GB 2312 but not in JIS X 0208, such as 语 词 话 东) and the Japanese
// and traditional forms (in JIS X 0208 but not in GB 2312, such as 語 東 際).
// Both character sets are read from the runtime's own decoders.
function scriptTells() {
  const han = /\p{Script=Han}/u;
  const jis = new Set();
  const gb = new Set();
  const shiftJis = new TextDecoder("shift_jis");
  for (let lead = 0x88; lead <= 0xea; lead++) {
    if (lead > 0x9f && lead < 0xe0) continue;
    for (let trail = 0x40; trail <= 0xfc; trail++) {
      if (trail === 0x7f) continue;
      const c = shiftJis.decode(new Uint8Array([lead, trail]));
      if (han.test(c)) jis.add(c);
    }
  }
  const gbk = new TextDecoder("gbk");
  for (let lead = 0xb0; lead <= 0xf7; lead++) {
    for (let trail = 0xa1; trail <= 0xfe; trail++) {
      const c = gbk.decode(new Uint8Array([lead, trail]));
      if (han.test(c)) gb.add(c);
    }
  }
  return {
    simplified: [...gb].filter((c) => !jis.has(c)).join(""),
    japanese: [...jis].filter((c) => !gb.has(c)).join(""),
  };
}
const TELLS = scriptTells();

// Runs in the page; gives the three lists of faults ({ han, crumbs,
// underFooter }) and how many breadcrumbs and footers it read. A word (text
// between spaces and punctuation) with Chinese characters is Chinese when it
// has a simplified form, or when nothing in it (kana, a Japanese form) says
// it is Japanese, as "第1套" or "听力理解"; in Traditional Chinese only the
// simplified forms are out of place.
const CHECK = `
  const [ownNames, hanRule, tells] = arguments;
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
  const chinese = (word) => {
    if (!/\\p{Script=Han}/u.test(word)) return false;
    if ([...word].some((c) => tells.simplified.includes(c))) return true;
    if (hanRule === "simplified") return false;
    return !/[\\p{Script=Hiragana}\\p{Script=Katakana}]/u.test(word) && ![...word].some((c) => tells.japanese.includes(c));
  };
  const han = [];
  if (hanRule !== "none") {
    for (const selector of ownNames) {
      for (const el of document.querySelectorAll(selector)) {
        if (!shown(el)) continue;
        const text = el.innerText || "";
        const words = text.split(/[\\s\\p{P}\\p{S}]+/u).filter(chinese);
        if (words.length) han.push(selector + ": " + words.join(" ") + " in " + text.replace(/\\s+/g, " ").trim().slice(0, 80));
      }
    }
  }

  // The breadcrumb's parts: each must show some text, none may overlap the
  // next, and the last one is not cut.
  const crumbs = [];
  let trails = 0;
  for (const nav of document.querySelectorAll("nav.zv-breadcrumb")) {
    if (!shown(nav)) continue;
    trails += 1;
    const parts = [...nav.querySelectorAll("[data-crumb]")];
    if (!parts.length) crumbs.push("no parts in " + nav.innerText);
    let previous = null;
    parts.forEach((part, i) => {
      const label = part.querySelector("[data-crumb-label]") || part;
      const box = label.getBoundingClientRect();
      const name = JSON.stringify(part.getAttribute("data-crumb"));
      if (box.width < 8 || !label.innerText.trim()) crumbs.push("part " + i + " " + name + " is empty (" + box.width + " wide)");
      if (previous && box.left < previous.right - 0.5) crumbs.push("part " + i + " " + name + " overlaps the one before");
      if (box.right > nav.getBoundingClientRect().right + 0.5) crumbs.push("part " + i + " " + name + " runs past the breadcrumb");
      previous = box;
      if (i === parts.length - 1 && label.scrollWidth > label.clientWidth + 0.5) {
        crumbs.push("the last part " + name + " is cut: " + label.scrollWidth + " > " + label.clientWidth);
      }
    });
  }

  // Buttons outside the footer and outside dialogs whose box meets the
  // footer's. The question's content is a reading column that scrolls under
  // a hint that more follows: what lies further down it is not hidden.
  const underFooter = [];
  let footers = 0;
  for (const footer of document.querySelectorAll("footer")) {
    if (!shown(footer)) continue;
    footers += 1;
    const f = footer.getBoundingClientRect();
    for (const button of document.querySelectorAll("button")) {
      if (!shown(button) || footer.contains(button) || button.closest(".zv-modal-backdrop, .zv-locale-list, .zv-option-list, .zv-runner-content")) continue;
      const b = button.getBoundingClientRect();
      if (b.width === 0 || b.height === 0) continue;
      if (b.bottom > f.top + 0.5 && b.top < f.bottom && b.right > f.left && b.left < f.right) {
        underFooter.push((button.innerText || button.title || button.className).replace(/\\s+/g, " ").trim().slice(0, 60)
          + " at " + Math.round(b.top) + "-" + Math.round(b.bottom) + ", footer from " + Math.round(f.top));
      }
    }
  }
  return { faults: { han, crumbs, underFooter }, trails, footers };`;

// `hanRule`: "chinese" where Chinese names are out of place in the language,
// "simplified" where only simplified forms are (Traditional Chinese), "none"
// where both belong (Chinese, Japanese).
export function readScreen(app, { hanRule }) {
  return app.exec(CHECK, OWN_NAMES, hanRule, TELLS);
}
