import { gzipSync } from "node:zlib";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell, setUserAgent } from "../testing/fakeShell";
import * as bridge from "./backendBridge";
import { normalizeLocaleCatalog } from "./localeCatalog";
import { acquirePlayableUrl, heldPlayableUrls } from "./playableUrl";

afterEach(() => {
  removeFakeShell();
  vi.unstubAllGlobals();
});

const examResult = { examId: "ssw1-agriculture-crop", categoryId: "crop", tier: "full", version: "3", downloaded: true, updateDiff: null };

interface Case {
  name: string;
  call: () => Promise<unknown>;
  command: string;
  args: unknown;
  answer: unknown;
  want: unknown;
  outside: unknown;
}

const cases: Case[] = [
  { name: "ensureExamPack", call: () => bridge.ensureExamPack("crop"), command: "ensure_exam_pack", args: { categoryId: "crop" }, answer: examResult, want: examResult, outside: undefined },
  { name: "applyExamPackUpdate", call: () => bridge.applyExamPackUpdate("food"), command: "apply_exam_pack_update", args: { categoryId: "food" }, answer: examResult, want: examResult, outside: undefined },
  { name: "checkExamPack", call: () => bridge.checkExamPack("crop"), command: "check_exam_pack", args: { categoryId: "crop" }, answer: { examId: "ssw1-agriculture-crop", installed: true, version: "1", damaged: true, damagedChunks: [2] }, want: true, outside: undefined },
  { name: "getPackState", call: () => bridge.getPackState(), command: "get_pack_state", args: undefined, answer: { installedPacks: { crop: { tier: "full" } }, availableUpdates: [] }, want: { installedPacks: { crop: { tier: "full" } }, availableUpdates: [] }, outside: undefined },
  { name: "getLocaleCatalog", call: () => bridge.getLocaleCatalog(), command: "get_locale_catalog", args: undefined, answer: { items: [{ exam_id: "jft-basic", locale: "vi", version: "2" }] }, want: [{ examId: "jft-basic", locale: "vi", version: "2", officialPdfs: [], hasCompanionTextbook: false }], outside: [] },
  { name: "ensureLocalePack", call: () => bridge.ensureLocalePack("crop", "vi"), command: "ensure_locale_pack", args: { categoryId: "crop", locale: "vi" }, answer: { version: "1", tier: "full", overlayUrl: "/zv-banks/x", companionUrl: null }, want: { version: "1", tier: "full", overlayUrl: "/zv-banks/x", companionUrl: null }, outside: undefined },
  { name: "ensureLocalePack (null)", call: () => bridge.ensureLocalePack("crop", "vi"), command: "ensure_locale_pack", args: { categoryId: "crop", locale: "vi" }, answer: null, want: undefined, outside: undefined },
  { name: "ensureLocaleFont", call: () => bridge.ensureLocaleFont("th"), command: "ensure_locale_font", args: { locale: "th" }, answer: "/zv-assets/fonts/th.woff2", want: "zorvik-bank://localhost/zv-assets/fonts/th.woff2", outside: undefined },
  { name: "ensureLocaleFont (null)", call: () => bridge.ensureLocaleFont("ja"), command: "ensure_locale_font", args: { locale: "ja" }, answer: null, want: undefined, outside: undefined },
  { name: "ensureOfficialPdf", call: () => bridge.ensureOfficialPdf("jft-basic", "en", "a.pdf"), command: "ensure_official_pdf", args: { examId: "jft-basic", locale: "en", filename: "a.pdf" }, answer: "/zv-assets/pdf/a.pdf", want: "zorvik-bank://localhost/zv-assets/pdf/a.pdf", outside: Error },
  { name: "hashQuestionSourceNative", call: () => bridge.hashQuestionSourceNative("abc"), command: "hash_question_source", args: { canonical: "abc" }, answer: "ba7816bf", want: "ba7816bf", outside: Error },
  { name: "submitFeedback", call: () => bridge.submitFeedback({ name: "a", email: "b", topic: "c", message: "d", locale: "zh", attachments: [] }), command: "submit_feedback", args: { input: { name: "a", email: "b", topic: "c", message: "d", locale: "zh", attachments: [] } }, answer: { ok: true, status: 201, id: "7", error: null }, want: { ok: true, status: 201, id: "7", error: null }, outside: undefined },
  { name: "saveBackupFile", call: () => bridge.saveBackupFile("b.json", "{}"), command: "save_backup_file", args: { defaultFileName: "b.json", content: "{}" }, answer: { cancelled: false, saved: true, fileName: "b.json" }, want: { cancelled: false, saved: true, fileName: "b.json" }, outside: undefined },
  { name: "pickBackupFile", call: () => bridge.pickBackupFile(), command: "pick_backup_file", args: undefined, answer: { cancelled: true, picked: false, content: null }, want: { cancelled: true, picked: false, content: null }, outside: undefined },
  { name: "checkAppUpdate", call: () => bridge.checkAppUpdate(), command: "check_app_update", args: undefined, answer: { hasUpdate: false }, want: { hasUpdate: false }, outside: undefined },
  { name: "downloadAndInstallAppUpdate", call: () => bridge.downloadAndInstallAppUpdate({ downloadUrl: "https://x/y.dmg", sha256: "ab" }), command: "download_and_install_app_update", args: { downloadUrl: "https://x/y.dmg", expectedSha256: "ab" }, answer: { launched: true }, want: { launched: true }, outside: undefined },
  { name: "getWindowFullscreen", call: () => bridge.getWindowFullscreen(), command: "get_window_fullscreen", args: undefined, answer: true, want: true, outside: false },
  { name: "setWindowFullscreen", call: () => bridge.setWindowFullscreen(true), command: "set_window_fullscreen", args: { fullscreen: true }, answer: true, want: true, outside: undefined },
  { name: "openTextbookWindow", call: () => bridge.openTextbookWindow({ examId: "jft-basic", docId: "d1", page: 3, lang: "en", tone: "blue", title: "Book" }), command: "open_textbook_window", args: { query: "standalone=textbook&examId=jft-basic&docId=d1&page=3&lang=en&tone=blue", title: "Book" }, answer: null, want: true, outside: false },
  { name: "closeTextbookWindow", call: () => bridge.closeTextbookWindow(), command: "close_textbook_window", args: undefined, answer: null, want: undefined, outside: undefined },
];

