// Browser-test harness: serves the built page (dist/) on 127.0.0.1 and drives
// Debian's Chromium through playwright-core, in one of two modes.
//
// How to use it in a spec (tests/browser/*.spec.ts, run by `npm test`, which
// builds dist/ first; `npm run test:browser` runs only these):
//
//   import { afterAll, beforeAll, expect, it } from "vitest";
//   import { openApp, startHarness, type Harness } from "./harness";
//
//   let h: Harness;
//   beforeAll(async () => { h = await startHarness(); });
//   afterAll(async () => { await h.close(); });
//
//   it("shows the home screen", async () => {
//     // Page-only mode: no shell handle; the sample packs (samples/packs) are
//     // served under /zv-banks/ of the page's origin.
//     const app = await openApp(h, { storage: { local: { zorvik_user_prefs_v1: { appLocale: "en" } } } });
//     await app.page.getByText("Home").waitFor();
//     await app.screenshot("home-en");           // -> ui/test-results/home-en.png
//     await app.close();
//   });
//
//   it("installs a pack through the shell", async () => {
//     // Fake-shell mode: window.__ZORVIK_SHELL__ records calls; answers come
//     // from handlers written here in Node; events are emitted from here.
//     const app = await openApp(h, {
//       shell: { handlers: { get_pack_state: () => ({ installedPacks: {}, availableUpdates: [] }) } },
//       banks: "/path/to/dir/with/<category>/bundle.json",   // routed at http://zorvik-bank.localhost/zv-banks/
//     });
//     app.shell!.handle("ensure_exam_pack", async (args) => { ...; return result; });
//     app.shell!.handle("ensure_locale_font", () => { throw "no font"; });   // rejects with the plain text
//     await app.shell!.emit("pack-download-progress", { categoryId: "crop", status: "downloading" });
//     expect(app.shell!.calls("ensure_exam_pack")).toEqual([{ categoryId: "crop" }]);
//   });
//
// Storage seeding (`storage.local` / `storage.session`, values given as objects
// are stored as JSON) happens once per tab before the page's own script runs,
// so a reload keeps what the page wrote since. `readLocalStorage` reads back.
//
// By default the page opens as a user who has accepted the current terms and
// finished the first-run wizard (`user: "onboarded"`): a consent record and
// `completedWizard` are seeded under whatever `storage` gives, which wins key
// by key. `user: "new"` seeds nothing of the kind and so meets the first-run
// gate. `onboardedStorage`, `consentRecord` and `mergeStorage` build seeds by
// hand, for example an outdated consent:
//
//   await openApp(h, { user: "new", storage: { local: { [STORAGE_KEYS.consent]: consentRecord("en", { termsVersion: "2025.01-v1" }) } } });
import { createReadStream, existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser, type BrowserContext, type Page, type Route } from "playwright-core";
import { CONSENT_STORAGE_KEY, TERMS_VERSION } from "../../src/onboarding/consentKeys";
import type { UserPrefs } from "../../src/prefs/userPrefs";
import { loadProgress } from "../../src/progress/storedRecord";

export { TERMS_VERSION };

export const UI_DIR = fileURLToPath(new URL("../..", import.meta.url));
export const DIST_DIR = join(UI_DIR, "dist");
export const RESULTS_DIR = join(UI_DIR, "test-results");
/** The repository's sample packs, one folder per category (bundle.json, media/...). */
export const SAMPLE_PACKS_DIR = join(UI_DIR, "..", "samples", "packs");
export const CHROMIUM_PATH = process.env.ZORVIK_CHROMIUM ?? "/usr/bin/chromium";
export const STAGE = { width: 1280, height: 800 } as const;

/** The user agent of the fake shell: contains "Windows", so the page maps
 *  content paths to http://zorvik-bank.localhost/..., which Playwright routes. */
export const WINDOWS_USER_AGENT =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) ZorvikTest/1.0";
export const BANK_ORIGIN = "http://zorvik-bank.localhost";

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
  ".ttf": "font/ttf",
  ".mp3": "audio/mpeg",
  ".m4a": "audio/mp4",
  ".wav": "audio/wav",
  ".pdf": "application/pdf",
  ".txt": "text/plain; charset=utf-8",
  ".gz": "application/gzip",
  ".bcmap": "application/octet-stream",
  ".pfb": "application/octet-stream",
};

function contentType(path: string): string {
  return CONTENT_TYPES[extname(path).toLowerCase()] ?? "application/octet-stream";
}

