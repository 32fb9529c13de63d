// The harness itself: pack files reach the page in both modes with the
// scheme's range and cross-origin behaviour.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  STORAGE_KEYS,
  TERMS_VERSION,
  clearStorage,
  consentRecord,
  openApp,
  readLocalStorage,
  readSessionStorage,
  startHarness,
  type Harness,
} from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

async function probe(app: Awaited<ReturnType<typeof openApp>>, url: string) {
  return app.page.evaluate(async (u) => {
    const whole = await fetch(u);
    const body = await whole.text();
    const part = await fetch(u, { headers: { Range: "bytes=0-9" } });
    const missing = await fetch(u.replace("bundle.json", "nope.json"));
    return {
      status: whole.status,
      parsed: (() => {
        try {
          return typeof JSON.parse(body) === "object";
        } catch {
          return false;
        }
      })(),
      partStatus: part.status,
      partLength: (await part.arrayBuffer()).byteLength,
      contentRange: part.headers.get("content-range"),
      missing: missing.status,
    };
  }, url);
}

describe.each([
  ["page-only", false, "/zv-banks/crop/bundle.json"],
  ["fake-shell", true, "http://zorvik-bank.localhost/zv-banks/crop/bundle.json"],
])("%s mode", (_label, shell, url) => {
  it("serves pack files with byte ranges and 404 for missing ones", async () => {
    const app = await openApp(h, shell ? { shell: {} } : {});
    const result = await probe(app, url);
    expect(result).toMatchObject({ status: 200, parsed: true, partStatus: 206, partLength: 10, missing: 404 });
    expect(result.contentRange).toMatch(/^bytes 0-9\/\d+$/);
    await app.close();
  });
});

it("records shell calls and delivers events to listeners", async () => {
  const app = await openApp(h, { shell: { handlers: { hash_question_source: () => "ba7816bf", fail_me: () => { throw "boom"; } } } });
  const answers = await app.page.evaluate(async () => {
    const shell = window.__ZORVIK_SHELL__!;
    const seen: unknown[] = [];
    const id = await shell.listen!("pack-download-progress", (e) => seen.push(e));
    const hash = await shell.invoke("hash_question_source", { canonical: "abc" });
    const failure = await shell.invoke("fail_me").catch((e: unknown) => e);
    (window as unknown as { __seen: unknown[] }).__seen = seen;
    return { id, hash, failure };
  });
  expect(answers).toEqual({ id: expect.any(Number), hash: "ba7816bf", failure: "boom" });
  expect(await app.shell!.listening()).toContain("pack-download-progress");
  await app.shell!.emit("pack-download-progress", { categoryId: "crop", percent: 5 });
  expect(await app.page.evaluate(() => (window as unknown as { __seen: unknown[] }).__seen)).toEqual([
    { event: "pack-download-progress", payload: { categoryId: "crop", percent: 5 } },
  ]);
  expect(app.shell!.calls("hash_question_source")).toEqual([{ canonical: "abc" }]);
  await app.close();
});

it("serves the page's own static assets from its origin", async () => {
  const app = await openApp(h);
  const statuses = await app.page.evaluate(async () => {
    const paths = ["/audio/sound-check.mp3", "/pdfjs/pdf.worker.min.mjs", "/pdfjs/cmaps/UniJIS-UCS2-H.bcmap", "/pdfjs/standard_fonts/FoxitSerif.pfb", "/favicon.png", "/robots.txt"];
    return Promise.all(paths.map(async (p) => [p, (await fetch(p)).status, (await fetch(p)).headers.get("content-type")]));
  });
  for (const [path, status] of statuses) expect(status, String(path)).toBe(200);
  await app.close();
});

describe("storage seeding", () => {
  it("opens as an onboarded user by default, in the seeded settings", async () => {
    const app = await openApp(h, {
      storage: {
        local: { [STORAGE_KEYS.prefs]: { appLocale: "en", targetExamIds: ["jft-basic"] } },
        session: { [STORAGE_KEYS.updatePrompted]: "1.0.3" },
      },
    });
    await app.page.getByRole("button", { name: "JFT-Basic", exact: true }).waitFor();
    expect(await app.page.evaluate(() => document.documentElement.lang)).toBe("en");
    expect(await readLocalStorage(app.page, STORAGE_KEYS.consent)).toEqual(consentRecord("en"));
    expect(await readLocalStorage(app.page, STORAGE_KEYS.prefs)).toMatchObject({ appLocale: "en", completedWizard: true, targetExamIds: ["jft-basic"] });
    expect(await readSessionStorage(app.page, STORAGE_KEYS.updatePrompted)).toBe("1.0.3");
    await app.close();
  });

  it("seeds a new user with nothing but the given entries, once per tab", async () => {
    const outdated = consentRecord("zh", { termsVersion: "2025.01-v1" });
    expect(outdated.termsVersion).not.toBe(TERMS_VERSION);
    const app = await openApp(h, { user: "new", storage: { local: { [STORAGE_KEYS.consent]: outdated, [STORAGE_KEYS.prefs]: "{not json" } } });
    expect(await readLocalStorage(app.page, STORAGE_KEYS.consent)).toEqual(outdated);
    // A broken settings record reads as the defaults: the page speaks Chinese.
    expect(await app.page.evaluate(() => document.documentElement.lang)).toBe("zh-CN");
    await clearStorage(app.page);
    await app.page.reload();
    await app.page.waitForSelector("#root > *");
    expect(await readLocalStorage(app.page, STORAGE_KEYS.consent)).toBeNull();
    expect(app.errors).toEqual([]);
    await app.close();
  });
});