describe("command wrappers", () => {
  it.each(cases)("$name sends its command inside the shell", async (c) => {
    const shell = installFakeShell({ [c.command]: () => c.answer });
    await expect(c.call()).resolves.toEqual(c.want);
    expect(shell.calls).toEqual([{ name: c.command, args: c.args }]);
  });

  it.each(cases)("$name has its page-only behaviour outside the shell", async (c) => {
    const invoked = vi.fn();
    vi.stubGlobal("__ZORVIK_SHELL__", { invoke: "not a function", listen: invoked });
    if (c.outside === Error) await expect(c.call()).rejects.toBeTypeOf("string");
    else await expect(c.call()).resolves.toEqual(c.outside);
    expect(invoked).not.toHaveBeenCalled();
  });

  it.each(cases.filter((c) => !["getWindowFullscreen", "setWindowFullscreen", "openTextbookWindow", "closeTextbookWindow"].includes(c.name)))(
    "$name passes the native failure text through unchanged",
    async (c) => {
      installFakeShell({
        [c.command]: () => {
          throw "manifest request failed: HTTP 503";
        },
      });
      await expect(c.call()).rejects.toBe("manifest request failed: HTTP 503");
    },
  );

  it("turns failures of the window commands into false or nothing", async () => {
    const fail = () => {
      throw "no window";
    };
    installFakeShell({ get_window_fullscreen: fail, set_window_fullscreen: fail, open_textbook_window: fail, close_textbook_window: fail });
    expect(await bridge.getWindowFullscreen()).toBe(false);
    expect(await bridge.setWindowFullscreen(true)).toBeUndefined();
    expect(await bridge.openTextbookWindow({})).toBe(false);
    await expect(bridge.closeTextbookWindow()).resolves.toBeUndefined();
  });

  it("gives the fixed page-only failure texts", async () => {
    await expect(bridge.ensureOfficialPdf("a", "en", "b.pdf")).rejects.toBe("The official PDF requires the desktop client.");
    await expect(bridge.hashQuestionSourceNative("x")).rejects.toBe("SHA-256 is unavailable in this environment.");
  });

  it("fails ensureOfficialPdf when the shell answers an empty path", async () => {
    installFakeShell({ ensure_official_pdf: () => "" });
    await expect(bridge.ensureOfficialPdf("a", "en", "b.pdf")).rejects.toBe("The official PDF requires the desktop client.");
  });

  it("reads the shell handle anew at every call", async () => {
    expect(bridge.isDesktopShell()).toBe(false);
    installFakeShell({ get_pack_state: () => ({ installedPacks: {}, availableUpdates: [] }) });
    expect(await bridge.getPackState()).toEqual({ installedPacks: {}, availableUpdates: [] });
    removeFakeShell();
    expect(await bridge.getPackState()).toBeUndefined();
  });
});