/** Resolves a URL path under a root directory; nothing when it escapes it or is no file. */
function fileUnder(root: string, urlPath: string): string | undefined {
  let decoded: string;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return undefined;
  }
  const full = normalize(join(root, decoded));
  const base = resolve(root);
  if (full !== base && !full.startsWith(base + sep)) return undefined;
  try {
    return statSync(full).isFile() ? full : undefined;
  } catch {
    return undefined;
  }
}

/** Parses one "bytes=a-b" range against a size; undefined means "whole file",
 *  null means "not satisfiable". */
export function parseRange(header: string | undefined, size: number): { start: number; end: number } | null | undefined {
  if (!header) return undefined;
  const m = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!m) return undefined;
  const [, a = "", b = ""] = m;
  if (a === "" && b === "") return null;
  let start: number;
  let end: number;
  if (a === "") {
    const suffix = Number(b);
    if (suffix === 0) return null;
    start = Math.max(0, size - suffix);
    end = size - 1;
  } else {
    start = Number(a);
    end = b === "" ? size - 1 : Math.min(Number(b), size - 1);
  }
  if (start >= size || start > end) return null;
  return { start, end };
}

const CORS_HEADERS = {
  "access-control-allow-origin": "*",
  "access-control-allow-methods": "GET, HEAD, OPTIONS",
  "access-control-allow-headers": "Range, Content-Type",
  "access-control-expose-headers": "Content-Length, Content-Range, Accept-Ranges, Content-Type",
};

/** Answers a file with the scheme's range and cross-origin behaviour. */
function serveFile(req: IncomingMessage, res: ServerResponse, file: string, cors: boolean): void {
  const size = statSync(file).size;
  const headers: Record<string, string> = {
    "content-type": contentType(file),
    "accept-ranges": "bytes",
    "cache-control": "no-store",
    ...(cors ? CORS_HEADERS : {}),
  };
  const range = parseRange(req.headers.range, size);
  if (range === null) {
    res.writeHead(416, { ...headers, "content-range": `bytes */${size}` });
    res.end();
    return;
  }
  if (range) {
    res.writeHead(206, {
      ...headers,
      "content-range": `bytes ${range.start}-${range.end}/${size}`,
      "content-length": String(range.end - range.start + 1),
    });
    if (req.method === "HEAD") return void res.end();
    createReadStream(file, { start: range.start, end: range.end }).pipe(res);
    return;
  }
  res.writeHead(200, { ...headers, "content-length": String(size) });
  if (req.method === "HEAD") return void res.end();
  createReadStream(file).pipe(res);
}

export interface HarnessOptions {
  /** Directory served at /zv-banks/ of the page's origin (page-only mode);
   *  default the sample packs. */
  banks?: string;
  /** Directory served at /zv-assets/ of the page's origin (page-only mode). */
  assets?: string;
}

export interface Harness {
  /** Origin of the static server, e.g. http://127.0.0.1:41234 */
  origin: string;
  browser: Browser;
  close(): Promise<void>;
}

/** Starts the static server over dist/ and launches Chromium. One per browser test file. */
export async function startHarness(given: HarnessOptions = {}): Promise<Harness> {
  const options: HarnessOptions = { banks: SAMPLE_PACKS_DIR, ...given };
  if (!existsSync(join(DIST_DIR, "index.html"))) {
    throw new Error(`dist/index.html is missing: run "npm run build" in ${UI_DIR} first`);
  }
  const server: Server = createServer((req, res) => {
    const url = new URL(req.url ?? "/", "http://127.0.0.1");
    const path = url.pathname;
    if (req.method === "OPTIONS") {
      res.writeHead(204, CORS_HEADERS);
      return void res.end();
    }
    for (const [prefix, dir] of [
      ["/zv-banks/", options.banks],
      ["/zv-assets/", options.assets],
    ] as const) {
      if (path.startsWith(prefix)) {
        const file = dir ? fileUnder(dir, path.slice(prefix.length)) : undefined;
        if (!file) {
          res.writeHead(404, { "content-type": "text/plain" });
          return void res.end("not found");
        }
        return serveFile(req, res, file, true);
      }
    }
    // Like the shell's asset table: a path the build lacks answers the entry page.
    const trimmed = path.length > 1 && path.endsWith("/") ? path.slice(0, -1) : path;
    const file =
      fileUnder(DIST_DIR, trimmed === "/" ? "index.html" : trimmed) ??
      fileUnder(DIST_DIR, `${trimmed}.html`) ??
      fileUnder(DIST_DIR, join(trimmed, "index.html")) ??
      join(DIST_DIR, "index.html");
    serveFile(req, res, file, false);
  });
  await new Promise<void>((ok, fail) => {
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => ok());
  });
  const { port } = server.address() as AddressInfo;
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--no-first-run",
      "--disable-sync",
      "--disable-dev-shm-usage",
    ],
  });
  return {
    origin: `http://127.0.0.1:${port}`,
    browser,
    async close() {
      await browser.close().catch(() => undefined);
      server.closeAllConnections();
      await new Promise<void>((ok) => server.close(() => ok()));
    },
  };
}

