// The PDF renderer behind one seam: its worker, character maps, standard fonts
// and decoders come from /pdfjs/ of the page's own origin, and fonts are never
// compiled into script (isEvalSupported off), so a crafted PDF cannot run code.
import { getDocument, GlobalWorkerOptions, type PDFDocumentLoadingTask, type PDFDocumentProxy } from "pdfjs-dist";

export type { PDFDocumentProxy, PDFPageProxy, RenderTask } from "pdfjs-dist";

let workerSet = false;

const COMMON = {
  cMapUrl: "/pdfjs/cmaps/",
  cMapPacked: true,
  standardFontDataUrl: "/pdfjs/standard_fonts/",
  wasmUrl: "/pdfjs/wasm/",
  isEvalSupported: false,
};

// The renderer reads page text with `for await` over a ReadableStream, which
// WebKitGTK's streams do not offer; without it no page would get its badges.
function letStreamsIterate(): void {
  const proto = ReadableStream.prototype as unknown as Record<symbol, unknown>;
  if (typeof proto[Symbol.asyncIterator] === "function") return;
  proto[Symbol.asyncIterator] = async function* iterate(this: ReadableStream<unknown>) {
    const reader = this.getReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return;
        yield value;
      }
    } finally {
      reader.releaseLock();
    }
  };
}

function pointWorkerHome(): void {
  if (workerSet) return;
  letStreamsIterate();
  GlobalWorkerOptions.workerSrc = "/pdfjs/pdf.worker.min.mjs";
  workerSet = true;
}

export interface PdfLoad {
  promise: Promise<PDFDocumentProxy>;
  destroy(): void;
}

/** Opens a document by address. The renderer reads http(s) addresses in byte
 *  ranges itself; should it fail on the content scheme, the file is fetched
 *  whole with the page's own fetch (which the scheme always serves) and opened
 *  from memory. */
export function openPdf(url: string): PdfLoad {
  pointWorkerHome();
  let task: PDFDocumentLoadingTask = getDocument({ url, ...COMMON });
  let destroyed = false;
  const promise = task.promise.catch(async (err: unknown) => {
    if (destroyed || /^(https?:|\/)/i.test(url)) throw err;
    const response = await fetch(url);
    if (!response.ok) throw err;
    const data = new Uint8Array(await response.arrayBuffer());
    if (destroyed) throw err;
    task = getDocument({ data, ...COMMON });
    return task.promise;
  });
  return {
    promise,
    destroy() {
      destroyed = true;
      void task.destroy();
    },
  };
}

/** A cancelled draw or a destroyed task rejects with one of these; they are
 *  not failures the user should see. */
export function isCancellation(err: unknown): boolean {
  const name = err && typeof err === "object" && "name" in err ? String((err as { name: unknown }).name) : "";
  return name === "RenderingCancelledException" || name === "AbortException";
}
