// Every interface language on the screens a learner meets first: the home
// menu, a practice question with its header and footer, a mock exam's result
// and its review, and the terms step of the first run. Each screen fails when
// a button, label or menu item overflows its box, leaves the stage or is cut
// at the bottom, when a breadcrumb is cut without an ellipsis or its last
// part is unreadable, or when an English text of
// the dictionaries shows in a language other than English. One screenshot
// per language and screen is kept in ui/test-results/ (languages-<code>-<screen>.png).
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import enDictionary from "../../src/locale/dictionaries/en";
import enScreens from "../../src/locale/screens/en";
import { languageTables } from "../../src/locale/languageTables";
import { UI_LANGUAGE_CODES, type UiLanguage } from "../../src/locale/uiLanguages";
import enTerms from "../../src/onboarding/terms/en";
import { openApp, passPreExam, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

/** Every string of a nested table. */
function strings(value: unknown): string[] {
  if (typeof value === "string") return [value];
  if (value && typeof value === "object") return Object.values(value).flatMap(strings);
  return [];
}

const ENGLISH_TEXTS = [...new Set([...strings(enDictionary), ...strings(enScreens), ...strings(enTerms)])];

/** English texts worth flagging: a real word in them, not a brand, a code or a unit. */
const FLAGGED_ENGLISH = ENGLISH_TEXTS.filter((text) => /[a-z]{3,}/i.test(text.replace(/\{\w+\}/g, "")) && !/^(ZORVIK|JFT-Basic|Prometric|CBT|PDF|OK)$/i.test(text.trim()));

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/** A pattern that matches the whole of a text filled from an English template. */
function templatePattern(text: string): RegExp {
  const parts = text.trim().split(/\{\w+\}/g).map(escapeRegExp);
  return new RegExp(`^${parts.join(".+?")}$`);
}

/** The English texts that would be wrong in this language: those it does not use itself. */
function foreignEnglish(code: UiLanguage): RegExp[] {
  const own = new Set([...strings(languageTables(code)!.dictionary), ...strings(languageTables(code)!.screens), ...strings(languageTables(code)!.terms)].map((t) => t.trim()));
  return FLAGGED_ENGLISH.filter((text) => !own.has(text.trim())).map(templatePattern);
}

interface Fault {
  what: string;
  text: string;
}

/** Overflowing or off-stage controls, and the visible texts of the stage (own text of each element, placeholders). */
async function inspect(page: Page): Promise<{ faults: Fault[]; texts: string[] }> {
  return page.evaluate(() => {
    const stage = document.querySelector('[data-testid="zv-stage"]')!.getBoundingClientRect();
    const faults: { what: string; text: string }[] = [];
    const visible = (el: Element) => {
      const style = getComputedStyle(el);
      const box = el.getBoundingClientRect();
      return style.display !== "none" && style.visibility !== "hidden" && box.width > 1 && box.height > 1;
    };
    const label = (el: Element) => (el as HTMLElement).innerText?.trim().slice(0, 80) ?? "";
    const controls = document.querySelectorAll(
      'button, label, a, select, [role="menuitem"], [role="tab"], [role="option"], .zv-menu-card, .zv-footer *, h1, h2, h3, th',
    );
    for (const el of controls) {
      if (!visible(el) || !label(el)) continue;
      const box = el.getBoundingClientRect();
      const html = el as HTMLElement;
      // A name that gives way with an ellipsis and shows in full on hover is laid out so on purpose.
      const named = el.getAttribute("title") ?? el.parentElement?.getAttribute("title") ?? "";
      const shortened = getComputedStyle(el).textOverflow === "ellipsis" && named.trim() === label(el);
      if (!shortened && html.clientWidth > 0 && html.scrollWidth > html.clientWidth + 1) faults.push({ what: "overflows its width", text: label(el) });
      if (el.tagName === "BUTTON" && html.clientHeight > 0 && html.scrollHeight > html.clientHeight + 2) faults.push({ what: "overflows its height", text: label(el) });
      if (box.left < stage.left - 1 || box.right > stage.right + 1) faults.push({ what: "leaves the stage", text: label(el) });
      // A box that hides its lower part (no scrolling brings it out) is cut.
      for (let up = el.parentElement; up && up !== document.body; up = up.parentElement) {
        const overflow = getComputedStyle(up).overflowY;
        if (overflow === "visible") continue;
        const clip = up.getBoundingClientRect();
        const atEnd = overflow === "hidden" || up.scrollTop + up.clientHeight >= up.scrollHeight - 1;
        if (box.bottom > clip.bottom + 1 && atEnd) faults.push({ what: "is cut at the bottom", text: label(el) });
        break;
      }
    }
    // Breadcrumbs: a part cut short ends in an ellipsis, none is cut by its
    // header, and the last one keeps a readable width.
    for (const trail of document.querySelectorAll(".zv-breadcrumb")) {
      if (!visible(trail)) continue;
      const edge = trail.getBoundingClientRect();
      const parts = [...trail.querySelectorAll<HTMLElement>(".zv-crumb-label")].filter(visible);
      for (const part of parts) {
        const text = part.innerText.trim().slice(0, 80);
        const ellipsis = getComputedStyle(part).textOverflow === "ellipsis";
        if (part.scrollWidth > part.clientWidth + 1 && !ellipsis) faults.push({ what: "crumb cut without an ellipsis", text });
        if (part.getBoundingClientRect().right > edge.right + 1) faults.push({ what: "crumb cut by its header", text });
      }
      const last = parts[parts.length - 1];
      if (last && last.clientWidth < Math.min(last.scrollWidth, 64)) faults.push({ what: "last crumb unreadable", text: last.innerText.trim() });
    }
    const texts: string[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const el = node as HTMLElement;
      if (!visible(el)) continue;
      const own = [...el.childNodes].filter((c) => c.nodeType === Node.TEXT_NODE).map((c) => c.textContent ?? "").join("").trim();
      if (own) texts.push(own);
      if (el.children.length === 0 && el.innerText?.trim()) texts.push(el.innerText.trim());
      const placeholder = el.getAttribute("placeholder");
      if (placeholder) texts.push(placeholder.trim());
    }
    return { faults, texts: [...new Set(texts)] };
  });
}

async function check(app: AppHandle, code: UiLanguage, screen: string): Promise<void> {
  await app.page.evaluate(() => document.fonts.ready);
  await app.screenshot(`languages-${code}-${screen}`);
  const { faults, texts } = await inspect(app.page);
  expect(faults, `${code} ${screen}: layout`).toEqual([]);
  if (code !== "en") {
    const patterns = foreignEnglish(code);
    const english = texts.filter((text) => patterns.some((p) => p.test(text)));
    expect(english, `${code} ${screen}: English texts`).toEqual([]);
  }
}

const prefs = (code: UiLanguage) => ({ storage: { local: { zorvik_user_prefs_v1: { appLocale: code } } } });

describe.each(UI_LANGUAGE_CODES)("interface language %s", (code) => {
  it("home menu and a practice question with its footer", async () => {
    const app = await openApp(h, prefs(code));
    await app.page.getByTestId("home-practice").waitFor();
    await check(app, code, "home");
    await app.page.getByTestId("home-practice").click();
    await app.page.getByTestId("industry-hotel").click();
    await app.page.getByTestId("exam-hotel").click();
    await app.page.getByTestId("practice-start").click();
    await app.page.getByTestId("question-runner").waitFor();
    await app.page.getByRole("radio").first().click();
    await check(app, code, "practice");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("result of a mock exam", async () => {
    const app = await openApp(h, prefs(code));
    await app.page.getByTestId("home-exam").click();
    await app.page.getByTestId("industry-hotel").click();
    await app.page.getByTestId("exam-hotel").click();
    await app.page.getByTestId("paper-zv-hotel-mock-01").click();
    await passPreExam(app.page);
    await app.page.getByRole("radio").nth(1).click();
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-section-yes").click();
    await app.page.getByTestId("runner-finish").click();
    await app.page.getByTestId("finish-test-yes").click();
    await app.page.getByTestId("result-summary").waitFor();
    await check(app, code, "result");
    await app.page.locator(".zv-result-actions button").first().click();
    await app.page.locator(".zv-review-tag, .zv-expl").first().waitFor();
    await check(app, code, "review");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("terms step of the first run", async () => {
    const app = await openApp(h, { user: "new", ...prefs(code) });
    await app.page.getByTestId("terms-screen").waitFor();
    await check(app, code, "terms");
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