// ---------------------------------------------------------------------------
// Fake shell

export type ShellHandler = (args: unknown) => unknown;

export interface FakeShellOptions {
  /** Answers per command name. A handler that throws (a string or an Error)
   *  makes invoke reject with that text. Commands without one answer null. */
  handlers?: Record<string, ShellHandler>;
}

export interface ShellCall {
  name: string;
  args: unknown;
}

/** Node-side view of the fake shell installed in one page. */
export interface FakeShell {
  handle(name: string, handler: ShellHandler): void;
  /** Every call so far, or the argument objects of one command. */
  calls(): ShellCall[];
  calls(name: string): unknown[];
  /** Delivers an event to every page listener of that name. */
  emit(event: string, payload: unknown): Promise<void>;
  /** Names of the events the page currently listens to (one entry per subscription). */
  listening(): Promise<string[]>;
}

/** Answers the page-only defaults of the commands a screen calls when it starts. */
export const DEFAULT_SHELL_HANDLERS: Record<string, ShellHandler> = {
  get_pack_state: () => ({ installedPacks: {}, availableUpdates: [] }),
  get_locale_catalog: () => [],
  get_window_fullscreen: () => false,
  set_window_fullscreen: (args) => Boolean((args as { fullscreen?: unknown } | null)?.fullscreen),
  ensure_locale_font: () => null,
  check_app_update: () => ({ available: false }),
};

// Runs in the page before its own script. Installs __ZORVIK_SHELL__ with the
// real handle's contract: invoke resolves with JSON or rejects with a string;
// listen resolves to a numeric id; the handler receives {event, payload}.
function fakeShellInitScript(): void {
  type Listener = { event: string; handler: (e: { event: string; payload: unknown }) => void };
  const w = window as unknown as Record<string, unknown>;
  const listeners = new Map<number, Listener>();
  let nextId = 1;
  type Invoke = (name: string, args: unknown) => Promise<{ ok: boolean; value?: unknown; error?: string }>;
  const bridge = (name: string, args: unknown) => (w.__zorvikFakeInvoke as Invoke)(name, args);
  w.__ZORVIK_FAKE_SHELL__ = {
    emit(event: string, payload: unknown) {
      for (const l of Array.from(listeners.values())) {
        if (l.event === event) l.handler({ event, payload });
      }
    },
    listening() {
      return Array.from(listeners.values()).map((l) => l.event);
    },
  };
  w.__ZORVIK_SHELL__ = {
    invoke(name: string, args?: unknown) {
      return bridge(name, args === undefined ? null : args).then((r) =>
        r.ok ? r.value : Promise.reject(r.error ?? ""),
      );
    },
    listen(event: string, handler: Listener["handler"]) {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return Promise.resolve(id);
    },
    unlisten(id: number) {
      listeners.delete(id);
      return Promise.resolve();
    },
  };
}

function createFakeShell(page: Page, options: FakeShellOptions): { shell: FakeShell; install(): Promise<void> } {
  const handlers = new Map<string, ShellHandler>(Object.entries({ ...DEFAULT_SHELL_HANDLERS, ...options.handlers }));
  const log: ShellCall[] = [];
  const shell: FakeShell = {
    handle(name, handler) {
      handlers.set(name, handler);
    },
    calls(name?: string) {
      if (name === undefined) return log.slice();
      return log.filter((c) => c.name === name).map((c) => c.args);
    },
    async emit(event, payload) {
      await page.evaluate(
        ([e, p]) => (window as unknown as { __ZORVIK_FAKE_SHELL__: { emit(e: string, p: unknown): void } }).__ZORVIK_FAKE_SHELL__.emit(e, p),
        [event, payload] as const,
      );
    },
    async listening() {
      return page.evaluate(() => (window as unknown as { __ZORVIK_FAKE_SHELL__: { listening(): string[] } }).__ZORVIK_FAKE_SHELL__.listening());
    },
  } as FakeShell;
  return {
    shell,
    async install() {
      await page.exposeFunction("__zorvikFakeInvoke", async (name: string, args: unknown) => {
        log.push({ name, args });
        const handler = handlers.get(name);
        if (!handler) return { ok: true, value: null };
        try {
          return { ok: true, value: (await handler(args)) ?? null };
        } catch (err) {
          return { ok: false, error: typeof err === "string" ? err : err instanceof Error ? err.message : String(err) };
        }
      });
      await page.addInitScript(fakeShellInitScript);
    },
  };
}

