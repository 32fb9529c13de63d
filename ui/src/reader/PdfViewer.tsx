// The scrolling PDF column of the textbook reader: one page per row, or
// two-page spreads that snap to the view. Only rows near the one in view hold
// drawn canvases; every other row is a blank box of the exact size, so the
// scroll height is right without drawing the whole document. The reader
// mounts a new viewer for every new address.
import { PackFileFailure, packCategoryOfUrl } from "../updates/PackFileFailure";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { appText } from "../locale/uiText";
import { rowTracks, type AudioTrack, type PageAudio } from "./audioBook";
import {
  buildRows,
  DEFAULT_PAGE_SIZE,
  easeInOutQuad,
  isRowDrawn,
  rowAtScroll,
  rowOfPage,
  scrollAnimationMs,
  viewerGeometry,
  wheelTargetRow,
  type LayoutMode,
  type PageSize,
} from "./pdfLayout";
import { openPdf, type PDFDocumentProxy } from "./pdfDocument";
import { PdfPageView, type BadgeInputs } from "./PdfPageView";
import type { JumpRequest } from "./readerNav";

export interface PdfViewerProps extends BadgeInputs {
  url: string;
  jumpRequest: JumpRequest;
  layoutMode?: LayoutMode;
  doubleEvenLeft?: boolean;
  fullscreen?: boolean;
  onNumPages?: (count: number) => void;
  onCurrentPageChange?: (left: number, right: number | undefined) => void;
  onSelectAudioTrack?: (track: AudioTrack) => void;
  onPageTracksChange?: (tracks: AudioTrack[]) => void;
}

type LoadState = { status: "loading" } | { status: "failed" } | { status: "ready"; doc: PDFDocumentProxy; pages: number; size: PageSize };

interface Applied {
  seq: number;
  url: string;
  layout: LayoutMode;
  evenLeft: boolean;
}