describe("progress subscriptions", () => {
  const progress = (categoryId: unknown, status = "downloading") => ({ examId: "x", categoryId, tier: "full", status, downloadedBytes: 1, totalBytes: 2, percent: 50, error: null });

  it.each([
    ["succeeds", () => examResult],
    [
      "fails",
      () => {
        throw "chunk 3 failed";
      },
    ],
  ])("subscribes before the command and unsubscribes when it %s", async (_label, answer) => {
    const seen: unknown[] = [];
    const shell = installFakeShell();
    let listeningDuringCommand: string[] = [];
    shell.handle("ensure_exam_pack", () => {
      listeningDuringCommand = shell.listening();
      shell.emit("pack-download-progress", progress("crop"));
      shell.emit("pack-download-progress", progress(7));
      shell.emit("pack-download-progress", "text");
      return answer();
    });
    await bridge.ensureExamPack("crop", (p) => seen.push(p)).catch(() => undefined);
    expect(listeningDuringCommand).toEqual(["pack-download-progress"]);
    expect(seen).toEqual([progress("crop")]);
    expect(shell.listening()).toEqual([]);
    expect(shell.unlistened).toHaveLength(1);
  });

  it("keeps one subscription per install when two run at once", async () => {
    const shell = installFakeShell();
    let release!: () => void;
    const gate = new Promise<void>((ok) => (release = ok));
    shell.handle("ensure_exam_pack", async () => {
      await gate;
      return examResult;
    });
    const a: unknown[] = [];
    const b: unknown[] = [];
    const first = bridge.ensureExamPack("crop", (p) => a.push(p.categoryId));
    const second = bridge.ensureExamPack("food", (p) => b.push(p.categoryId));
    await vi.waitFor(() => expect(shell.listening()).toHaveLength(2));
    shell.emit("pack-download-progress", progress("crop"));
    shell.emit("pack-download-progress", progress("food"));
    release();
    await Promise.all([first, second]);
    expect(a).toEqual(["crop", "food"]);
    expect(b).toEqual(["crop", "food"]);
    expect(shell.listening()).toEqual([]);
  });

  it("runs the command without progress when subscribing fails", async () => {
    const shell = installFakeShell({ ensure_exam_pack: () => examResult });
    shell.handleObject.listen = () => Promise.reject("listen denied");
    await expect(bridge.ensureExamPack("crop", () => undefined)).resolves.toEqual(examResult);
  });

  it("ignores a failing unsubscription", async () => {
    const shell = installFakeShell({ download_and_install_app_update: () => ({ launched: true }) });
    shell.handleObject.unlisten = () => Promise.reject("gone");
    const seen: unknown[] = [];
    shell.handle("download_and_install_app_update", () => {
      shell.emit("app-update-progress", { status: "verifying", percent: 99 });
      shell.emit("app-update-progress", { percent: 3 });
      return { launched: true };
    });
    await expect(bridge.downloadAndInstallAppUpdate({ downloadUrl: "u", sha256: "s" }, (p) => seen.push(p.status))).resolves.toEqual({ launched: true });
    expect(seen).toEqual(["verifying"]);
  });

  it("passes only non-empty texts of textbook navigation and stops after unsubscribing", async () => {
    const shell = installFakeShell();
    const seen: string[] = [];
    const stop = await bridge.listenTextbookNavigate((q) => seen.push(q));
    shell.emit("textbook-window-navigate", "standalone=textbook&page=2");
    shell.emit("textbook-window-navigate", "");
    shell.emit("textbook-window-navigate", { q: 1 });
    stop();
    stop();
    shell.emit("textbook-window-navigate", "page=3");
    expect(seen).toEqual(["standalone=textbook&page=2"]);
    expect(shell.unlistened).toHaveLength(1);
  });

  it("gives a function that does nothing outside the shell", async () => {
    const stop = await bridge.listenShellEvent("pack-download-progress", () => undefined);
    expect(() => stop()).not.toThrow();
  });
});