/** Routes http://zorvik-bank.localhost/zv-banks|zv-assets/... to directories on
 *  disk with the scheme's statuses, byte ranges and cross-origin headers. */
async function routeBankOrigin(context: BrowserContext, dirs: { banks?: string; assets?: string }): Promise<void> {
  await context.route(`${BANK_ORIGIN}/**`, async (route: Route) => {
    const request = route.request();
    const url = new URL(request.url());
    if (request.method() === "OPTIONS") {
      return route.fulfill({ status: 204, headers: CORS_HEADERS });
    }
    let file: string | undefined;
    if (url.pathname.startsWith("/zv-banks/") && dirs.banks) file = fileUnder(dirs.banks, url.pathname.slice(10));
    if (url.pathname.startsWith("/zv-assets/") && dirs.assets) file = fileUnder(dirs.assets, url.pathname.slice(11));
    if (!file) return route.fulfill({ status: 404, headers: CORS_HEADERS, body: "not found" });
    const body = readFileSync(file);
    const headers: Record<string, string> = {
      "content-type": contentType(file),
      "accept-ranges": "bytes",
      ...CORS_HEADERS,
    };
    const range = parseRange(await request.headerValue("range") ?? undefined, body.length);
    if (range === null) return route.fulfill({ status: 416, headers: { ...headers, "content-range": `bytes */${body.length}` } });
    if (range) {
      return route.fulfill({
        status: 206,
        headers: { ...headers, "content-range": `bytes ${range.start}-${range.end}/${body.length}` },
        body: body.subarray(range.start, range.end + 1),
      });
    }
    return route.fulfill({ status: 200, headers, body });
  });
}

// ---------------------------------------------------------------------------
// Opening the page

export interface StorageSeed {
  /** localStorage entries; non-string values are stored as JSON. */
  local?: Record<string, unknown>;
  /** sessionStorage entries; non-string values are stored as JSON. */
  session?: Record<string, unknown>;
}

/** The page's storage keys (local storage, except `updatePrompted`). */
export const STORAGE_KEYS = {
  prefs: "zorvik_user_prefs_v1",
  consent: CONSENT_STORAGE_KEY,
  progress: "zorvik_pilot_progress_v1",
  activeExam: "zorvik_pilot_active_exam_v1",
  chromeMode: "zorvik_mock_chrome_mode_v1",
  textbookSync: "zorvik_standalone_textbook_sync_v1",
  updatePrompted: "zorvik_app_update_prompted_v",
} as const;

/** A fixed consent time, so that screens showing it look the same every run. */
export const CONSENT_TIME = Date.UTC(2026, 0, 15, 1, 30);

export interface ConsentSeed {
  termsVersion: string;
  agreedTerms: boolean;
  agreedAt: number;
  uiLang: string;
}

/** A consent record for the current terms; `overrides` makes it outdated or broken. */
export function consentRecord(uiLang: string = "zh", overrides: Partial<ConsentSeed> = {}): ConsentSeed {
  return { termsVersion: TERMS_VERSION, agreedTerms: true, agreedAt: CONSENT_TIME, uiLang, ...overrides };
}

/** Seeds of a user past the first-run gate: current consent and a finished
 *  wizard, plus the given settings (any UserPrefs fields). */
export function onboardedStorage(prefs: Partial<UserPrefs> = {}): StorageSeed {
  const appLocale = prefs.appLocale ?? "zh";
  return {
    local: {
      [STORAGE_KEYS.consent]: consentRecord(appLocale),
      [STORAGE_KEYS.prefs]: { appLocale, ...prefs, completedWizard: prefs.completedWizard ?? true },
    },
  };
}

function isPlainRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Later seeds win key by key; the settings records (`zorvik_user_prefs_v1`)
 *  are merged field by field when both are objects. */
