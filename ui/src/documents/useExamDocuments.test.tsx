import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, expect, it, vi } from "vitest";
import { raiseBankRevision } from "../bank/revision";
import { localeContents } from "../overlays/useLocaleContent";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { useExamDocumentList, useExamDocuments } from "./useExamDocuments";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => removeFakeShell());

it("adds official PDFs and the announced companion books of the locale pack, read once for the locale content too", async () => {
  const shell = installFakeShell({
    get_locale_catalog: () => [
      { examId: "ssw1-lodging", locale: "vi", version: "3", officialPdfs: ["guide.pdf"], hasCompanionTextbook: true },
      { examId: "ssw1-lodging", locale: "en", version: "1", officialPdfs: [], hasCompanionTextbook: true },
    ],
    ensure_locale_pack: () => ({ version: "3", tier: "full", overlayUrl: "/zv-banks/hotel/i18n/vi/overlay.json", companionUrl: "/zv-banks/hotel/i18n/vi/companion-textbooks.json" }),
  });
  const fetched: string[] = [];
  vi.spyOn(globalThis, "fetch").mockImplementation(async (input) => {
    fetched.push(String(input));
    if (String(input).endsWith("overlay.json")) return new Response(JSON.stringify({ schemaVersion: 1, examId: "ssw1-lodging", locale: "vi", questions: {} }));
    return new Response(JSON.stringify({ schemaVersion: 1, books: [{ id: "g", title: { vi: "Thuật ngữ" }, entries: [{ term: "客室" }] }] }));
  });
  let ids: string[] = [];
  function Probe() {
    ids = useExamDocuments("hotel", "vi", true).map((d) => d.id);
    return null;
  }
  const root = createRoot(document.createElement("div"));
  await act(async () => root.render(<Probe />));
  await act(async () => {
    await new Promise((r) => setTimeout(r, 10));
  });
  expect(ids.slice(-2)).toEqual(["official:vi:guide.pdf", "companion:g"]);
  expect(shell.calls.filter((c) => c.name === "ensure_locale_pack").map((c) => c.args)).toEqual([{ categoryId: "hotel", locale: "vi" }]);
  expect(fetched).toEqual(["zorvik-bank://localhost/zv-banks/hotel/i18n/vi/companion-textbooks.json"]);

  const content = await localeContents.loadLocaleContent("hotel", "vi");
  expect(content?.books.map((b) => b.id)).toEqual(["g"]);
  expect(fetched.filter((f) => f.endsWith("companion-textbooks.json"))).toHaveLength(1);
  act(() => root.unmount());
});

it("reads the companion books again when the bank revision moves on, keeping the old ones meanwhile", async () => {
  installFakeShell({
    get_locale_catalog: () => [{ examId: "ssw1-lodging", locale: "vi", version: "3", officialPdfs: [], hasCompanionTextbook: true }],
    ensure_locale_pack: () => ({ version: "3", tier: "full", overlayUrl: "/zv-banks/hotel/i18n/vi/overlay.json", companionUrl: "/zv-banks/hotel/i18n/vi/companion-textbooks.json" }),
  });
  let edition = 1;
  let release = () => undefined as void;
  let gate = Promise.resolve();
  vi.spyOn(globalThis, "fetch").mockImplementation(async () => {
    const title = `Thuật ngữ ${edition}`;
    await gate;
    return new Response(JSON.stringify({ schemaVersion: 1, books: [{ id: "g", title: { vi: title }, entries: [{ term: "客室" }] }] }));
  });
  let seen: { title: string | undefined; settled: boolean } = { title: undefined, settled: false };
  function Probe() {
    const list = useExamDocumentList("hotel", "vi", true);
    seen = { title: list.docs.find((d) => d.id === "companion:g")?.title, settled: list.settled };
    return null;
  }
  raiseBankRevision();
  const root = createRoot(document.createElement("div"));
  await act(async () => root.render(<Probe />));
  await act(async () => {
    await new Promise((r) => setTimeout(r, 10));
  });
  expect(seen).toEqual({ title: "Thuật ngữ 1", settled: true });

  edition = 2;
  gate = new Promise<void>((ok) => (release = ok));
  await act(async () => {
    raiseBankRevision();
  });
  expect(seen).toEqual({ title: "Thuật ngữ 1", settled: false });
  release();
  await act(async () => {
    await new Promise((r) => setTimeout(r, 10));
  });
  expect(seen).toEqual({ title: "Thuật ngữ 2", settled: true });
  act(() => root.unmount());
});
