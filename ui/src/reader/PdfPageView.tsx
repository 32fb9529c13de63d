// One drawn page of the viewer: a canvas at the page box size (device pixel
// ratio capped at 2) and, with an audio book, the round play badges beside
// the track codes printed on the page. A draw in progress is cancelled when
// the page leaves the drawn rows or its inputs change.
import { memo, useEffect, useRef, useState } from "react";
import { appText, formatText } from "../locale/uiText";
import { findTrackHotspots, type AudioBook, type AudioTrack, type PageAudio } from "./audioBook";
import { canvasPixelRatio, type PageSize } from "./pdfLayout";
import { isCancellation, type PDFDocumentProxy, type RenderTask } from "./pdfDocument";

/** What the viewer and each of its pages need to draw the track badges. */
export interface BadgeInputs {
  ja: boolean;
  uiLang: string;
  tone: "blue" | "green";
  audioBook: AudioBook | undefined;
  activeTrackCode: string | undefined;
  audioPlaying: boolean;
}

export interface PdfPageViewProps extends BadgeInputs {
  doc: PDFDocumentProxy;
  pageNumber: number;
  box: PageSize;
  cachedAudio: PageAudio | undefined;
  onAudioResolved: (page: number, audio: PageAudio) => void;
  onSelectAudioTrack: (track: AudioTrack) => void;
}

function PdfPageViewInner(props: PdfPageViewProps) {
  const { doc, pageNumber, box, audioBook, cachedAudio } = props;
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [failed, setFailed] = useState(false);
  const [audio, setAudio] = useState<PageAudio | undefined>(cachedAudio);
  const resolvedRef = useRef(props.onAudioResolved);
  resolvedRef.current = props.onAudioResolved;
  const cachedRef = useRef(cachedAudio);
  cachedRef.current = cachedAudio;

  useEffect(() => {
    let live = true;
    let task: RenderTask | undefined;
    setFailed(false);
    setAudio(cachedRef.current);
    (async () => {
      const page = await doc.getPage(pageNumber);
      if (!live) return;
      const natural = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: box.width / natural.width });
      const canvas = canvasRef.current;
      const context = canvas?.getContext("2d");
      if (!canvas || !context) return;
      const ratio = canvasPixelRatio(window.devicePixelRatio);
      canvas.width = Math.floor(viewport.width * ratio);
      canvas.height = Math.floor(viewport.height * ratio);
      task = page.render({ canvas, canvasContext: context, viewport, transform: ratio !== 1 ? [ratio, 0, 0, ratio, 0, 0] : undefined });
      await task.promise;
      if (!live || !audioBook) return;
      const known = cachedRef.current;
      if (known) {
        setAudio(known);
        return;
      }
      let found: PageAudio;
      try {
        const text = await page.getTextContent();
        // Searched in page units (scale 1): text widths from pdf.js are in
        // page units, and the result is in percent of the page, so the badges
        // sit on their codes whatever size the page is drawn at.
        found = findTrackHotspots(text.items as never[], natural, audioBook);
      } catch {
        // Without its text a page simply has no badges.
        return;
      }
      if (!live) return;
      setAudio(found);
      resolvedRef.current(pageNumber, found);
    })().catch((err: unknown) => {
      if (live && !isCancellation(err)) setFailed(true);
    });
    return () => {
      live = false;
      task?.cancel();
    };
  }, [doc, pageNumber, box.width, box.height, audioBook]);

  const texts = appText(props.uiLang);
  const tone = audioBook?.tone ?? props.tone;
  return (
    <div className="zv-pdf-page" style={{ width: box.width, height: box.height }} data-page={pageNumber}>
      <canvas ref={canvasRef} style={{ width: box.width, height: box.height }} aria-hidden="true" />
      {failed ? <div className="zv-pdf-page-failed">{texts.pdfRenderFailed}</div> : null}
      {audioBook && audio
        ? audio.hotspots.map((h, i) => {
            const active = h.track.code === props.activeTrackCode;
            const label = formatText(texts.playTrackLabel, { code: h.track.code, label: props.ja ? h.track.labelJa : h.track.labelZh });
            return (
              <button
                key={`${h.track.code}-${i}`}
                type="button"
                className={`zv-track-badge zv-track-badge-${tone}${active ? " is-active" : ""}`}
                style={{ left: `${h.leftPct}%`, top: `${h.topPct}%`, width: `${h.widthPct}%`, height: `${h.heightPct}%` }}
                title={label}
                aria-label={label}
                onClick={() => props.onSelectAudioTrack(h.track)}
              >
                <span className={active && props.audioPlaying ? "zv-icon-pause" : "zv-icon-play"} aria-hidden="true" />
              </button>
            );
          })
        : null}
    </div>
  );
}

export const PdfPageView = memo(PdfPageViewInner);