export function mergeStorage(...seeds: (StorageSeed | undefined)[]): StorageSeed {
  const local: Record<string, unknown> = {};
  const session: Record<string, unknown> = {};
  for (const seed of seeds) {
    for (const [key, value] of Object.entries(seed?.local ?? {})) {
      const before = local[key];
      local[key] = key === STORAGE_KEYS.prefs && isPlainRecord(before) && isPlainRecord(value) ? { ...before, ...value } : value;
    }
    Object.assign(session, seed?.session ?? {});
  }
  return { local, session };
}

export interface OpenAppOptions {
  /** Path and query on the page's origin; default "/". */
  path?: string;
  /** Window size; default the stage size 1280 x 800. */
  viewport?: { width: number; height: number };
  storage?: StorageSeed;
  /** "onboarded" (default): consent and a finished wizard are seeded under
   *  `storage`. "new": only `storage` is seeded. */
  user?: "onboarded" | "new";
  /** Present: fake-shell mode with a Windows user agent. Absent: page-only mode. */
  shell?: FakeShellOptions;
  /** Fake-shell mode: directories routed under http://zorvik-bank.localhost/
   *  (banks: default the sample packs). */
  banks?: string;
  assets?: string;
  /** Wait for this selector after loading; default "#root > *". */
  waitFor?: string | null;
  /** Runs on the new page before it loads (for example page.clock.install()). */
  beforeLoad?: (page: Page) => Promise<void>;
}

export interface AppHandle {
  page: Page;
  context: BrowserContext;
  shell: FakeShell | undefined;
  /** Uncaught page errors and console errors seen so far. */
  errors: string[];
  /** Saves a screenshot to ui/test-results/<name>.png and gives its path. */
  screenshot(name: string): Promise<string>;
  close(): Promise<void>;
}

function seedScript(seed: { local: [string, string][]; session: [string, string][] }): void {
  const marker = "__zorvik_test_seeded__";
  try {
    if (window.sessionStorage.getItem(marker)) return;
    for (const [k, v] of seed.local) window.localStorage.setItem(k, v);
    for (const [k, v] of seed.session) window.sessionStorage.setItem(k, v);
    window.sessionStorage.setItem(marker, "1");
  } catch {
    // Storage can be unavailable on about:blank; the real page runs it again.
  }
}

function toEntries(record: Record<string, unknown> | undefined): [string, string][] {
  return Object.entries(record ?? {}).map(([k, v]) => [k, typeof v === "string" ? v : JSON.stringify(v)]);
}

export async function openApp(h: Harness, options: OpenAppOptions = {}): Promise<AppHandle> {
  const viewport = options.viewport ?? { ...STAGE };
  const context = await h.browser.newContext({
    viewport,
    deviceScaleFactor: 1,
    ...(options.shell ? { userAgent: WINDOWS_USER_AGENT } : {}),
  });
  // Nothing may leave the machine: any address outside the test origins fails.
  await context.route(
    (url) => !url.href.startsWith(h.origin) && !url.href.startsWith(BANK_ORIGIN) && !url.protocol.startsWith("blob") && !url.protocol.startsWith("data"),
    (route) => route.abort("blockedbyclient"),
  );
  if (options.shell) await routeBankOrigin(context, { banks: options.banks ?? SAMPLE_PACKS_DIR, assets: options.assets });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (err) => errors.push(String(err)));
  page.on("console", (msg) => {
    if (msg.type() === "error") errors.push(msg.text());
  });
  let shell: FakeShell | undefined;
  if (options.shell) {
    const fake = createFakeShell(page, options.shell);
    await fake.install();
    shell = fake.shell;
  }
  const storage = options.user === "new" ? options.storage : mergeStorage(onboardedStorage(seededLocale(options.storage)), options.storage);
  if (storage) {
    await page.addInitScript(seedScript, { local: toEntries(storage.local), session: toEntries(storage.session) });
  }
  if (options.beforeLoad) await options.beforeLoad(page);
  await page.goto(h.origin + (options.path ?? "/"));
  const waitFor = options.waitFor === undefined ? "#root > *" : options.waitFor;
  if (waitFor) await page.waitForSelector(waitFor);
  return {
    page,
    context,
    shell,
    errors,
    async screenshot(name: string) {
      mkdirSync(RESULTS_DIR, { recursive: true });
      const path = join(RESULTS_DIR, `${name}.png`);
      await page.screenshot({ path });
      return path;
    },
    async close() {
      await context.close();
    },
  };
}

