// The textbook reader: the documents of one exam one at a time, a PDF through
// the viewer with an audio bar for the tracks of the page in view, or a
// companion book through the glossary browser. As a dialog over the stage it
// can move into the standalone window; in that window it fills the window.
// Every asynchronous answer (official PDF, manifest, window state) is checked
// on arrival against the document and reader that asked for it.
import { useCallback, useEffect, useRef, useState, type CSSProperties, type FormEvent } from "react";
import { createPortal } from "react-dom";
import {
  ensureOfficialPdf,
  failureText,
  getWindowFullscreen,
  isDesktopShell,
  openTextbookWindow,
  setWindowFullscreen,
  toSchemeUrl,
} from "../bridge/backendBridge";
import { usePlayableUrl } from "../bridge/usePlayableUrl";
import type { TextbookDoc } from "../documents/textbookCatalog";
import { readSyncValue, STANDALONE_SYNC_KEY } from "../documents/standaloneQuery";
import { appText, uiText } from "../locale/uiText";
import { isUiLanguage, type UiLanguage } from "../locale/uiLanguages";
import { LocaleSelect } from "../shell/LocaleSelect";
import { useStage } from "../shell/FixedStage";
import { resolveAudioBook, type AudioBook, type AudioOverlay, type AudioTrack } from "./audioBook";
import { CustomAudioPlayer } from "./CustomAudioPlayer";
import { GlossaryBrowser } from "./GlossaryBrowser";
import { companionAudioPath } from "./glossary";
import { loadAudioManifest } from "./manifestCache";
import type { LayoutMode } from "./pdfLayout";
import { PdfViewer } from "./PdfViewer";
import { chooseTrack, IDLE_TRACKS, pageTracksArrived, type TrackPlayState } from "./playerModel";
import {
  canGoNext,
  canGoPrev,
  documentChanged,
  goNext,
  goPrev,
  initialNav,
  jumpTo,
  pageCountKnown,
  pagesShown,
  repeatJump,
  switchLayout,
  type NavState,
} from "./readerNav";
import { groupEntryDoc, groupOptions, variantOptions } from "./readerPickers";
import { TextbookDocPicker } from "./TextbookDocPicker";
import "./reader.css";

export interface TextbookReaderProps {
  examId?: string;
  standalone?: boolean;
  onSyncState?: (docId: string, page: number) => void;
  docs: readonly TextbookDoc[];
  /** The list may still grow (the locale catalogue or the companion books
   *  have not answered yet): a requested document missing from it is waited
   *  for instead of replaced. */
  docsPending?: boolean;
  initialDocId?: string;
  initialPage?: number;
  lang: string;
  tone?: "blue" | "green";
  onLocaleChange?: (language: UiLanguage) => void;
  onClose: () => void;
}

type OfficialState = { status: "idle" } | { status: "loading" } | { status: "ready"; url: string } | { status: "failed"; error: string };

