// What a learner would see wrong on a screen, read from the page in one
// call: names of the application in Chinese characters where the interface
// language is not Chinese or Japanese, a breadcrumb whose last part is cut,
// empty or overlapping parts, and buttons that lie under the footer.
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

// Runs in the page; gives the three lists of faults ({ han, crumbs,
// underFooter }) and how many breadcrumbs and footers it read.
const CHECK = `
  const [ownNames, checkHan] = arguments;
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
  const han = [];
  if (checkHan) {
    for (const selector of ownNames) {
      for (const el of document.querySelectorAll(selector)) {
        if (!shown(el)) continue;
        const text = el.innerText || "";
        const found = text.match(/[\\u3400-\\u9fff\\uf900-\\ufaff]+/gu);
        if (found) han.push(selector + ": " + text.replace(/\\s+/g, " ").trim().slice(0, 80));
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

// `checkHan`: whether Chinese characters are out of place in the language.
export function readScreen(app, { checkHan }) {
  return app.exec(CHECK, OWN_NAMES, checkHan);
}
