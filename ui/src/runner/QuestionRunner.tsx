// The answer screen: one question of one section at a time, for practice
// (checked on submit or on moving on), the live mock exam (official English
// chrome, a clock, sections that lock) and the review of a finished exam.
// The screen logic lives in runnerModel; this draws it and reports progress.
import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type ReactNode } from "react";
import { flushSync } from "react-dom";
import type { Paper, Question, TextbookRef } from "../bank/types";
import { paceTexts, useExamClock, usePracticePace } from "../clock";
import { isAudioExhausted, playLimit, playsUsed, useListeningPlayback } from "../listening";
import { answerState, countAnswerStates, isAnswered } from "../checking/answerCheck";
import { appText, formatText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { PracticeSpeed } from "../progress/types";
import { ExamTextbookReader } from "../documents/ExamTextbookReader";
import { useExamDocuments } from "../documents/useExamDocuments";
import { useLocaleContent, useLocalizedQuestion } from "../overlays/useLocaleContent";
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
import { QuestionNav } from "./QuestionNav";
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
  startRunner,
  type RunnerAction,
  type RunnerContext,
  type RunnerInput,
  type RunnerState,
} from "./runnerModel";
import { EXAM_CHROME, runnerText } from "./runnerText";
import { sectionName } from "../bank/sectionName";
import { QuestionView } from "./QuestionView";
import { RunnerDialogs } from "./RunnerDialogs";
import { RunnerFooter } from "./RunnerFooter";
import { STATE_COLORS } from "./runnerLook";
import "./runner.css";
import { testNameFor } from "../bank/paperTitle";
import { ToastDock } from "../shell/statusToast";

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
  // The locale overlay of the content language; a Japanese live exam loads none.
  const localeContent = useLocaleContent(live && contentLang === "ja" ? undefined : paper.categoryId, contentLang);
  const shownQuestion = useLocalizedQuestion(question, contentLang, localeContent);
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
      // In the live exam a started play is counted (and so stored) at once: a reload mid-clip cannot give it back.
      countOnStart: live,
      onCount: (id) => {
        if (live) dispatch({ type: "played", id, limit });
      },
      onUncount: (id) => dispatch({ type: "unplayed", id }),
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

  // The textbook reader and the enlarged picture cover the question: the pace counts nothing while either is open.
  const [reader, setReader] = useState<{ reference: TextbookRef | undefined } | null>(null);
  const [zoomImage, setZoomImage] = useState<string | null>(null);

  // The practice pace counter.
  const pace = usePracticePace({
    active: props.mode === "practice",
    initialSpeed: props.initialSpeed,
    initialChecked: props.initialProgress.checked,
    questionId: question?.id,
    audioPlaying: playback.playingId !== undefined,
    dialogOpen: state.dialog !== null || reader !== null || zoomImage !== null,
    finished: false,
    onSpeedChange: props.onSpeedChange,
  });
  // Before the frame is painted: the pace shown beside a check's result is
  // drawn with it, not in a frame of its own.
  useLayoutEffect(() => {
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
  const openTextbook = (q: Question) => {
    playback.stop();
    setReader({ reference: q.textbookRefs?.[0] });
  };

  // The content scrolls back to the top and the translation returns to its default on every change of question.
  const contentRef = useRef<HTMLDivElement>(null);
  const [translationOpen, setTranslationOpen] = useState(contentLang !== "ja");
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
    // A check's result makes the content taller: the hint is drawn in the
    // frame the result is, not in one of its own after it.
    const observer = typeof ResizeObserver !== "undefined" ? new ResizeObserver(() => flushSync(measure)) : undefined;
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
  // The bilingual hint of the live exam's forward button, in the interface language as Flag and Back have.
  const nextHint = live ? (kind === "test1" ? t.finishExam : kind === "sec1" ? t.finishSection : app.nextQuestion) : nextLabel;

  const finishButton = review ? (
    <button type="button" className="zv-runner-head-btn" onClick={() => props.examReview?.onBackToList()}>
      {app.backToList}
    </button>
  ) : (
    <button
      type="button"
      className="zv-runner-head-btn"
      data-step=""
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
      <span className="zv-mark" aria-hidden="true">
        ⏱
      </span>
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
      <span data-testid="runner-pace">{pace.average === "--" ? "--" : formatText(paceTexts(uiLang).secPerQuestion, { n: pace.average })}</span>
    </div>
  );

  const runName = testNameFor(paper, chromeLang);
  const testName = review ? `${runName} · ${app.mockExplanationBadge}` : props.mode === "practice" ? `${runName} · ${t.mode}` : runName;
  const stripProgress = review ? 1 : allQuestions.length ? overall.answered / allQuestions.length : 0;

  return (
    <div className={`zv-runner zv-tone-${tone} ${live ? "zv-runner-live" : ""}`} data-testid="question-runner">
      <HeaderBar
        left={
          <>
            <button
              type="button"
              className="zv-logo-btn"
              onClick={() => {
                // The live exam's logo opens the exit dialog: nothing plays behind it.
                if (live) playback.stop();
                props.onBrandClick?.();
              }}
            >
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
          <QuestionNav
            count={questions.length}
            label={live ? EXAM_CHROME.navigation : t.navigation}
            renderItem={(i) => {
              const q = questions[i]!;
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
                  {!live && st === "correct" ? "✓ " : null}
                  {!live && st === "incorrect" ? <span className="zv-mark">✕ </span> : null}
                  {i + 1}
                  {(live || review) && progress.flags.includes(q.id) ? <span className="zv-runner-flagmark">⚑</span> : null}
                </button>
              );
            }}
          />
        ) : null}
        <div className="zv-runner-content-wrap">
          <div className="zv-runner-content" ref={contentRef}>
            {question && shownQuestion ? (
              <QuestionView
                key={question.id}
                question={shownQuestion}
                paper={paper}
                sectionTitle={live ? `${EXAM_CHROME.section} ${sectionNumber(ctx, progress.sec)}` : section ? sectionName(section, uiLang) : ""}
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
      <ToastDock />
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
        nextHint={nextHint}
        canBack={canGoBack(ctx, progress) && !locked}
        listHidden={listHidden}
        hasImage={Boolean(question?.stemImages?.[0] ?? question?.image)}
        canClear={props.examReview?.onClearExam !== undefined}
        dispatch={dispatch}
        onToggleFavorite={props.onToggleFavorite}
        onExit={() => {
          if (live) {
            playback.stop();
            props.onPauseExam?.();
          }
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
          // The question checked on leaving counts before the totals are reported, as its time already does.
          if (id && isAnswered(answers[id])) pace.markChecked([id]);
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
        <ModalDialog title={paceTexts(uiLang).idleTitle} language={uiLang} onBackdrop={pace.imHere}>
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

function SectionRail({ ctx, state, uiLang, onPick }: { ctx: RunnerContext; state: RunnerState; uiLang: string; onPick: (sec: number) => void }) {
  const live = ctx.mode === "exam";
  const { sec, qi } = state.progress;
  return (
    <div className="zv-runner-rail">
      {railSections(ctx, sec).map((i) => {
        const s = ctx.paper.sections[i]!;
        const count = s.questions.length;
        const current = i === sec;
        const label = live ? `${EXAM_CHROME.section} ${sectionNumber(ctx, i)}` : sectionName(s, uiLang);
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