export function PdfViewer(props: PdfViewerProps) {
  const { url, jumpRequest, layoutMode = "single", doubleEvenLeft = false, fullscreen = false, audioBook } = props;
  const [load, setLoad] = useState<LoadState>({ status: "loading" });
  const [area, setArea] = useState({ width: 0, height: 0 });
  const [currentRow, setCurrentRow] = useState(0);
  const [cacheVersion, setCacheVersion] = useState(0);
  const scrollRef = useRef<HTMLDivElement>(null);
  const cacheRef = useRef(new Map<number, PageAudio>());
  const appliedRef = useRef<Applied | undefined>(undefined);
  const currentRowRef = useRef(0);
  const animationRef = useRef<number | undefined>(undefined);
  const ignoreUntilRef = useRef(0);
  const frameRef = useRef<number | undefined>(undefined);
  const lastWheelRef = useRef<number | undefined>(undefined);
  const callbacks = useRef(props);
  callbacks.current = props;

  // Opening the document; a late answer for an earlier address is dropped.
  useEffect(() => {
    let live = true;
    setLoad({ status: "loading" });
    cacheRef.current = new Map();
    setCacheVersion((v) => v + 1);
    callbacks.current.onPageTracksChange?.([]);
    const task = openPdf(url);
    task.promise
      .then(async (doc) => {
        const first = await doc.getPage(1);
        const viewport = first.getViewport({ scale: 1 });
        if (!live) return;
        setLoad({ status: "ready", doc, pages: doc.numPages, size: { width: viewport.width, height: viewport.height } });
        callbacks.current.onNumPages?.(doc.numPages);
      })
      .catch(() => {
        if (live) setLoad({ status: "failed" });
      });
    return () => {
      live = false;
      task.destroy();
    };
  }, [url]);

  // The hotspot cache belongs to one address and one audio book.
  useEffect(() => {
    cacheRef.current = new Map();
    setCacheVersion((v) => v + 1);
  }, [audioBook]);

  useLayoutEffect(() => {
    const el = scrollRef.current;
    if (!el) return;
    const measure = () => setArea({ width: el.clientWidth, height: el.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [load.status]);

  const pageCount = load.status === "ready" ? load.pages : 0;
  const pageSize = load.status === "ready" ? load.size : DEFAULT_PAGE_SIZE;
  const rows = useMemo(() => buildRows(pageCount, layoutMode, doubleEvenLeft), [pageCount, layoutMode, doubleEvenLeft]);
  const geometry = useMemo(() => viewerGeometry(layoutMode, area, pageSize, fullscreen), [layoutMode, area, pageSize, fullscreen]);
  const { rowStep } = geometry;

  const reportRow = useCallback(
    (row: number) => {
      currentRowRef.current = row;
      setCurrentRow(row);
      const pages = rows[row];
      if (pages) callbacks.current.onCurrentPageChange?.(pages[0]!, pages[1]);
    },
    [rows],
  );

  const stopAnimation = useCallback(() => {
    if (animationRef.current !== undefined) cancelAnimationFrame(animationRef.current);
    animationRef.current = undefined;
    scrollRef.current?.classList.remove("is-animating");
  }, []);

  const scrollToRow = useCallback(
    (row: number, smooth: boolean) => {
      const el = scrollRef.current;
      if (!el) return;
      stopAnimation();
      const target = row * rowStep;
      const start = el.scrollTop;
      const distance = target - start;
      if (!smooth || Math.abs(distance) < 1) {
        el.scrollTop = target;
        ignoreUntilRef.current = performance.now() + 260;
        return;
      }
      const duration = scrollAnimationMs(distance, rowStep);
      const began = performance.now();
      el.classList.add("is-animating");
      const step = (now: number) => {
        const t = Math.min(1, (now - began) / duration);
        el.scrollTop = start + distance * easeInOutQuad(t);
        if (t < 1) {
          animationRef.current = requestAnimationFrame(step);
          return;
        }
        el.scrollTop = target;
        animationRef.current = undefined;
        el.classList.remove("is-animating");
        ignoreUntilRef.current = performance.now() + 80;
      };
      animationRef.current = requestAnimationFrame(step);
    },
    [rowStep, stopAnimation],
  );

  // Applying jump requests; a resize keeps the current row in view.
  useLayoutEffect(() => {
    if (rows.length === 0 || rowStep <= 0 || area.height <= 0) return;
    const last = appliedRef.current;
    const fresh =
      !last || last.seq !== jumpRequest.seq || last.url !== url || last.layout !== layoutMode || last.evenLeft !== doubleEvenLeft;
    const sameArrangement = !!last && last.url === url && last.layout === layoutMode && last.evenLeft === doubleEvenLeft;
    const target = fresh ? rowOfPage(rows, jumpRequest.page) : Math.min(currentRowRef.current, rows.length - 1);
    appliedRef.current = { seq: jumpRequest.seq, url, layout: layoutMode, evenLeft: doubleEvenLeft };
    reportRow(target);
    scrollToRow(target, fresh && sameArrangement && jumpRequest.behavior === "smooth");
  }, [jumpRequest, rows, rowStep, url, layoutMode, doubleEvenLeft, area.height, reportRow, scrollToRow]);

  useEffect(() => () => stopAnimation(), [stopAnimation]);

  const onScroll = () => {
    if (frameRef.current !== undefined) return;
    frameRef.current = requestAnimationFrame(() => {
      frameRef.current = undefined;
      const el = scrollRef.current;
      if (!el || animationRef.current !== undefined || performance.now() < ignoreUntilRef.current) return;
      const row = rowAtScroll(layoutMode, el.scrollTop, el.clientHeight, rowStep, rows.length);
      if (row !== currentRowRef.current) reportRow(row);
    });
  };

  // Two-page layout takes the wheel itself: one spread per turn.
  useEffect(() => {
    const el = scrollRef.current;
    if (!el) return;
    const onWheel = (event: WheelEvent) => {
      if (layoutMode !== "double") {
        if (animationRef.current !== undefined) {
          stopAnimation();
          ignoreUntilRef.current = 0;
        }
        return;
      }
      event.preventDefault();
      const now = performance.now();
      const target = wheelTargetRow(event.deltaY, now, lastWheelRef.current, currentRowRef.current, rows.length);
      if (target === undefined) return;
      lastWheelRef.current = now;
      reportRow(target);
      scrollToRow(target, true);
    };
    el.addEventListener("wheel", onWheel, { passive: false });
    return () => el.removeEventListener("wheel", onWheel);
  }, [layoutMode, rows.length, reportRow, scrollToRow, stopAnimation, load.status]);

  const interrupt = () => {
    if (animationRef.current === undefined) return;
    stopAnimation();
    ignoreUntilRef.current = 0;
  };

  const onAudioResolved = useCallback((page: number, audio: PageAudio) => {
    cacheRef.current.set(page, audio);
    setCacheVersion((v) => v + 1);
  }, []);
  const onSelectAudioTrack = useCallback((track: AudioTrack) => callbacks.current.onSelectAudioTrack?.(track), []);

  // The tracks of the row in view go to the reader's audio bar.
  useEffect(() => {
    const pages = rows[currentRow] ?? [];
    callbacks.current.onPageTracksChange?.(audioBook ? rowTracks(pages, cacheRef.current) : []);
  }, [currentRow, rows, cacheVersion, audioBook]);

  const texts = appText(props.uiLang);
  if (load.status === "failed") {
    const failed = <div className="zv-pdf-failed" role="alert">{texts.pdfLoadFailed}</div>;
    // A PDF of an exam pack that does not load may be a damaged pack: checked, and the repair offered.
    const packCategory = packCategoryOfUrl(url);
    return packCategory ? <PackFileFailure categoryId={packCategory} language={props.uiLang} live={false} fallback={failed} /> : failed;
  }
  const { box } = geometry;
  return (
    <div className={`zv-pdf-viewer zv-pdf-${layoutMode}`}>
      {load.status === "loading" ? <div className="zv-pdf-loading">{texts.loadingTextbook}</div> : null}
      <div
        ref={scrollRef}
        className="zv-pdf-scroll"
        data-testid="pdf-scroll"
        onScroll={onScroll}
        onTouchStart={interrupt}
        onPointerDown={(e) => {
          if (e.target === e.currentTarget) interrupt();
        }}
      >
        {load.status === "ready" && area.width > 0
          ? rows.map((pages, index) => (
              <div key={pages.join("-")} className="zv-pdf-row" style={{ height: rowStep }}>
                {pages.map((page) =>
                  isRowDrawn(index, currentRow) ? (
                    <PdfPageView
                      key={page}
                      doc={load.doc}
                      pageNumber={page}
                      box={box}
                      ja={props.ja}
                      uiLang={props.uiLang}
                      tone={props.tone}
                      audioBook={audioBook}
                      activeTrackCode={props.activeTrackCode}
                      audioPlaying={props.audioPlaying}
                      cachedAudio={cacheRef.current.get(page)}
                      onAudioResolved={onAudioResolved}
                      onSelectAudioTrack={onSelectAudioTrack}
                    />
                  ) : (
                    <div key={page} className="zv-pdf-blank" style={{ width: box.width, height: box.height }} />
                  ),
                )}
                {layoutMode === "double" && pages.length === 1 ? (
                  <div className="zv-pdf-empty-half" style={{ width: box.width, height: box.height }} />
                ) : null}
              </div>
            ))
          : null}
      </div>
    </div>
  );
}