describe("toSchemeUrl", () => {
  it.each([
    ["/zv-banks/crop/bundle.json", "zorvik-bank://localhost/zv-banks/crop/bundle.json", "http://zorvik-bank.localhost/zv-banks/crop/bundle.json"],
    ["/zv-assets/fonts/th.woff2", "zorvik-bank://localhost/zv-assets/fonts/th.woff2", "http://zorvik-bank.localhost/zv-assets/fonts/th.woff2"],
    ["/pdfjs/cmaps/", "/pdfjs/cmaps/", "/pdfjs/cmaps/"],
    ["/audio/sound-check.mp3", "/audio/sound-check.mp3", "/audio/sound-check.mp3"],
    ["", "", ""],
    ["https://example.test/zv-banks/a", "https://example.test/zv-banks/a", "https://example.test/zv-banks/a"],
    ["zv-banks/crop/bundle.json", "zv-banks/crop/bundle.json", "zv-banks/crop/bundle.json"],
  ])("%s", (path, inShell, underWindows) => {
    expect(bridge.toSchemeUrl(path)).toBe(path);
    installFakeShell();
    const restore = setUserAgent("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 ZORVIK");
    expect(bridge.toSchemeUrl(path)).toBe(inShell);
    setUserAgent("Mozilla/5.0 (windows NT 10.0; Win64; x64)");
    expect(bridge.toSchemeUrl(path)).toBe(underWindows);
    restore();
  });

  it("needs the whole word Windows", () => {
    installFakeShell();
    const restore = setUserAgent("Mozilla/5.0 WindowsPhoneLike");
    expect(bridge.toSchemeUrl("/zv-banks/a")).toBe("zorvik-bank://localhost/zv-banks/a");
    restore();
  });
});

describe("openExternalUrl", () => {
  it.each([
    ["  HTTPS://Example.test/a  ", "HTTPS://Example.test/a", true],
    ["http://example.test", "http://example.test", true],
    ["mailto:a@example.test", undefined, false],
    ["ftp://example.test/file", undefined, false],
    ["", undefined, false],
  ])("%j", async (address, sent, want) => {
    const shell = installFakeShell();
    expect(await bridge.openExternalUrl(address)).toBe(want);
    expect(shell.calls).toEqual(sent === undefined ? [] : [{ name: "open_external_url", args: { url: sent } }]);
  });

  it("opens a new browsing context without opener when the shell fails or is absent", async () => {
    const open = vi.fn();
    vi.stubGlobal("open", open);
    installFakeShell({
      open_external_url: () => {
        throw "unsupported url scheme: x";
      },
    });
    expect(await bridge.openExternalUrl("https://a.test")).toBe(true);
    removeFakeShell();
    expect(await bridge.openExternalUrl(" https://b.test ")).toBe(true);
    expect(open.mock.calls).toEqual([
      ["https://a.test", "_blank", "noopener,noreferrer"],
      ["https://b.test", "_blank", "noopener,noreferrer"],
    ]);
    open.mockImplementation(() => {
      throw new Error("blocked");
    });
    expect(await bridge.openExternalUrl("https://c.test")).toBe(false);
  });
});

describe("openTextbookWindow", () => {
  it.each([
    [0, "1"],
    [2.7, "2"],
    [undefined, "1"],
    [Number.NaN, "1"],
    [12, "12"],
  ])("page %s is sent as %s", async (page, want) => {
    const shell = installFakeShell();
    await bridge.openTextbookWindow({ examId: "jft-basic", page });
    const args = shell.calls[0]!.args as { query: string; title: unknown };
    expect(new URLSearchParams(args.query).get("page")).toBe(want);
    expect(args.query.startsWith("standalone=textbook&examId=jft-basic&docId=&page=")).toBe(true);
    expect(args.title).toBeNull();
  });
});

