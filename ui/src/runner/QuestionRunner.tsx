// The answer screen: one question of one section at a time, for practice
// (checked on submit or on moving on), the live mock exam (official English
// chrome, a clock, sections that lock) and the review of a finished exam.
// The screen logic lives in runnerModel; this draws it and reports progress.
import { useEffect, useMemo, useReducer, useRef, useState, type ReactNode } from "react";
import type { Paper, Question, TextbookRef } from "../bank/types";
import { paceTexts, useExamClock, usePracticePace } from "../clock";
import {
  AudioPlayButton,
  isAudioExhausted,
  playButtonState,
  playLimit,
  playsUsed,
  questionTranscript,
  useClipDuration,
  useListeningPlayback,
  type ListeningPlayback,
} from "../listening";
import { OFFICIAL_EXAM_LANGUAGES } from "../catalog";
import {
  answerInputHelp,
  answerState,
  checkAnswer,
  correctAnswerText,
  countAnswerStates,
  isAnswered,
  optionLetter,
  type AnswerState,
} from "../checking/answerCheck";
import { appText, formatText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { PracticeSpeed } from "../progress/types";
import { ExamTextbookReader } from "../documents/ExamTextbookReader";
import { useExamDocuments } from "../documents/useExamDocuments";
import { RubyText } from "../readings/RubyText";
import { ExplanationPanel } from "../results";
import { officialExamLanguages } from "../session/activeExam";
import type { SessionProgress } from "../session/types";
import { BrandLogo } from "../shell/BrandLogo";
import { CandidateStrip } from "../shell/CandidateStrip";
import { HeaderBar } from "../shell/HeaderBar";
import { LocaleSelect } from "../shell/LocaleSelect";
import { ModalDialog } from "../shell/ModalDialog";
import { DialogActionButton } from "../shell/buttons";
import { readChromeMode, writeChromeMode, type ChromeMode } from "./chromeMode";
import { ImageCache, nearbyImageUrls } from "./imagePreload";
import {
  canGoBack,
  currentQuestion,
  isListHidden,
  isLocked,
  isNoReturn,
  nextKind,
  railSections,
  reduceRunner,
  sectionNumber,
  sectionTitle,
  startRunner,
  type RunnerAction,
  type RunnerContext,
  type RunnerInput,
  type RunnerState,
} from "./runnerModel";
import { EXAM_CHROME, bilingualHints, chromeModeText, digitsOnlyHint, runnerText } from "./runnerText";
import "./runner.css";

export interface ExamReviewInfo {
  usedSec: number;
  timedOut: boolean;
  at: number;
  onSeenQuestion?: (questionId: string) => void;
  onBackToList: () => void;
  onClearExam?: () => void;
}

export interface QuestionRunnerProps {
  paper: Paper;
  mode: "practice" | "exam";
  lang: string;
  uiLang: UiLanguage;
  onLocaleChange?: (language: UiLanguage) => void;
  examReview?: ExamReviewInfo;
  audioVolume?: number;
  favorites?: readonly string[];
  candidateName?: string;
  breadcrumb?: ReactNode;
  initialProgress: SessionProgress;
  initialSpeed?: PracticeSpeed;
  onProgress?: (progress: SessionProgress) => void;
  onFinish?: (answers: Record<string, number | string>, usedSec: number, timedOut: boolean) => void;
  onExitToMenu?: (answers: Record<string, number | string>, questionId: string | undefined) => void;
  onPauseExam?: () => void;
  onBrandClick?: () => void;
  onToggleFavorite?: (questionId: string) => void;
  onResetQuestions?: (questionIds: string[]) => void;
  onSpeedChange?: (speed: PracticeSpeed) => void;
}

const STATE_COLORS: Record<AnswerState | "answered", string> = {
  correct: "#4f7d22",
  incorrect: "#b23b2e",
  unchecked: "#9a6a17",
  answered: "#46525e",
  unanswered: "#75818c",
};

/** The translated stem and options for a language, when the question has them. */
function translationOf(q: Question, language: string): { stem: string; options: string[] } | undefined {
  if (language === "en") {
    if (!q.english?.stem) return undefined;
    return { stem: q.english.stem, options: q.english.options ?? [] };
  }
  if (language === "zh" || language === "zh-TW") {
    if (!q.tr) return undefined;
    return { stem: q.tr, options: q.optionsTr ?? [] };
  }
  return undefined;
}

export function QuestionRunner(props: QuestionRunnerProps) {
  const { paper } = props;
  const review = props.mode === "exam" && props.examReview !== undefined;
  const live = props.mode === "exam" && !review;
  const ctx: RunnerContext = useMemo(() => ({ paper, mode: review ? "review" : props.mode }), [paper, review, props.mode]);
  const [state, dispatchRaw] = useReducer((s: RunnerState, a: RunnerAction) => reduceRunner(ctx, s, a), undefined, () =>
    startRunner(ctx, props.initialProgress),
  );
  const dispatch = (action: RunnerInput) => dispatchRaw({ ...action, now: Date.now() } as RunnerAction);
  const { progress } = state;
  const uiLang = props.uiLang;
  const chromeLang = live ? "en" : uiLang;
  const contentLang = live ? (officialExamLanguages(paper).includes(props.lang) ? props.lang : "ja") : uiLang;
  const [chromeMode, setChromeMode] = useState<ChromeMode>(() => readChromeMode());
  const hints = live && chromeMode === "bilingual" && uiLang !== "en";
  const t = uiText(uiLang);
  const app = appText(uiLang);
  const rt = runnerText(uiLang);
  const section = paper.sections[progress.sec];
  const question = currentQuestion(paper, progress);
  const questions = section?.questions ?? [];
  const allQuestions = useMemo(() => paper.sections.flatMap((s) => s.questions), [paper]);
  const checkedSet = useMemo(() => new Set(progress.checked), [progress.checked]);
  const favorites = useMemo(() => new Set(props.favorites ?? []), [props.favorites]);

  // Audio: one playback at a time, stopped on every move, on finishing and when the screen goes.
  const playback = useListeningPlayback();
  const limit = playLimit(paper.examConfig);
  useEffect(() => {
    playback.stop();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [question?.id, state.finished, progress.sectionExpired]);
  const playAudio = () => {
    if (!question?.audio || isLocked(ctx, state, Date.now())) return;
    if (isAudioExhausted(live, progress.played, question.id, limit)) return;
    playback.play({
      questionId: question.id,
      audio: question.audio,
      volume: props.audioVolume ?? 0.8,
      onCount: (id) => {
        if (live) dispatch({ type: "played", id, limit });
      },
    });
  };

  // The exam clock (live exam only).
  const clock = useExamClock({
    paper,
    clock: progress,
    active: live,
    finished: state.finished !== null,
    onSectionExpired: () => dispatch({ type: "sectionExpired" }),
    onTimeUp: () => dispatch({ type: "finish", byClock: true }),
  });
  const locked = isLocked(ctx, state, Date.now());

  // The practice pace counter.
  const pace = usePracticePace({
    active: props.mode === "practice",
    initialSpeed: props.initialSpeed,
    initialChecked: props.initialProgress.checked,
    questionId: question?.id,
    audioPlaying: playback.playingId !== undefined,
    dialogOpen: state.dialog !== null,
    finished: false,
    onSpeedChange: props.onSpeedChange,
  });
  useEffect(() => {
    if (state.lastChecked.length) pace.markChecked(state.lastChecked);
    if (state.lastReset.length) {
      pace.markReset(state.lastReset);
      props.onResetQuestions?.(state.lastReset);
    }
    // Runs once per action result: the lists are fresh arrays each time they are set.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [state.lastChecked, state.lastReset]);

  // Progress reports: after every change, never in review and never after finishing.
  const reported = useRef(progress);
  useEffect(() => {
    if (review || state.finished || reported.current === progress) return;
    reported.current = progress;
    props.onProgress?.(progress);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [progress, state.finished, review]);

  // Submission: reported exactly once.
  const finishedOnce = useRef(false);
  useEffect(() => {
    if (!state.finished || finishedOnce.current) return;
    finishedOnce.current = true;
    props.onFinish?.(state.finished.answers, state.finished.usedSec, state.finished.timedOut);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [state.finished]);

  // Review: every question shown is seen.
  useEffect(() => {
    if (review && question) props.examReview?.onSeenQuestion?.(question.id);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [review, question?.id]);

  // Pictures of the questions around are decoded ahead.
  const pictureCache = useRef<ImageCache<HTMLImageElement> | null>(null);
  useEffect(() => {
    if (typeof Image === "undefined") return;
    pictureCache.current ??= new ImageCache((url) => {
      const img = new Image();
      img.decoding = "async";
      img.src = url;
      return img;
    });
    for (const url of nearbyImageUrls(paper, progress.sec, progress.qi)) pictureCache.current.want(url);
  }, [paper, progress.sec, progress.qi]);

  // Textbooks of the exam (open modes): a checked question links to its page.
  const docs = useExamDocuments(paper.categoryId, uiLang, !live);
  const [reader, setReader] = useState<{ reference: TextbookRef | undefined } | null>(null);
  const openTextbook = (q: Question) => {
    playback.stop();
    setReader({ reference: q.textbookRefs?.[0] });
  };

  // The content scrolls back to the top and the translation returns to its default on every change of question.
  const contentRef = useRef<HTMLDivElement>(null);
  const [translationOpen, setTranslationOpen] = useState(contentLang !== "ja");
  const [zoomImage, setZoomImage] = useState<string | null>(null);
  const [scrollMore, setScrollMore] = useState(false);
  useEffect(() => {
    setTranslationOpen(contentLang !== "ja");
    contentRef.current?.scrollTo?.({ top: 0 });
  }, [question?.id, contentLang]);
  useEffect(() => {
    const el = contentRef.current;
    if (!el) return;
    const measure = () => setScrollMore(el.scrollHeight - el.clientHeight - el.scrollTop > 6);
    measure();
    const observer = typeof ResizeObserver !== "undefined" ? new ResizeObserver(measure) : undefined;
    observer?.observe(el);
    if (el.firstElementChild) observer?.observe(el.firstElementChild);
    el.addEventListener("scroll", measure);
    return () => {
      observer?.disconnect();
      el.removeEventListener("scroll", measure);
    };
  }, [question?.id, progress.zoom, translationOpen]);

  const overall = countAnswerStates(allQuestions, progress.answers, ctx.mode === "review" ? new Set(allQuestions.map((q) => q.id)) : checkedSet);
  const sectionCounts = countAnswerStates(questions, progress.answers, checkedSet);
  const tone = props.mode === "practice" ? "blue" : "green";
  const kind = nextKind(ctx, progress);
  const noReturn = isNoReturn(ctx, progress.sec);
  const listHidden = isListHidden(ctx, progress.sec);
  const lastSection = progress.sec >= paper.sections.length - 1;

  const tip = (text: string) => (hints ? text : undefined);
  const nextLabel = (() => {
    if (live) return kind === "test1" ? EXAM_CHROME.finishExam : kind === "sec1" ? EXAM_CHROME.finishSection : EXAM_CHROME.next;
    if (review && (kind === "openList" || kind === "nextSection")) return kind === "openList" ? rt.questionOverviewBtn : t.nextSection;
    if (!review && props.mode === "practice" && (kind === "openList" || kind === "nextSection")) return kind === "openList" ? t.reviewFinish : t.nextSection;
    return uiLang === "zh" ? "下一题" : t.next;
  })();

  const finishButton = review ? (
    <button type="button" className="zv-runner-head-btn" onClick={() => props.examReview?.onBackToList()}>
      {app.backToList}
    </button>
  ) : (
    <button
      type="button"
      className="zv-runner-head-btn"
      data-testid="runner-finish"
      disabled={locked}
      title={tip(live && lastSection ? t.finishExam : t.finishSection)}
      onClick={() => dispatch({ type: "openDialog", dialog: props.mode === "practice" || lastSection ? "test1" : "sec1" })}
    >
      {live ? (lastSection ? EXAM_CHROME.finishExam : EXAM_CHROME.finishSection) : t.finish}
    </button>
  );

  const center = live ? (
    <div className={`zv-runner-clock ${clock.warn ? "zv-runner-clock-warn" : ""}`} data-testid="runner-clock">
      <span aria-hidden="true">⏱</span>
      <span className="zv-runner-clock-label" title={tip(clock.basis === "section" ? t.sectionRemaining : t.totalRemaining)}>
        {clock.label}
      </span>
      <span className="zv-runner-clock-text">{clock.text}</span>
    </div>
  ) : review ? (
    <div className="zv-runner-center">
      <span className="zv-mode-badge zv-tone-green">{app.mockExplanationBadge}</span>
      <span>{formatText(app.correctOfTotal, { correct: overall.correct, total: allQuestions.length })}</span>
    </div>
  ) : (
    <div className="zv-runner-center">
      <span className="zv-mode-badge zv-tone-blue">{t.mode}</span>
      <span data-testid="runner-pace">{formatText(paceTexts(uiLang).secPerQuestion, { n: pace.average })}</span>
    </div>
  );

  const testName = review ? `${paper.testName} · ${app.mockExplanationBadge}` : props.mode === "practice" ? `${paper.testName} · ${t.mode}` : paper.testName;
  const stripProgress = review ? 1 : allQuestions.length ? overall.answered / allQuestions.length : 0;

  return (
    <div className={`zv-runner zv-tone-${tone} ${live ? "zv-runner-live" : ""}`} data-testid="question-runner">
      <HeaderBar
        left={
          <>
            <button type="button" className="zv-logo-btn" onClick={props.onBrandClick}>
              <BrandLogo height={38} />
            </button>
            <span className="zv-crumb-sep" aria-hidden="true">
              /
            </span>
            <nav className="zv-breadcrumb zv-runner-crumbs">{props.breadcrumb}</nav>
          </>
        }
        center={center}
        right={
          <>
            {!live && props.onLocaleChange ? <LocaleSelect variant="dark" value={uiLang} onChange={props.onLocaleChange} /> : null}
            {finishButton}
          </>
        }
      />
      <CandidateStrip tone={tone} progress={stripProgress} testName={testName} candidateName={props.candidateName} language={chromeLang} />
      <div className="zv-runner-body">
        <SectionRail ctx={ctx} state={state} uiLang={chromeLang} onPick={(sec) => dispatch({ type: "goto", sec, qi: 0 })} />
        {!listHidden ? (
          <div className="zv-runner-qcol" aria-label={live ? EXAM_CHROME.navigation : t.navigation}>
            {questions.map((q, i) => {
              const st = answerState(q, progress.answers[q.id], ctx.mode === "review" || checkedSet.has(q.id));
              const color = live ? (st === "unanswered" ? STATE_COLORS.unanswered : STATE_COLORS.answered) : STATE_COLORS[st];
              const current = i === progress.qi;
              const disabled = locked || (noReturn && i < progress.qi);
              return (
                <button
                  key={q.id}
                  type="button"
                  className={`zv-runner-qbtn ${current ? "zv-runner-qbtn-current" : ""} ${!live && favorites.has(q.id) ? "zv-runner-fav" : ""} ${live && st !== "unanswered" ? "zv-runner-fold" : ""}`}
                  style={{ background: color }}
                  disabled={disabled && !current}
                  aria-current={current ? "true" : undefined}
                  onClick={() => dispatch({ type: "goto", sec: progress.sec, qi: i })}
                >
                  {!live && st === "correct" ? "✓ " : !live && st === "incorrect" ? "✕ " : ""}
                  {i + 1}
                  {(live || review) && progress.flags.includes(q.id) ? <span className="zv-runner-flagmark">⚑</span> : null}
                </button>
              );
            })}
          </div>
        ) : null}
        <div className="zv-runner-content-wrap">
          <div className="zv-runner-content" ref={contentRef}>
            {question ? (
              <QuestionView
                key={question.id}
                question={question}
                paper={paper}
                sectionTitle={live ? `${EXAM_CHROME.section} ${sectionNumber(ctx, progress.sec)}` : section ? sectionTitle(section, uiLang) : ""}
                number={progress.qi + 1}
                count={questions.length}
                mode={ctx.mode}
                uiLang={uiLang}
                contentLang={contentLang}
                value={progress.answers[question.id]}
                checked={ctx.mode === "review" || checkedSet.has(question.id)}
                locked={locked}
                zoom={progress.zoom}
                translationOpen={translationOpen}
                onToggleTranslation={() => setTranslationOpen((v) => !v)}
                onAnswer={(value) => dispatch({ type: "answer", value })}
                onZoomImage={setZoomImage}
                onRedo={() => dispatch({ type: "reset", ids: [question.id] })}
                playback={playback}
                playsUsed={playsUsed(progress.played, question.id)}
                playLimit={limit}
                exhausted={isAudioExhausted(live, progress.played, question.id, limit)}
                onPlay={playAudio}
                hasTextbooks={docs.length > 0}
                onOpenTextbook={() => openTextbook(question)}
              />
            ) : null}
          </div>
          {scrollMore ? (
            <button
              type="button"
              className="zv-runner-scroll-hint"
              onClick={() => contentRef.current?.scrollBy?.({ top: 180, behavior: "smooth" })}
            >
              {live ? "↓" : app.scrollMoreHint}
            </button>
          ) : null}
        </div>
      </div>
      <RunnerFooter
        ctx={ctx}
        state={state}
        live={live}
        review={review}
        locked={locked}
        tone={tone}
        uiLang={uiLang}
        hints={hints}
        question={question}
        favorite={question ? favorites.has(question.id) : false}
        nextLabel={nextLabel}
        canBack={canGoBack(ctx, progress) && !locked}
        listHidden={listHidden}
        hasImage={Boolean(question?.stemImages?.[0] ?? question?.image)}
        canClear={props.examReview?.onClearExam !== undefined}
        dispatch={dispatch}
        onToggleFavorite={props.onToggleFavorite}
        onExit={() => {
          if (live) props.onPauseExam?.();
          else if (review) props.examReview?.onBackToList();
          else dispatch({ type: "openDialog", dialog: "test1" });
        }}
        onZoom={() => setZoomImage(question?.stemImages?.[0] ?? question?.image ?? null)}
      />
      <RunnerDialogs
        ctx={ctx}
        state={state}
        live={live}
        review={review}
        uiLang={uiLang}
        hints={hints}
        chromeMode={chromeMode}
        overall={overall}
        sectionCounts={sectionCounts}
        favorites={favorites}
        dispatch={dispatch}
        onChromeMode={(m) => {
          setChromeMode(m);
          writeChromeMode(m);
        }}
        onLocaleChange={props.onLocaleChange}
        onLeave={() => {
          const id = question?.id;
          const answers = { ...progress.answers };
          if (id) dispatch({ type: "check", ids: [id] });
          pace.reportTotals();
          props.onExitToMenu?.(answers, id);
        }}
        onClearExam={props.examReview?.onClearExam}
      />
      {reader ? (
        <ExamTextbookReader
          categoryId={paper.categoryId}
          reference={reader.reference}
          withExamId={false}
          lang={uiLang}
          tone={tone}
          onLocaleChange={props.onLocaleChange}
          onClose={() => setReader(null)}
        />
      ) : null}
      {zoomImage ? (
        <ModalDialog title={live ? EXAM_CHROME.zoomImage : app.zoomImageTitle} width={880} language={chromeLang} onBackdrop={() => setZoomImage(null)}>
          <img className="zv-runner-zoomed" src={zoomImage} alt={app.zoomImageAlt} />
        </ModalDialog>
      ) : null}
      {pace.idlePrompt !== "none" ? (
        <ModalDialog title={paceTexts(uiLang).idleTitle} language={uiLang}>
          <p>{pace.idlePrompt === "active" ? paceTexts(uiLang).idleActivePrompt : paceTexts(uiLang).idleExpiredBody}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton look="blue" onClick={pace.imHere}>
              {paceTexts(uiLang).imHereBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
    </div>
  );
}

type Dispatch = (action: RunnerInput) => void;

function SectionRail({ ctx, state, uiLang, onPick }: { ctx: RunnerContext; state: RunnerState; uiLang: string; onPick: (sec: number) => void }) {
  const live = ctx.mode === "exam";
  const { sec, qi } = state.progress;
  return (
    <div className="zv-runner-rail">
      {railSections(ctx, sec).map((i) => {
        const s = ctx.paper.sections[i]!;
        const count = s.questions.length;
        const current = i === sec;
        const label = live ? `${EXAM_CHROME.section} ${sectionNumber(ctx, i)}` : sectionTitle(s, uiLang);
        if (live) {
          const fraction = count > 1 ? qi / (count - 1) : 0;
          return (
            <div key={i} className={`zv-runner-rail-item ${i < sec ? "zv-runner-rail-done" : ""} ${current ? "zv-runner-rail-current" : ""}`}>
              <span className="zv-runner-rail-label">{label}</span>
              {current ? <span className="zv-runner-rail-dot" style={{ top: `${fraction * 86 + 7}%` }} /> : null}
            </div>
          );
        }
        return (
          <button
            key={i}
            type="button"
            className={`zv-runner-rail-item ${current ? "zv-runner-rail-current" : ""}`}
            onClick={() => onPick(i)}
            title={label}
          >
            <span className="zv-runner-rail-label">{label}</span>
          </button>
        );
      })}
    </div>
  );
}

interface QuestionViewProps {
  question: Question;
  paper: Paper;
  sectionTitle: string;
  number: number;
  count: number;
  mode: RunnerContext["mode"];
  uiLang: UiLanguage;
  contentLang: string;
  value: number | string | undefined;
  checked: boolean;
  locked: boolean;
  zoom: number;
  translationOpen: boolean;
  onToggleTranslation: () => void;
  onAnswer: (value: number | string) => void;
  onZoomImage: (src: string) => void;
  onRedo: () => void;
  playback: ListeningPlayback;
  playsUsed: number;
  playLimit: number;
  exhausted: boolean;
  onPlay: () => void;
  hasTextbooks: boolean;
  onOpenTextbook: () => void;
}

function QuestionView(props: QuestionViewProps) {
  const { question: q, paper, mode, uiLang, contentLang, value, checked } = props;
  const live = mode === "exam";
  const t = uiText(uiLang);
  const app = appText(uiLang);
  const showRuby = paper.examConfig?.showRuby !== false && paper.subjectId !== "agri";
  const listening = paper.sections.find((s) => s.questions.includes(q))?.listening === true;
  const translated = translationOf(q, contentLang);
  // The live exam shows a translated stem for questions without audio outside listening sections.
  const useTranslation = live && contentLang !== "ja" && !listening && !q.audio && translated !== undefined;
  const stem = useTranslation ? translated!.stem : q.text;
  const options = q.options ?? [];
  const optionTexts = useTranslation ? options.map((o, i) => translated!.options[i] || o) : options;
  const offerTranslation =
    !live &&
    contentLang !== "ja" &&
    OFFICIAL_EXAM_LANGUAGES.some((l) => l.code === contentLang) &&
    translated !== undefined &&
    (translated.stem !== q.text || translated.options.some((o, i) => o && o !== options[i]));
  const result = checked ? checkAnswer(q, value) : undefined;
  const images = q.stemImages?.length ? q.stemImages : q.image ? [q.image] : [];
  const [typedNote, setTypedNote] = useState(false);
  const clipDuration = useClipDuration(q.audio);
  const playing = props.playback.playingId === q.id;
  const transcript = questionTranscript(q);

  return (
    <div className="zv-runner-question" style={{ fontSize: `${18 * props.zoom}px` }}>
      <div className="zv-runner-qhead">
        <span className="zv-runner-section-title">{props.sectionTitle}</span>
        <span className="zv-runner-qnumber">{live ? `${EXAM_CHROME.question} ${props.number} / ${props.count}` : formatText(app.questionIndex, { n: props.number })}</span>
      </div>
      <div className="zv-runner-stem">
        {useTranslation ? <span>{stem}</span> : <RubyText text={stem} segments={q.ruby?.stem} enabled={showRuby} />}
      </div>
      {images.length ? (
        <div className="zv-runner-images">
          {images.map((src) => (
            <button key={src} type="button" className="zv-runner-image-btn" onClick={() => props.onZoomImage(src)} title={app.clickToZoom}>
              <img src={src} alt={app.questionFigureAlt} />
            </button>
          ))}
        </div>
      ) : null}
      {q.audio ? (
        <div className="zv-runner-audio">
          <AudioPlayButton
            language={live ? "en" : uiLang}
            practice={mode === "practice"}
            live={live}
            state={playButtonState(playing, props.exhausted)}
            replayable={!live || props.playLimit > 1}
            playsUsed={props.playsUsed}
            playLimit={props.playLimit}
            position={playing ? props.playback.position : 0}
            duration={playing ? (props.playback.duration ?? clipDuration) : clipDuration}
            onPlay={props.onPlay}
          />
        </div>
      ) : null}
      {props.playback.failedId === q.id ? (
        <p className="zv-runner-audio-failed" role="alert">
          {live ? EXAM_CHROME.audioFailed : t.audioFailed}
        </p>
      ) : null}
      {offerTranslation ? (
        <div className="zv-runner-translation">
          <button type="button" className="zv-runner-translation-toggle" onClick={props.onToggleTranslation} aria-expanded={props.translationOpen}>
            {t.translation} {props.translationOpen ? "▲" : "▼"}
          </button>
          {props.translationOpen ? (
            <div className="zv-runner-translation-body" lang={contentLang}>
              <p>{translated!.stem}</p>
              {q.type === "choice"
                ? options.map((_, i) => (
                    <p key={i}>
                      {optionLetter(i)}. {translated!.options[i] || options[i]}
                    </p>
                  ))
                : null}
            </div>
          ) : null}
        </div>
      ) : null}
      {q.type === "choice" ? (
        <div className={`zv-runner-options ${q.optionImages?.some((l) => l.length) ? "zv-runner-options-2col" : ""}`} role="radiogroup">
          {optionTexts.map((text, i) => {
            const chosen = value === i;
            const correct = q.answer === i;
            let look = chosen ? "zv-opt-chosen" : "";
            let tag = "";
            if (result && mode !== "exam") {
              if (correct) {
                look = "zv-opt-correct";
                tag = t.correctAnswer;
              } else if (chosen) {
                look = "zv-opt-wrong";
                tag = t.yourChoice;
              }
            }
            return (
              <button
                key={i}
                type="button"
                role="radio"
                aria-checked={chosen}
                className={`zv-runner-option ${look}`}
                disabled={props.locked || mode === "review"}
                onClick={() => props.onAnswer(i)}
              >
                <span className="zv-runner-option-letter">{optionLetter(i)}</span>
                <span className="zv-runner-option-text">
                  {useTranslation ? text : <RubyText text={text} segments={q.optionIds ? q.ruby?.optionsById?.[q.optionIds[i] ?? ""] : undefined} enabled={showRuby} />}
                  {q.optionImages?.[i]?.map((src) => <img key={src} className="zv-runner-option-img" style={{ zoom: 1 / props.zoom }} src={src} alt={app.optionFigureAlt} />)}
                </span>
                {tag ? <span className="zv-runner-option-tag">{tag}</span> : null}
              </button>
            );
          })}
        </div>
      ) : (
        <TypedAnswer
          question={q}
          value={value}
          uiLang={uiLang}
          chromeLang={live ? "en" : uiLang}
          disabled={props.locked || mode === "review"}
          onNote={setTypedNote}
          note={typedNote}
          onAnswer={props.onAnswer}
        />
      )}
      {result && mode !== "exam" ? (
        <div className="zv-runner-result">
          <div className={`zv-runner-result-head ${result.correct ? "zv-ok" : "zv-bad"}`}>
            <strong>
              {!result.answered ? app.unansweredLabel : !result.validFormat ? t.invalidFormat : result.correct ? t.correctFeedback : t.incorrectFeedback}
            </strong>
            {q.type !== "choice" || !result.answered ? (
              <span>
                {t.correctAnswer}: {correctAnswerText(q, uiLang)}
              </span>
            ) : null}
            {mode === "practice" ? (
              <button type="button" className="zv-runner-redo" onClick={props.onRedo}>
                {app.redoQuestion}
              </button>
            ) : null}
          </div>
          <ExplanationPanel question={q} answer={value} language={uiLang} showAllOptions={mode === "review"} tone={mode === "review" ? "green" : "blue"} />
          {q.audio ? (
            <div className="zv-runner-transcript">
              <strong>{t.transcript}</strong>
              <p>{transcript ?? t.noTranscript}</p>
            </div>
          ) : null}
          {props.hasTextbooks ? (
            <div className="zv-runner-textbook">
              <div>
                <strong>{app.companionTextbook}</strong>
                <p>{q.textbookRefs?.[0]?.pdfPage ? formatText(app.linkedPage, { page: q.textbookRefs[0].pdfPage }) : app.openTextbookHint}</p>
              </div>
              <button type="button" className="zv-btn zv-btn-neutral" onClick={props.onOpenTextbook}>
                {q.textbookRefs?.[0]?.pdfPage ? app.openTextbookPage : app.openTextbook}
              </button>
            </div>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

function TypedAnswer(props: {
  question: Question;
  value: number | string | undefined;
  uiLang: UiLanguage;
  chromeLang: string;
  disabled: boolean;
  note: boolean;
  onNote: (on: boolean) => void;
  onAnswer: (value: string) => void;
}) {
  const { question: q } = props;
  const time = q.answerFormat === "time_hhmm";
  const text = typeof props.value === "string" || typeof props.value === "number" ? String(props.value) : "";
  const check = checkAnswer(q, text);
  const invalid = text !== "" && !check.validFormat;
  const t = uiText(props.uiLang);
  return (
    <div className="zv-runner-typed">
      <input
        className={`zv-runner-input ${invalid ? "zv-runner-input-bad" : ""}`}
        value={text}
        placeholder={time ? "HH:MM" : undefined}
        inputMode={time ? "text" : "numeric"}
        disabled={props.disabled}
        aria-label={t.answerLabel}
        onChange={(e) => {
          const raw = e.target.value.normalize("NFKC");
          const kept = raw.replace(time ? /[^0-9:]/g : /[^0-9]/g, "");
          props.onNote(kept !== raw);
          props.onAnswer(kept);
        }}
      />
      {props.note ? <p className="zv-runner-hint zv-runner-hint-warn">{digitsOnlyHint(props.uiLang)}</p> : null}
      <p className="zv-runner-hint">{answerInputHelp(q, props.chromeLang)}</p>
      {invalid ? <p className="zv-runner-hint zv-runner-hint-bad">{t.formatHelp}</p> : null}
    </div>
  );
}

interface FooterProps {
  ctx: RunnerContext;
  state: RunnerState;
  live: boolean;
  review: boolean;
  locked: boolean;
  tone: "blue" | "green";
  uiLang: UiLanguage;
  hints: boolean;
  question: Question | undefined;
  favorite: boolean;
  nextLabel: string;
  canBack: boolean;
  listHidden: boolean;
  hasImage: boolean;
  canClear: boolean;
  dispatch: Dispatch;
  onToggleFavorite?: (id: string) => void;
  onExit: () => void;
  onZoom: () => void;
}

function favoriteLabel(language: string, saved: boolean): string {
  if (language === "ja") return saved ? "お気に入り済" : "お気に入り";
  if (language === "zh") return saved ? "已收藏" : "收藏";
  const app = appText(language);
  return saved ? app.favorited : app.favorite;
}

function RunnerFooter(p: FooterProps) {
  const { live, state, question, dispatch } = p;
  const t = uiText(p.uiLang);
  const rt = runnerText(p.uiLang);
  const tip = (text: string) => (p.hints ? text : undefined);
  const practice = p.ctx.mode === "practice";
  const value = question ? state.progress.answers[question.id] : undefined;
  const checked = question ? state.progress.checked.includes(question.id) : false;
  const btn = `zv-footer-btn zv-tone-${p.tone}`;
  return (
    <footer className={`zv-footer zv-tone-${p.tone} zv-runner-footer`}>
      <div className="zv-footer-group">
        <button type="button" className={btn} title={tip(t.settings)} onClick={() => dispatch({ type: "openDialog", dialog: "settings" })}>
          {live ? EXAM_CHROME.settings : t.settings}
        </button>
        {!p.listHidden ? (
          <button type="button" className={btn} title={tip(t.navigation)} onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>
            {live ? EXAM_CHROME.navigation : t.overview}
          </button>
        ) : null}
        <button type="button" className={btn} title={tip(t.help)} onClick={() => dispatch({ type: "openDialog", dialog: "help" })}>
          {live ? EXAM_CHROME.help : t.help}
        </button>
        {!live && p.onToggleFavorite && question ? (
          <button type="button" className={`${btn} zv-runner-fav-btn`} onClick={() => p.onToggleFavorite?.(question.id)}>
            {p.favorite ? "★" : "☆"} {favoriteLabel(p.uiLang, p.favorite)}
          </button>
        ) : null}
        {p.review && p.canClear ? (
          <button type="button" className={btn} onClick={() => dispatch({ type: "openDialog", dialog: "clearConfirm" })}>
            {rt.clearMockRecord}
          </button>
        ) : null}
        {practice ? (
          <button
            type="button"
            className={btn}
            disabled={!question || (!checked && !isAnswered(value))}
            onClick={() => question && dispatch({ type: "reset", ids: [question.id] })}
          >
            {rt.resetThisQuestion}
          </button>
        ) : null}
        <button type="button" className={btn} title={tip(runnerText(p.uiLang).menuShort)} onClick={p.onExit}>
          {live ? EXAM_CHROME.menuShort : p.review ? appText(p.uiLang).backToList : rt.menuShort}
        </button>
        {p.hasImage ? (
          <button type="button" className={btn} title={tip(rt.zoomImageBtn)} onClick={p.onZoom}>
            {live ? EXAM_CHROME.zoomImage : rt.zoomImageBtn}
          </button>
        ) : null}
      </div>
      <div className="zv-footer-group zv-footer-right">
        {live && !p.listHidden ? (
          <button
            type="button"
            className={`${btn} ${question && state.progress.flags.includes(question.id) ? "zv-runner-flagged" : ""}`}
            disabled={p.locked}
            title={p.hints ? t.flag : EXAM_CHROME.flag}
            onClick={() => dispatch({ type: "flag" })}
          >
            ⚑ {EXAM_CHROME.flag}
          </button>
        ) : null}
        {!p.listHidden ? (
          <button type="button" className={btn} disabled={!p.canBack} title={tip(t.backQuestion)} onClick={() => dispatch({ type: "back" })}>
            {live ? EXAM_CHROME.back : t.goBack}
          </button>
        ) : null}
        {practice ? (
          <button
            type="button"
            className={`${btn} zv-runner-submit`}
            data-testid="runner-submit"
            disabled={!question || checked || !isAnswered(value)}
            onClick={() => dispatch({ type: "check" })}
          >
            {checked ? rt.submittedTag : rt.submitShort}
          </button>
        ) : null}
        <button type="button" className={`${btn} zv-runner-next`} data-testid="runner-next" disabled={p.locked} title={tip(p.nextLabel)} onClick={() => dispatch({ type: "next" })}>
          {p.nextLabel}
        </button>
      </div>
    </footer>
  );
}

interface DialogsProps {
  ctx: RunnerContext;
  state: RunnerState;
  live: boolean;
  review: boolean;
  uiLang: UiLanguage;
  hints: boolean;
  chromeMode: ChromeMode;
  overall: ReturnType<typeof countAnswerStates>;
  sectionCounts: ReturnType<typeof countAnswerStates>;
  favorites: ReadonlySet<string>;
  dispatch: Dispatch;
  onChromeMode: (mode: ChromeMode) => void;
  onLocaleChange?: (language: UiLanguage) => void;
  onLeave: () => void;
  onClearExam?: () => void;
}

function CountsLine({ counts, hints, uiLang }: { counts: { unanswered: number; answered: number }; hints: boolean; uiLang: string }) {
  const t = uiText(uiLang);
  return (
    <p className="zv-runner-counts">
      <span>
        {EXAM_CHROME.unanswered}
        {hints ? `（${t.unanswered}）` : ""}: {counts.unanswered}
      </span>
      <span>
        {EXAM_CHROME.answered}
        {hints ? `（${t.answered}）` : ""}: {counts.answered}
      </span>
    </p>
  );
}

function Hint({ show, children }: { show: boolean; children: ReactNode }) {
  return show ? <p className="zv-runner-hint-line">{children}</p> : null;
}

function RunnerDialogs(p: DialogsProps) {
  const { state, dispatch, live, ctx } = p;
  const paper = ctx.paper;
  const t = uiText(p.uiLang);
  const app = appText(p.uiLang);
  const rt = runnerText(p.uiLang);
  const hintTexts = bilingualHints(p.uiLang);
  const close = () => dispatch({ type: "closeDialog" });
  const sec = state.progress.sec;
  const nextGroupChanges = paper.sections[sec + 1] !== undefined && paper.sections[sec + 1]?.railGroup !== paper.sections[sec]?.railGroup;
  switch (state.dialog) {
    case "sec1":
      return (
        <ModalDialog title={EXAM_CHROME.confirmFinishSectionTitle} width={620} language="en" tone="green" onBackdrop={close}>
          <p>{p.sectionCounts.unanswered > 0 ? EXAM_CHROME.confirmFinishSectionUnanswered : EXAM_CHROME.confirmFinishSectionTimeRemaining}</p>
          <p>{EXAM_CHROME.confirmFinishSectionWarn}</p>
          {nextGroupChanges && paper.sections[sec + 1]?.railGroup ? (
            <>
              <p className="zv-runner-stage-note">{EXAM_CHROME.confirmFinishStageTransition}</p>
              <Hint show={p.hints}>{hintTexts.stageTransition}</Hint>
            </>
          ) : null}
          <p>{EXAM_CHROME.confirmFinishSectionAsk}</p>
          <Hint show={p.hints}>{t.sectionPrompt}</Hint>
          <CountsLine counts={p.sectionCounts} hints={p.hints} uiLang={p.uiLang} />
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{EXAM_CHROME.confirmFinishSectionNo}</DialogActionButton>
            <DialogActionButton look="green" data-testid="finish-section-yes" onClick={() => dispatch({ type: "nextSection", fromSec: sec })}>
              {EXAM_CHROME.confirmFinishSectionYes}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "test1":
      if (live) {
        return (
          <ModalDialog title={EXAM_CHROME.confirmFinishTestTitle} width={720} language="en" tone="green" onBackdrop={close}>
            <p>{p.overall.unanswered > 0 ? EXAM_CHROME.confirmFinishTestUnanswered : EXAM_CHROME.confirmFinishTestTimeRemaining}</p>
            <p>{EXAM_CHROME.confirmFinishTestWarn}</p>
            <p>{EXAM_CHROME.confirmFinishTestAsk}</p>
            <Hint show={p.hints}>{t.submitPrompt}</Hint>
            <CountsLine counts={p.overall} hints={p.hints} uiLang={p.uiLang} />
            <div className="zv-runner-dialog-actions">
              <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{EXAM_CHROME.questionList}</DialogActionButton>
              <DialogActionButton onClick={close}>{EXAM_CHROME.confirmFinishTestNo}</DialogActionButton>
              <DialogActionButton look="green" data-testid="finish-test-yes" onClick={() => dispatch({ type: "finish", byClock: false })}>
                {EXAM_CHROME.confirmFinishTestYes}
              </DialogActionButton>
            </div>
          </ModalDialog>
        );
      }
      return (
        <ModalDialog title={t.finishSummary} width={560} language={p.uiLang} tone="blue" onBackdrop={close}>
          <p>{t.finishHelp}</p>
          <PracticeCounts counts={p.overall} uiLang={p.uiLang} total={paper.sections.reduce((n, s) => n + s.questions.length, 0)} />
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{t.overview}</DialogActionButton>
            <DialogActionButton look="blue" data-testid="practice-leave-now" onClick={p.onLeave}>
              {rt.directReturn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "sectimeup":
      return (
        <ModalDialog title={EXAM_CHROME.sectionTimeUpTitle} width={560} language="en" tone="green">
          <p>{EXAM_CHROME.sectionTimeUpBody}</p>
          <Hint show={p.hints}>{t.sectionExpired}</Hint>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton look="green" onClick={() => dispatch({ type: "nextSection", fromSec: sec })}>
              {EXAM_CHROME.nextSection}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "review":
      return <QuestionList {...p} />;
    case "help": {
      const limit = paper.examConfig?.maxAudioPlays ?? 1;
      const hasListening = paper.sections.some((s) => s.listening);
      let body: ReactNode;
      if (p.review) body = [rt.helpExamReview1, rt.helpExamReview2].map((x) => <p key={x}>{x}</p>);
      else if (!live) body = [rt.helpPracticeTip, t.helpPractice].map((x) => <p key={x}>{x}</p>);
      else {
        const listHidden = isListHidden(ctx, sec);
        const first = listHidden ? EXAM_CHROME.helpListeningNoBack : EXAM_CHROME.helpFlag;
        let second: string;
        let secondHint: string;
        if (paper.sections.length === 1) {
          second = (hasListening ? formatText(EXAM_CHROME.helpSingleSectionPlays, { n: limit, unit: limit === 1 ? "time" : "times" }) : "") + EXAM_CHROME.helpExamSingleSection;
          secondHint = hintTexts.singleSection;
        } else if (limit > 1) {
          second = formatText(EXAM_CHROME.helpExamPlays, { n: limit });
          secondHint = formatText(hintTexts.plays, { n: limit });
        } else {
          second = EXAM_CHROME.helpExam;
          secondHint = t.helpExam;
        }
        body = (
          <>
            <p>{first}</p>
            <Hint show={p.hints}>{listHidden ? hintTexts.listeningNoBack : t.flagHelp}</Hint>
            <p>{second}</p>
            <Hint show={p.hints}>{secondHint}</Hint>
          </>
        );
      }
      return (
        <ModalDialog title={live ? EXAM_CHROME.helpTitle : t.help} width={560} language={live ? "en" : p.uiLang} onBackdrop={close}>
          {body}
        </ModalDialog>
      );
    }
    case "settings": {
      const cm = chromeModeText(p.uiLang);
      const zoom = state.progress.zoom;
      return (
        <ModalDialog title={live ? EXAM_CHROME.settings : t.settings} width={560} language={live ? "en" : p.uiLang} onBackdrop={close}>
          {live ? <p className="zv-runner-muted">{cm.midExamLockedNote}</p> : null}
          {live && p.uiLang !== "en" ? (
            <div className="zv-runner-setting-row">
              <span>{cm.toggleLabel}</span>
              <div className="zv-runner-seg">
                {(["strict", "bilingual"] as const).map((m) => (
                  <button key={m} type="button" className={p.chromeMode === m ? "zv-seg-on" : ""} onClick={() => p.onChromeMode(m)}>
                    {m === "strict" ? cm.strictLabel : cm.bilingualLabel}
                  </button>
                ))}
              </div>
            </div>
          ) : null}
          {!live && p.onLocaleChange ? (
            <div className="zv-runner-setting-row">
              <span>{t.appLanguage}</span>
              <LocaleSelect value={p.uiLang} onChange={p.onLocaleChange} />
            </div>
          ) : null}
          <div className="zv-runner-setting-row">
            <span>{live ? EXAM_CHROME.textSize : t.textSize}</span>
            <div className="zv-runner-seg">
              <button type="button" className={zoom <= 1.05 ? "zv-seg-on" : ""} onClick={() => dispatch({ type: "zoom", zoom: 1 })}>
                {live ? EXAM_CHROME.standard : t.standard}
              </button>
              <button type="button" className={zoom > 1.05 ? "zv-seg-on" : ""} onClick={() => dispatch({ type: "zoom", zoom: 1.18 })}>
                {live ? EXAM_CHROME.large : t.large}
              </button>
            </div>
          </div>
        </ModalDialog>
      );
    }
    case "pickConfirm":
      return (
        <ModalDialog title={rt.confirmPickResetTitle} language={p.uiLang} onBackdrop={() => dispatch({ type: "openDialog", dialog: "review" })}>
          <p>{formatText(rt.confirmPickResetBody, { count: state.picked.length })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{uiText(p.uiLang).cancel}</DialogActionButton>
            <DialogActionButton look="blue" onClick={() => dispatch({ type: "resetPicked" })}>
              {app.confirmResetBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "clearConfirm":
      return (
        <ModalDialog title={app.clearMockHistoryTitle} language={p.uiLang} tone="green" onBackdrop={() => dispatch({ type: "openDialog", dialog: "review" })}>
          <p>{formatText(app.clearMockHistoryBody, { title: paper.testName })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{t.cancel}</DialogActionButton>
            <DialogActionButton look="green" data-testid="clear-mock-confirm" onClick={p.onClearExam}>
              {app.clearAllConfirmBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "pickDone":
      return (
        <ModalDialog title={app.resetDoneTitle} language={p.uiLang} onBackdrop={close}>
          <p>{formatText(app.resetDoneBody, { n: state.pickDoneCount, count: state.pickDoneCount })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton look="blue" onClick={close}>
              {t.ok}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    default:
      return null;
  }
}

function PracticeCounts({ counts, uiLang, total }: { counts: ReturnType<typeof countAnswerStates>; uiLang: string; total: number }) {
  const app = appText(uiLang);
  return (
    <p className="zv-runner-counts">
      <span>{formatText(app.bankOverviewLabel, { correct: counts.correct, wrong: counts.incorrect, blank: counts.unanswered })}</span>
      <span>{formatText(app.totalQuestionsCount, { n: total })}</span>
    </p>
  );
}

function QuestionList(p: DialogsProps) {
  const { state, dispatch, live, ctx } = p;
  const paper = ctx.paper;
  const t = uiText(p.uiLang);
  const rt = runnerText(p.uiLang);
  const practice = ctx.mode === "practice";
  const shownSec = live ? state.progress.sec : state.listSection;
  const section = paper.sections[shownSec];
  const checked = new Set(state.progress.checked);
  const locked = isLocked(ctx, state, Date.now());
  const noReturn = isNoReturn(ctx, shownSec);
  const listHidden = isListHidden(ctx, shownSec);
  const close = () => dispatch({ type: "closeDialog" });
  const items = (section?.questions ?? [])
    .map((q, i) => ({ q, i, st: answerState(q, state.progress.answers[q.id], ctx.mode === "review" || checked.has(q.id)) }))
    .filter(({ q, st }) => !state.onlyWrongOrFav || live || st === "incorrect" || p.favorites.has(q.id));
  const sectionCounts = countAnswerStates(section?.questions ?? [], state.progress.answers, checked);
  const title = live ? EXAM_CHROME.navigation : t.overview;
  return (
    <ModalDialog title={title} width={820} language={live ? "en" : p.uiLang} tone={live ? "green" : practice ? "blue" : "green"} onBackdrop={close}>
      {live ? (
        <>
          <CountsLine counts={sectionCounts} hints={p.hints} uiLang={p.uiLang} />
          <h3 className="zv-runner-list-head">
            {EXAM_CHROME.section} {sectionNumber(ctx, shownSec)} · {section ? sectionTitle(section, "en") : ""}
          </h3>
        </>
      ) : (
        <>
          <PracticeCounts counts={p.overall} uiLang={p.uiLang} total={paper.sections.reduce((n, s) => n + s.questions.length, 0)} />
          <div className="zv-runner-list-tools">
            <label>
              {rt.switchSection}{" "}
              <select value={shownSec} onChange={(e) => dispatch({ type: "listSection", sec: Number(e.target.value) })}>
                {paper.sections.map((s, i) => {
                  const c = countAnswerStates(s.questions, state.progress.answers, checked);
                  return (
                    <option key={i} value={i}>
                      {sectionTitle(s, p.uiLang)} ({c.answered}/{s.questions.length})
                    </option>
                  );
                })}
              </select>
            </label>
            <label>
              <input type="checkbox" checked={state.onlyWrongOrFav} onChange={(e) => dispatch({ type: "onlyWrongOrFav", on: e.target.checked })} /> {rt.onlyWrongOrFav}
            </label>
            {practice ? (
              state.pickMode ? (
                <>
                  <button type="button" className="zv-btn zv-btn-neutral" disabled={state.picked.length === 0} onClick={() => dispatch({ type: "openDialog", dialog: "pickConfirm" })}>
                    {rt.resetPickedBtn}
                  </button>
                  <button type="button" className="zv-btn zv-btn-neutral" onClick={() => dispatch({ type: "pickMode", on: false })}>
                    {rt.exitResetMode}
                  </button>
                </>
              ) : (
                <button type="button" className="zv-btn zv-btn-neutral" onClick={() => dispatch({ type: "pickMode", on: true })}>
                  {rt.pickReset}
                </button>
              )
            ) : null}
            {p.review && p.onClearExam ? (
              <button type="button" className="zv-btn zv-btn-neutral" onClick={() => dispatch({ type: "openDialog", dialog: "clearConfirm" })}>
                {rt.clearMockRecord}
              </button>
            ) : null}
          </div>
        </>
      )}
      {items.length ? (
        <div className="zv-runner-list-grid">
          {items.map(({ q, i, st }) => {
            const current = shownSec === state.progress.sec && i === state.progress.qi;
            const color = live ? (st === "unanswered" ? STATE_COLORS.unanswered : STATE_COLORS.answered) : st === "unchecked" ? STATE_COLORS.unanswered : STATE_COLORS[st];
            const disabled = live && (locked || (noReturn && (listHidden ? !current : i < state.progress.qi)));
            const picked = state.picked.includes(q.id);
            return (
              <button
                key={q.id}
                type="button"
                className={`zv-runner-list-btn ${current ? "zv-runner-list-current" : ""} ${picked ? "zv-runner-picked" : ""} ${!live && p.favorites.has(q.id) ? "zv-runner-fav" : ""}`}
                style={{ background: color }}
                disabled={disabled}
                onClick={() => (state.pickMode ? dispatch({ type: "pick", id: q.id }) : dispatch({ type: "goto", sec: shownSec, qi: i }))}
              >
                {!live && st === "correct" ? "✓ " : !live && st === "incorrect" ? "✕ " : ""}
                {i + 1}
                {(live || p.review) && state.progress.flags.includes(q.id) ? <span className="zv-runner-flagmark">⚑</span> : null}
              </button>
            );
          })}
        </div>
      ) : (
        <p className="zv-runner-muted">{rt.noWrongOrFavInSection}</p>
      )}
      <div className="zv-runner-dialog-actions">
        {p.review ? (
          <DialogActionButton onClick={close}>{rt.closeOverview}</DialogActionButton>
        ) : practice ? (
          <DialogActionButton look="blue" disabled={locked} onClick={() => dispatch({ type: "openDialog", dialog: "test1" })}>
            {t.finish}
          </DialogActionButton>
        ) : (
          <DialogActionButton onClick={close}>{EXAM_CHROME.back}</DialogActionButton>
        )}
      </div>
    </ModalDialog>
  );
}
