import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { listExamDocuments } from "../documents/documentList";
import type { TextbookDoc } from "../documents/textbookCatalog";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { CustomAudioPlayer } from "./CustomAudioPlayer";
import type { PdfViewerProps } from "./PdfViewer";
import { TextbookReaderModal, type TextbookReaderProps } from "./TextbookReaderModal";

// The renderer itself needs a real browser (the Playwright specs drive it);
// here a stand-in shows which address and page the reader hands it.
const viewer = vi.hoisted(() => ({ last: undefined as PdfViewerProps | undefined }));
vi.mock("./PdfViewer", () => ({
  PdfViewer: (props: PdfViewerProps) => {
    viewer.last = props;
    return <div data-testid="viewer" data-url={props.url} data-page={props.jumpRequest.page} />;
  },
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  viewer.last = undefined;
  // jsdom has no media playback; the players only need pause and play to exist.
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  removeFakeShell();
});

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

const official = (locale: string, filename: string): TextbookDoc => ({
  id: `official:${locale}:${filename}`,
  groupId: filename,
  groupTitleZh: filename,
  groupTitleJa: filename,
  title: filename,
  langLabelZh: locale,
  langLabelJa: locale,
  format: "pdf",
  lang: locale,
  officialAsset: { examId: "ssw1-lodging", filename },
});

function render(over: Partial<TextbookReaderProps>) {
  const props: TextbookReaderProps = { docs: listExamDocuments("hotel", "zh", true), lang: "en", onClose: vi.fn(), ...over };
  act(() => root.render(<TextbookReaderModal {...props} />));
  return props;
}

const button = (name: string) => Array.from(host.querySelectorAll("button")).find((b) => b.textContent === name)!;
const pressEscape = () => act(() => void document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", cancelable: true, bubbles: true })));

describe("TextbookReaderModal", () => {
  it("moves the reading into the standalone window inside the shell", async () => {
    const shell = installFakeShell();
    render({ examId: "hotel", initialDocId: "hotel-en", initialPage: 4, tone: "green" });
    act(() => button("Fullscreen").click());
    await flush();
    expect(shell.calls).toContainEqual({
      name: "open_textbook_window",
      args: { query: "standalone=textbook&examId=hotel&docId=hotel-en&page=4&lang=en&tone=green", title: null },
    });
    expect(host.querySelector('[role="dialog"]')).not.toBeNull();
    expect(button("Fullscreen")).toBeDefined();
  });

  it("toggles in-page fullscreen outside the shell and leaves it on Escape only", async () => {
    const props = render({ examId: "hotel" });
    pressEscape();
    expect(props.onClose).not.toHaveBeenCalled();
    act(() => button("Fullscreen").click());
    expect(button("Two-page spread")).toBeDefined();
    act(() => button("Two-page spread").click());
    expect(viewer.last?.layoutMode).toBe("double");
    pressEscape();
    expect(button("Fullscreen")).toBeDefined();
    expect(viewer.last?.layoutMode).toBe("single");
    expect(props.onClose).not.toHaveBeenCalled();
  });

  it("closes the standalone window on Escape outside fullscreen, after an open picker", () => {
    const props = render({ standalone: true });
    act(() => button("Exit fullscreen").click());
    act(() => host.querySelector<HTMLButtonElement>(".zv-picker-button")!.click());
    expect(host.querySelector('[role="listbox"]')).not.toBeNull();
    pressEscape();
    expect(host.querySelector('[role="listbox"]')).toBeNull();
    expect(props.onClose).not.toHaveBeenCalled();
    pressEscape();
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("retries an official PDF that failed and shows it through the scheme", async () => {
    const shell = installFakeShell({ ensure_official_pdf: () => { throw "offline"; } });
    render({ docs: [official("zh", "a.pdf")] });
    await flush();
    expect(host.textContent).toContain("The textbook could not be opened.");
    shell.handle("ensure_official_pdf", () => "/zv-assets/official-pdfs/a.pdf");
    act(() => button("Retry").click());
    await flush();
    expect(shell.calls.filter((c) => c.name === "ensure_official_pdf")).toHaveLength(2);
    expect(host.querySelector("[data-testid=viewer]")?.getAttribute("data-url")).toBe("zorvik-bank://localhost/zv-assets/official-pdfs/a.pdf");
  });

  it("drops an official PDF that arrives after the document changed", async () => {
    let answer: (path: string) => void = () => undefined;
    const shell = installFakeShell({ ensure_official_pdf: () => new Promise<string>((ok) => (answer = ok)) });
    render({ docs: [official("zh", "a.pdf"), ...listExamDocuments("hotel", "zh", true)] });
    await flush();
    expect(shell.calls.map((c) => c.name)).toContain("ensure_official_pdf");
    act(() => host.querySelector<HTMLButtonElement>(".zv-picker-button")!.click());
    act(() => Array.from(host.querySelectorAll<HTMLButtonElement>('[role="option"]')).find((o) => o.textContent?.includes("宿泊業 日英専門用語集"))!.click());
    answer("/zv-assets/official-pdfs/a.pdf");
    await flush();
    expect(host.querySelector("[data-testid=viewer]")?.getAttribute("data-url")).toBe("zorvik-bank://localhost/zv-banks/hotel/textbooks/hotel-glossary.pdf");
  });

  it("follows the standalone window's record for its own exam only", () => {
    render({ examId: "hotel" });
    const send = (value: unknown) =>
      act(() => void window.dispatchEvent(new StorageEvent("storage", { key: "zorvik_standalone_textbook_sync_v1", newValue: JSON.stringify(value) })));
    send({ examId: "crop", docId: "hotel-en", page: 9, ts: 1 });
    expect(host.querySelector('[data-testid="textbook-reader"]')?.getAttribute("data-doc-id")).toBe("hotel-ja");
    send({ examId: "hotel", docId: "hotel-en", page: 5, ts: 2 });
    expect(host.querySelector('[data-testid="textbook-reader"]')?.getAttribute("data-doc-id")).toBe("hotel-en");
    expect(viewer.last?.jumpRequest.page).toBe(5);
    send({ examId: "hotel", docId: "missing", page: 7, ts: 3 });
    expect(viewer.last?.jumpRequest.page).toBe(7);
  });

  it("takes the focus while open and gives it back", () => {
    const before = document.createElement("button");
    document.body.append(before);
    before.focus();
    render({});
    expect(document.activeElement).toBe(host.querySelector('[role="dialog"]'));
    act(() => root.render(<></>));
    expect(document.activeElement).toBe(before);
    before.remove();
  });

  it("shows its notice without documents", () => {
    render({ docs: [] });
    expect(host.textContent).toContain("No textbooks configured for this exam yet.");
  });
});

describe("CustomAudioPlayer", () => {
  const track = "zorvik-bank://localhost/zv-banks/jft-basic/irodori-audio/X/01-01.wav";
  function blobShell(): string[] {
    installFakeShell();
    const fetched: string[] = [];
    vi.spyOn(globalThis, "fetch").mockImplementation(async (input) => {
      fetched.push(String(input));
      return new Response(new Blob([new Uint8Array(8)], { type: "audio/wav" }));
    });
    vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:zorvik/track");
    vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
    return fetched;
  }

  it("fetches a scheme address inside the shell only once it is played, and plays it from a blob", async () => {
    const fetched = blobShell();
    act(() => root.render(<CustomAudioPlayer src={track} lang="en" />));
    await flush();
    expect(fetched).toEqual([]);
    expect(host.querySelector("audio")?.hasAttribute("src")).toBe(false);
    expect(host.querySelector("[data-testid=player-time]")?.textContent).toBe("00:00 / --:--");
    act(() => host.querySelector<HTMLButtonElement>("button[aria-label=Play]")!.click());
    await flush();
    expect(fetched).toEqual([track]);
    expect(host.querySelector("audio")?.getAttribute("src")).toBe("blob:zorvik/track");
  });

  it("sets a position asked for before the metadata once the metadata is there", async () => {
    const fetched = blobShell();
    act(() => root.render(<CustomAudioPlayer src={track} lang="en" seekCommand={{ timeSec: 12.5, seq: 1, autoPlay: false }} />));
    await flush();
    expect(fetched).toEqual([track]);
    const audio = host.querySelector("audio")!;
    const positions: number[] = [];
    Object.defineProperty(audio, "currentTime", { configurable: true, get: () => positions.at(-1) ?? 0, set: (v: number) => positions.push(v) });
    expect(host.querySelector("[data-testid=player-time]")?.textContent).toBe("00:12 / --:--");
    act(() => {
      audio.dispatchEvent(new Event("loadedmetadata"));
    });
    expect(positions).toEqual([12.5]);
  });
});