describe("fetchLocaleFile", () => {
  const body = { schemaVersion: 1, questions: {} };
  function stubFetch(status: number, payload: Uint8Array | string | null) {
    const fetchMock = vi.fn(async (_url: string) => new Response(payload as BodyInit | null, { status }));
    vi.stubGlobal("fetch", fetchMock);
    return fetchMock;
  }

  it("gunzips an address ending in .gz before its query", async () => {
    const fetchMock = stubFetch(200, new Uint8Array(gzipSync(JSON.stringify(body))));
    installFakeShell();
    await expect(bridge.fetchLocaleFile("/zv-banks/crop/lang/vi/overlay.json.gz?v=3")).resolves.toEqual(body);
    expect(fetchMock.mock.calls[0]![0]).toBe("zorvik-bank://localhost/zv-banks/crop/lang/vi/overlay.json.gz?v=3");
  });

  it("reads a .json address as it is, on the page's origin outside the shell", async () => {
    const fetchMock = stubFetch(200, JSON.stringify(body));
    await expect(bridge.fetchLocaleFile("/zv-banks/crop/lang/vi/overlay.json")).resolves.toEqual(body);
    expect(fetchMock.mock.calls[0]![0]).toBe("/zv-banks/crop/lang/vi/overlay.json");
  });

  it("fails with the status of an unsuccessful answer", async () => {
    stubFetch(404, "missing");
    await expect(bridge.fetchLocaleFile("/zv-banks/a.json")).rejects.toBe("Locale file request failed (HTTP 404)");
  });

  it("fails on an answer without a body", async () => {
    stubFetch(200, null);
    await expect(bridge.fetchLocaleFile("/zv-banks/a.json")).rejects.toBe("Locale file response is empty.");
  });
});