/** The interface language a seed's settings name, so the default consent matches it. */
function seededLocale(seed: StorageSeed | undefined): Partial<UserPrefs> {
  const prefs = seed?.local?.[STORAGE_KEYS.prefs];
  return isPlainRecord(prefs) && typeof prefs.appLocale === "string" ? { appLocale: prefs.appLocale as UserPrefs["appLocale"] } : {};
}

/** Empties both storages of the page's origin (the seed is not written again). */
export async function clearStorage(page: Page): Promise<void> {
  await page.evaluate(() => {
    window.localStorage.clear();
    const marker = window.sessionStorage.getItem("__zorvik_test_seeded__");
    window.sessionStorage.clear();
    if (marker) window.sessionStorage.setItem("__zorvik_test_seeded__", marker);
  });
}

/** Reads a sessionStorage entry, parsed as JSON when it is JSON. */
export async function readSessionStorage(page: Page, key: string): Promise<unknown> {
  return parseStored(await page.evaluate((k) => window.sessionStorage.getItem(k), key));
}

function parseStored(raw: string | null): unknown {
  if (raw === null) return null;
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return raw;
  }
}

/** Reads a localStorage entry, parsed as JSON when it is JSON. */
export async function readLocalStorage(page: Page, key: string): Promise<unknown> {
  return parseStored(await page.evaluate((k) => window.localStorage.getItem(k), key));
}

/**
 * The progress record as the page stored it: the key's record with the
 * attempts and answer records of the parts it names put back in place.
 */
export async function readProgress(page: Page): Promise<unknown> {
  // The page's progress keys, read back by the store's own loader.
  const entries = await page.evaluate((key) => {
    const out: [string, string][] = [];
    for (let i = 0; i < window.localStorage.length; i++) {
      const k = window.localStorage.key(i);
      if (k !== null && (k === key || k.startsWith(`${key}.`))) out.push([k, window.localStorage.getItem(k)!]);
    }
    return out;
  }, STORAGE_KEYS.progress);
  if (!entries.some(([k]) => k === STORAGE_KEYS.progress)) return null;
  const data = new Map(entries);
  const storage: Storage = {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (k) => data.get(k) ?? null,
    key: (i) => [...data.keys()][i] ?? null,
    removeItem: (k) => void data.delete(k),
    setItem: (k, v) => void data.set(k, v),
  };
  return loadProgress(storage);
}

/** Writes localStorage entries into a running page (objects as JSON). */
export async function writeLocalStorage(page: Page, entries: Record<string, unknown>): Promise<void> {
  await page.evaluate((list) => {
    for (const [k, v] of list) window.localStorage.setItem(k, v);
  }, toEntries(entries));
}

/**
 * Leads a mock exam that was just started through its pre-exam pages to its
 * first question: the exam language (Japanese unless given), the candidate
 * confirmation, the rules, the sound check when the paper has one (the clip
 * is played until the hearing question opens) and the overview.
 */
export async function passPreExam(page: Page, options: { language?: string } = {}): Promise<void> {
  await page.getByTestId("preexam-language").waitFor();
  await page.getByTestId(`exam-lang-${options.language ?? "ja"}`).click();
  await page.getByTestId("preexam-next").click();
  await page.getByTestId("confirm-ok").click();
  await page.getByTestId("rules-read").check();
  await page.getByTestId("preexam-next").click();
  const sound = page.getByTestId("preexam-sound");
  const overview = page.getByTestId("preexam-overview");
  await sound.or(overview).first().waitFor();
  if (await sound.isVisible()) {
    await page.getByTestId("sound-play").click();
    await page.locator('[data-testid="sound-yes"]:not([disabled])').waitFor({ timeout: 15_000 });
    await page.getByTestId("sound-yes").click();
    await page.getByTestId("preexam-next").click();
  }
  await page.getByTestId("preexam-start").click();
  await page.getByTestId("question-runner").waitFor();
}

/**
 * From the home screen, opens the explanation of the first question of an
 * exam's saved-questions tab ("pending": answered wrong and not yet right).
 */
export async function openSavedQuestionReview(page: Page, industry: string, exam: string, tab: "favorites" | "pending" | "corrected" = "pending"): Promise<void> {
  await page.getByTestId("home-practice").click();
  await page.getByTestId(`industry-${industry}`).click();
  await page.getByTestId(`exam-${exam}`).click();
  await page.getByTestId("menu-saved").click();
  await page.getByTestId(`saved-tab-${tab}`).click();
  await page.getByTestId("saved-list").getByRole("button").first().click();
  await page.getByTestId("review-screen").waitFor();
}