export function TextbookReaderModal(props: TextbookReaderProps) {
  const { docs, examId, standalone = false, tone = "blue", onClose } = props;
  const lang: UiLanguage = isUiLanguage(props.lang) ? props.lang : "zh";
  const app = appText(lang);
  const ui = uiText(lang);
  const inShell = isDesktopShell();
  const { overlayRoot, scale } = useStage();

  // The document asked for (at start, by a picker or by the other window)
  // stays asked for while it is missing from the list: a late catalogue
  // brings it, and until then nothing else is taken for it.
  const [docId, setDocId] = useState(() => props.initialDocId ?? docs[0]?.id);
  const requested = docs.find((d) => d.id === docId);
  const waiting = !requested && docId !== undefined && (props.docsPending ?? false);
  const doc = requested ?? (waiting ? undefined : docs[0]);
  const fallback = !!doc && doc !== requested;
  const arrivedRef = useRef(!!requested);
  const startPageRef = useRef(initialNav(props.initialPage ?? 1).page);
  const [nav, setNav] = useState<NavState>(() => initialNav(props.initialPage ?? 1));
  const [fullscreen, setFullscreen] = useState(standalone);
  const [tracks, setTracks] = useState<AudioTrack[]>([]);
  const [play, setPlay] = useState<TrackPlayState>(IDLE_TRACKS);
  const [audioBook, setAudioBook] = useState<AudioBook | undefined>(undefined);
  const [official, setOfficial] = useState<OfficialState>({ status: "idle" });
  const [officialTry, setOfficialTry] = useState(0);
  const [companion, setCompanion] = useState<{ path: string; count: number } | undefined>(undefined);
  const fieldFocused = useRef(false);
  const panelRef = useRef<HTMLDivElement>(null);

  // The dialog takes the focus while it is open and gives it back after.
  useEffect(() => {
    if (standalone) return;
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    panelRef.current?.focus();
    return () => {
      if (previous && previous.isConnected) previous.focus();
    };
  }, [standalone]);
  const navRef = useRef(nav);
  navRef.current = nav;

  const isPdf = doc?.format === "pdf";

  const openDoc = useCallback(
    (id: string, page = 1) => {
      const next = docs.find((d) => d.id === id);
      if (!next) return;
      arrivedRef.current = true;
      setDocId(id);
      setNav((s) => documentChanged(s, page, next.format === "pdf"));
      setTracks([]);
      setPlay(IDLE_TRACKS);
      setCompanion(undefined);
    },
    [docs],
  );

  // The effects below follow what a document is, not the object that holds
  // it: the list is rebuilt with new objects (a language switch, a late
  // catalogue), and an unchanged document must not be fetched again.
  const assetExam = doc?.officialAsset?.examId;
  const assetFile = doc?.officialAsset?.filename;
  const assetLang = doc?.lang;
  const overlay = doc?.audioOverlay;
  const manifestUrl = overlay?.manifestUrl;
  const overlayBase = overlay?.baseUrl;
  const overlayBook = overlay?.bookKey;
  const overlayTone = overlay?.tone;

  // Official PDFs are fetched on demand; a late answer for another document is dropped.
  useEffect(() => {
    if (assetExam === undefined || assetFile === undefined || assetLang === undefined) {
      setOfficial({ status: "idle" });
      return;
    }
    let live = true;
    setOfficial({ status: "loading" });
    ensureOfficialPdf(assetExam, assetLang, assetFile).then(
      (url) => live && setOfficial({ status: "ready", url }),
      (err: unknown) => live && setOfficial({ status: "failed", error: failureText(err) }),
    );
    return () => {
      live = false;
    };
  }, [assetExam, assetFile, assetLang, officialTry]);

  // The audio book of a document with an overlay.
  useEffect(() => {
    setAudioBook(undefined);
    if (manifestUrl === undefined || overlayBase === undefined) return;
    const source: AudioOverlay = { manifestUrl, baseUrl: overlayBase, ...(overlayBook !== undefined ? { bookKey: overlayBook } : {}), ...(overlayTone ? { tone: overlayTone } : {}) };
    let live = true;
    loadAudioManifest(manifestUrl).then(
      (manifest) => live && setAudioBook(resolveAudioBook(manifest, source)),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [manifestUrl, overlayBase, overlayBook, overlayTone]);

  // The standalone window reports what it shows to the main window.
  const syncRef = useRef(props.onSyncState);
  syncRef.current = props.onSyncState;
  // A stand-in for a document that is missing is never reported: the main
  // window would follow it away from the one the learner asked for.
  const shownId = fallback ? undefined : doc?.id;
  useEffect(() => {
    if (standalone && shownId) syncRef.current?.(shownId, nav.page);
  }, [standalone, shownId, nav.page]);

  // When the document asked for at start arrives late, open it at the page
  // asked for, not at the page the stand-in ended on.
  useEffect(() => {
    if (!requested || arrivedRef.current) return;
    arrivedRef.current = true;
    setNav((s) => documentChanged(s, startPageRef.current, requested.format === "pdf"));
  }, [requested]);

  // A dialog of the main window follows the standalone window of its exam.
  useEffect(() => {
    if (standalone || !examId) return;
    const onStorage = (event: StorageEvent) => {
      if (event.key !== STANDALONE_SYNC_KEY) return;
      const sync = readSyncValue(event.newValue, examId);
      if (!sync) return;
      const target = docs.find((d) => d.id === sync.docId);
      if (target && target.id !== docId) openDoc(target.id, sync.page ?? 1);
      else if (sync.page !== undefined) setNav((s) => jumpTo(s, sync.page));
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [standalone, examId, docs, docId, openDoc]);

  // In the standalone window the fullscreen flag follows the window.
  useEffect(() => {
    if (!standalone || !inShell) return;
    let live = true;
    const read = () => {
      getWindowFullscreen().then(
        (on) => live && setFullscreen(on),
        () => live && setFullscreen(false),
      );
    };
    read();
    window.addEventListener("resize", read);
    return () => {
      live = false;
      window.removeEventListener("resize", read);
    };
  }, [standalone, inShell]);

  const leaveInPageFullscreen = useCallback(() => {
    setFullscreen(false);
    setNav((s) => repeatJump(switchLayout(s, "single")));
  }, []);

  const onFullscreen = async () => {
    if (standalone && inShell) {
      const answer = await setWindowFullscreen(!fullscreen).catch(() => undefined);
      setFullscreen(answer ?? !fullscreen);
      setNav((s) => repeatJump(s));
      return;
    }
    if (!standalone && inShell && examId) {
      await openTextbookWindow({ examId, docId: doc?.id, page: navRef.current.page, lang, tone });
      return;
    }
    if (fullscreen) leaveInPageFullscreen();
    else {
      setFullscreen(true);
      setNav((s) => repeatJump(s));
    }
  };

  // Escape: the standalone window leaves window fullscreen or closes; the
  // dialog only leaves in-page fullscreen.
  const escapeRef = useRef<() => void>(() => undefined);
  escapeRef.current = () => {
    if (standalone) {
      if (inShell && fullscreen) {
        void setWindowFullscreen(false).then((answer) => setFullscreen(answer ?? false));
      } else onClose();
    } else if (fullscreen) leaveInPageFullscreen();
  };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      escapeRef.current();
    };
    // On the document, so an open picker (listening on the window, which the
    // capture phase reaches first) can take Escape for itself.
    document.addEventListener("keydown", onKey, true);
    return () => document.removeEventListener("keydown", onKey, true);
  }, []);

  const onPageTracks = useCallback((list: AudioTrack[]) => {
    setTracks(list);
    setPlay((s) => pageTracksArrived(s, list));
  }, []);
  const onSelectTrack = useCallback((track: AudioTrack) => setPlay((s) => chooseTrack(s, track)), []);
  const onCurrentPage = useCallback((left: number, right: number | undefined) => {
    setNav((s) => pagesShown(s, left, right, fieldFocused.current));
  }, []);
  const onNumPages = useCallback((count: number) => setNav((s) => pageCountKnown(s, count)), []);
  const onPlayingChange = useCallback((playing: boolean) => setPlay((s) => (s.playing === playing ? s : { ...s, playing })), []);

  const submitPage = (event: FormEvent) => {
    event.preventDefault();
    setNav((s) => jumpTo(s, s.pageText));
  };

  const pdfUrl = !doc || !isPdf ? undefined : doc.officialAsset ? (official.status === "ready" ? official.url : undefined) : doc.url ? toSchemeUrl(doc.url) : undefined;
  const showLayoutSwitch = fullscreen || standalone;
  const trackLabel = (t: AudioTrack) => `${t.code} · ${lang === "ja" || lang === "zh-TW" ? t.labelJa || t.labelZh : t.labelZh || t.labelJa}`;
  const showAudioBar = isPdf && !!doc?.audioOverlay && (tracks.length > 0 || play.active !== undefined);

  const header = (
    <header className={`zv-reader-head zv-reader-head-${tone}`}>
      <h2 className="zv-reader-title">{ui.textbooks}</h2>
      <div className="zv-reader-head-tools">
        {props.onLocaleChange ? <LocaleSelect value={lang} onChange={props.onLocaleChange} variant="dark" /> : null}
        {isPdf ? (
          <button type="button" className="zv-reader-head-btn" onClick={() => void onFullscreen()}>
            {fullscreen ? app.exitFullscreen : app.fullscreen}
          </button>
        ) : null}
        <button type="button" className="zv-reader-head-btn" onClick={onClose}>
          {ui.close}
        </button>
      </div>
    </header>
  );

  const toolbar = doc ? (
    <div className="zv-reader-tools">
      <TextbookDocPicker value={doc.groupId} options={groupOptions(docs, lang)} minWidth={260} tone={tone} ariaLabel={ui.textbooks} onChange={(group) => {
        const target = groupEntryDoc(docs, group, lang);
        if (target) openDoc(target.id, 1);
      }} />
      {isPdf ? (
        <TextbookDocPicker value={doc.id} options={variantOptions(docs, doc, lang)} minWidth={120} tone={tone} ariaLabel={ui.language} onChange={(id) => openDoc(id, 1)} />
      ) : null}
      <span className="zv-reader-tools-gap" />
      {isPdf && showLayoutSwitch ? (
        <div className="zv-reader-layout" role="group" aria-label={app.readingLayoutAria}>
          {(["single", "double"] as LayoutMode[]).map((mode) => (
            <button key={mode} type="button" aria-pressed={nav.layout === mode} className={nav.layout === mode ? "is-current" : ""} onClick={() => setNav((s) => switchLayout(s, mode))}>
              {mode === "single" ? app.singlePage : app.doublePage}
            </button>
          ))}
        </div>
      ) : null}
      {isPdf ? (
        <form className="zv-reader-pager" onSubmit={submitPage}>
          <button type="button" disabled={!canGoPrev(nav)} onClick={() => setNav(goPrev)}>
            {app.prevPage}
          </button>
          <label className="zv-reader-page-label">
            <span>{app.pageLabel}</span>
            <input
              type="text"
              inputMode="numeric"
              aria-label={app.pageInputAria}
              value={nav.pageText}
              onFocus={() => (fieldFocused.current = true)}
              onBlur={() => (fieldFocused.current = false)}
              onChange={(e) => {
                const text = e.target.value;
                setNav((s) => ({ ...s, pageText: text }));
              }}
            />
          </label>
          {nav.layout === "double" && nav.rightPage !== undefined ? <span className="zv-reader-page-extra">– {nav.rightPage}</span> : null}
          {nav.pageCount !== undefined ? <span className="zv-reader-page-extra">/ {nav.pageCount}</span> : null}
          <button type="submit">{app.jumpToPage}</button>
          <button type="button" disabled={!canGoNext(nav)} onClick={() => setNav(goNext)}>
            {app.nextPage}
          </button>
        </form>
      ) : null}
    </div>
  ) : null;

  const loadingNotice = (
    <div className="zv-reader-notice" role="status">
      <span className="zv-reader-spinner" aria-hidden="true" />
      <p>{app.loadingTextbook}</p>
    </div>
  );
  let body;
  if (waiting) body = loadingNotice;
  else if (!doc) body = <p className="zv-reader-empty">{app.noTextbooksConfigured}</p>;
  else if (doc.format === "structured-json" && doc.structuredBook) {
    body = (
      <div className="zv-reader-glossary">
        <GlossaryBrowser
          book={doc.structuredBook}
          locale={lang}
          tone={tone}
          onPlayAudio={(path) => {
            const address = companionAudioPath(path, doc.audioCategory ?? "");
            if (address) setCompanion((c) => ({ path: address, count: (c?.count ?? 0) + 1 }));
          }}
        />
        {companion ? <CompanionAudio path={companion.path} count={companion.count} label={ui.companionAudio} /> : null}
      </div>
    );
  } else if (doc.officialAsset && official.status !== "ready") {
    body =
      official.status === "failed" ? (
        <div className="zv-reader-notice" role="alert">
          <p>{ui.assetLoadFailed}</p>
          <button type="button" className={`zv-btn zv-btn-${tone}`} onClick={() => setOfficialTry((n) => n + 1)}>
            {ui.retry}
          </button>
        </div>
      ) : (
        loadingNotice
      );
  } else if (pdfUrl) {
    body = (
      <PdfViewer
        key={pdfUrl}
        url={pdfUrl}
        jumpRequest={nav.jump}
        layoutMode={nav.layout}
        doubleEvenLeft={nav.doubleEvenLeft}
        fullscreen={fullscreen}
        ja={lang === "ja"}
        uiLang={lang}
        tone={tone}
        audioBook={audioBook}
        activeTrackCode={play.active?.code}
        audioPlaying={play.playing}
        onNumPages={onNumPages}
        onCurrentPageChange={onCurrentPage}
        onSelectAudioTrack={onSelectTrack}
        onPageTracksChange={onPageTracks}
      />
    );
  } else body = <p className="zv-reader-empty">{app.pdfLoadFailed}</p>;

  const audioBar = showAudioBar ? (
    <div className={`zv-reader-audio zv-reader-audio-${tone}`}>
      {tracks.length > 0 ? (
        <div className="zv-reader-chips">
          <span className="zv-reader-chips-title">{app.pageAudioTitle}</span>
          {tracks.map((t) => {
            const active = play.active?.code === t.code;
            return (
              <button key={t.code} type="button" className={`zv-reader-chip${active ? " is-active" : ""}`} onClick={() => onSelectTrack(t)}>
                <span className={active && play.playing ? "zv-icon-pause" : "zv-icon-play"} aria-hidden="true" />
                {trackLabel(t)}
              </button>
            );
          })}
        </div>
      ) : null}
      {play.active ? (
        <div className="zv-reader-player-row">
          <span className="zv-reader-now">{trackLabel(play.active)}</span>
          <CustomAudioPlayer src={play.active.url} lang={lang} seekCommand={play.seek} playToggleSeq={play.toggleSeq} dropdownDirection="up" onPlayingChange={onPlayingChange} />
        </div>
      ) : null}
    </div>
  ) : null;

  const panel = (
    <div
      ref={panelRef}
      tabIndex={-1}
      className={`zv-reader zv-reader-${tone}${standalone ? " is-standalone" : ""}${fullscreen ? " is-fullscreen" : ""}`}
      role={standalone ? undefined : "dialog"}
      aria-modal={standalone ? undefined : true}
      aria-label={ui.textbooks}
      data-testid="textbook-reader"
      data-doc-id={doc?.id ?? ""}
    >
      {header}
      {toolbar}
      <div className="zv-reader-body">{body}</div>
      {audioBar}
    </div>
  );

  if (standalone) return panel;
  const layer = (
    <div
      className={`zv-reader-backdrop${fullscreen ? " is-fullscreen" : ""}`}
      style={overlayRoot && !fullscreen ? ({ "--zv-reader-scale": String(scale) } as CSSProperties) : undefined}
      onMouseDown={(e) => {
        if (e.target !== e.currentTarget) return;
        if (fullscreen) leaveInPageFullscreen();
        else onClose();
      }}
    >
      {panel}
    </div>
  );
  // Over the main window the dialog lies on a layer of the whole window, not
  // of the stage: in-page fullscreen fills the window, and outside it the
  // box is scaled as the stage is. One layer whatever the mode, so that a
  // switch of mode keeps the viewer and the player as they are.
  return overlayRoot ? createPortal(layer, windowLayer()) : layer;
}

let readerLayer: HTMLElement | undefined;

/** The page's one layer over the whole window for reader dialogs. */
function windowLayer(): HTMLElement {
  if (!readerLayer || !readerLayer.isConnected) {
    readerLayer = document.createElement("div");
    readerLayer.className = "zv-reader-layer";
    document.body.appendChild(readerLayer);
  }
  return readerLayer;
}

/** The term audio of a companion book: one element that restarts on every request. */
function CompanionAudio({ path, count, label }: { path: string; count: number; label: string }) {
  const { url } = usePlayableUrl(path);
  const ref = useRef<HTMLAudioElement>(null);
  useEffect(() => {
    const el = ref.current;
    if (!el || !url) return;
    el.currentTime = 0;
    el.play().catch(() => undefined);
  }, [url, count]);
  return (
    <div className="zv-reader-companion-audio">
      <span>{label}</span>
      <audio ref={ref} src={url} controls />
    </div>
  );
}

export default TextbookReaderModal;