describe("fetchContentFile", () => {
  const bundle = { groupId: "g", categoryId: "crop" };
  const fileReply = (status: number, body = "", contentType = "application/json") => ({ status, contentType, body });
  const address = "zorvik-bank://localhost/zv-banks/crop/bundle.json";

  it("reads a bank file inside the shell from one command reply", async () => {
    const fetchMock = vi.fn();
    vi.stubGlobal("fetch", fetchMock);
    const shell = installFakeShell({ fetch_bank_file: () => fileReply(200, JSON.stringify(bundle)) });
    const answer = await bridge.fetchContentFile(address + "?v=2");
    expect(shell.calls).toEqual([{ name: "fetch_bank_file", args: { path: "/zv-banks/crop/bundle.json?v=2" } }]);
    expect([answer.ok, answer.status, answer.headers.get("Content-Type")]).toEqual([true, 200, "application/json"]);
    await expect(answer.json()).resolves.toEqual(bundle);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it("passes the scheme's refusal statuses on", async () => {
    installFakeShell({ fetch_bank_file: () => fileReply(404, "", "text/plain") });
    const answer = await bridge.fetchContentFile(address);
    expect([answer.ok, answer.status, answer.headers.get("content-type"), answer.headers.get("x-other")]).toEqual([
      false,
      404,
      "text/plain",
      null,
    ]);
  });

  it.each([
    ["the command fails", () => { throw "bank file is not UTF-8 text: /zv-banks/crop/bundle.json"; }],
    ["the reply has another shape", () => ({ status: "200" })],
  ])("falls back to a fetch of the address when %s", async (_label, handler) => {
    const fetchMock = vi.fn(async () => new Response(JSON.stringify(bundle), { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    installFakeShell({ fetch_bank_file: handler });
    await expect((await bridge.fetchContentFile(address)).json()).resolves.toEqual(bundle);
    expect(fetchMock).toHaveBeenCalledWith(address);
  });

  it.each([
    ["outside the shell", "/zv-banks/crop/bundle.json", false],
    ["a media file", "zorvik-bank://localhost/zv-banks/crop/audio/a.mp3", true],
    ["a public asset", "zorvik-bank://localhost/zv-assets/fonts/th/a.woff2", true],
    ["another origin", "https://example.com/zv-banks/crop/bundle.json", true],
  ])("fetches %s without the command", async (_label, url, inShell) => {
    const fetchMock = vi.fn(async () => new Response("{}", { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    const shell = inShell ? installFakeShell() : undefined;
    await bridge.fetchContentFile(url);
    expect(fetchMock).toHaveBeenCalledWith(url);
    expect(shell?.calls ?? []).toEqual([]);
  });
});

describe("normalizeLocaleCatalog", () => {
  it.each([
    ["a list", [{ examId: "jft-basic", locale: "vi", version: "1" }], 1],
    ["items", { items: [{ examId: "jft-basic", locale: "vi", version: "1" }] }, 1],
    ["releases before entries", { releases: [{ exam_id: "a", locale: "th", version: "1" }], entries: [] }, 1],
    ["locales", { locales: [{ exam_id: "a", locale: "mn", version: "1" }] }, 1],
    ["no list", { data: [] }, 0],
    ["null", null, 0],
    ["unknown locale", [{ examId: "a", locale: "fr", version: "1" }], 0],
    ["numeric version", [{ examId: "a", locale: "vi", version: 1 }], 0],
  ])("%s", (_label, raw, count) => {
    expect(normalizeLocaleCatalog(raw)).toHaveLength(count);
  });

  it("keeps only safe PDF names and an exact true companion flag", () => {
    const [entry] = normalizeLocaleCatalog([
      {
        exam_id: "jft-basic",
        locale: "en",
        version: "4",
        official_pdfs: ["guide.pdf", "../x.pdf", "a/b.pdf", "c:d.pdf", "e?.pdf", "f%2e.pdf", "g#.pdf", "h.PDF", "i.txt", 3, { filename: "j.pdf", title: "J", groupId: "g" }, { filename: "k\\l.pdf" }],
        has_companion_textbook: "true",
      },
    ]);
    expect(entry!.officialPdfs).toEqual([{ filename: "guide.pdf" }, { filename: "j.pdf", title: "J", groupId: "g" }]);
    expect(entry!.hasCompanionTextbook).toBe(false);
  });
});

describe("acquirePlayableUrl", () => {
  it("gives the path as it is outside the shell", async () => {
    const p = await acquirePlayableUrl("/zv-banks/jft-basic/audio/1.mp3");
    expect(p.url).toBe("/zv-banks/jft-basic/audio/1.mp3");
  });

  it("shares one blob per file inside the shell and revokes it after the last release", async () => {
    installFakeShell();
    const fetchMock = vi.fn(async () => new Response(new Uint8Array([1, 2, 3]), { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    const create = vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:zorvik/1");
    const revoke = vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
    const [a, b] = await Promise.all([acquirePlayableUrl("/zv-banks/jft-basic/a.mp3"), acquirePlayableUrl("/zv-banks/jft-basic/a.mp3")]);
    expect(a.url).toBe("blob:zorvik/1");
    expect(b.url).toBe("blob:zorvik/1");
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(fetchMock.mock.calls[0]).toEqual(["zorvik-bank://localhost/zv-banks/jft-basic/a.mp3"]);
    expect(create).toHaveBeenCalledTimes(1);
    a.release();
    a.release();
    expect(revoke).not.toHaveBeenCalled();
    b.release();
    expect(revoke).toHaveBeenCalledWith("blob:zorvik/1");
    expect(heldPlayableUrls()).toBe(0);
  });

  it("fetches pack media given as a full scheme address through a blob, and plays outside addresses as they are", async () => {
    installFakeShell();
    const restore = setUserAgent("Mozilla/5.0 (Windows NT 10.0; Win64; x64) ZorvikTest/1.0");
    const fetchMock = vi.fn(async () => new Response(new Uint8Array([1]), { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:zorvik/2");
    vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
    const media = "http://zorvik-bank.localhost/zv-banks/jft-basic/media/a.wav";
    const pack = await acquirePlayableUrl(media);
    expect(pack.url).toBe("blob:zorvik/2");
    expect(fetchMock.mock.calls).toEqual([[media]]);
    expect((await acquirePlayableUrl("https://example.test/a.mp3")).url).toBe("https://example.test/a.mp3");
    pack.release();
    restore();
  });

  it("fetches the page's own clip through a blob too, and reports a failed fetch", async () => {
    installFakeShell();
    vi.stubGlobal("fetch", vi.fn(async () => new Response("nope", { status: 404 })));
    await expect(acquirePlayableUrl("/audio/sound-check.mp3")).rejects.toBe("Audio request failed (HTTP 404)");
    expect(heldPlayableUrls()).toBe(0);
  });
});
