// The PDF renderer behind one seam: its worker, character maps, standard fonts
// and decoders come from /pdfjs/ of the page's own origin, and fonts are never
// compiled into script (isEvalSupported off), so a crafted PDF cannot run code.
import { getDocument, GlobalWorkerOptions, type PDFDocumentLoadingTask } from "pdfjs-dist";

export type { PDFDocumentProxy, PDFPageProxy, RenderTask } from "pdfjs-dist";

let workerSet = false;

export function openPdf(url: string): PDFDocumentLoadingTask {
  if (!workerSet) {
    GlobalWorkerOptions.workerSrc = "/pdfjs/pdf.worker.min.mjs";
    workerSet = true;
  }
  return getDocument({
    url,
    cMapUrl: "/pdfjs/cmaps/",
    cMapPacked: true,
    standardFontDataUrl: "/pdfjs/standard_fonts/",
    wasmUrl: "/pdfjs/wasm/",
    isEvalSupported: false,
  });
}

/** A cancelled draw or a destroyed task rejects with one of these; they are
 *  not failures the user should see. */
export function isCancellation(err: unknown): boolean {
  const name = err && typeof err === "object" && "name" in err ? String((err as { name: unknown }).name) : "";
  return name === "RenderingCancelledException" || name === "AbortException";
}
