// The root screen of the main window: shows the screen of the current phase,
// owns the live session and the progress record, and carries out what the
// flow reducer decides: the progress record is written after every change,
// a live mock exam is stored after every change and removed when it ends,
// and a stored exam is restored once at start-up.
import { useEffect, useMemo, useReducer, useRef, useState, type ReactNode } from "react";
import { categoriesOfId, categoryDisplayName, categoryOfId } from "../catalog";
import { allMockPapers, buildQuestionPool, isBankLoaded, type PoolEntry } from "../bank/loader";
import type { Paper } from "../bank/types";
import { raiseBankRevision } from "../bank/revision";
import { failureText } from "../bridge/backendBridge";
import { HomeScreen } from "../home/HomeScreen";
import { OnboardingRoot } from "../onboarding/OnboardingRoot";
import { PreExamScreen } from "../preexam/PreExamScreen";
import { useOnboardingGate } from "../onboarding/onboardingStore";
import { ensureCategoryReady, packFlowState, usePackFlow } from "../updates/packFlow";
import { appUpdatePromptAllowed } from "../updates/updateModel";
import { appText, formatText, uiText } from "../locale/uiText";
import { setAppLocale, useAppLocale, usePrefs } from "../prefs/prefsStore";
import { onHeldProgressWritten, persistProgress, progressSaveAwaitsRoomCheck, watchDiskRoom } from "../progress/persist";
import { hydrateAttempt } from "../progress/compact";
import { deletePracticeRecords, largestRunId, latestEvidence, loadProgressOnce, markAbandoned } from "../progress/store";
import type { AttemptRecord } from "../progress/types";
import { ResultSummary, examReviewProgress } from "../results";
import { LocalizedReviewScreen } from "../overlays/LocalizedReviewScreen";
import { QuestionRunner } from "../runner/QuestionRunner";
import { sectionName } from "../bank/sectionName";
import { EXAM_CHROME, chromeModeText } from "../runner/runnerText";
import { Breadcrumb } from "../shell/Breadcrumb";
import { ModalDialog } from "../shell/ModalDialog";
import { DialogActionButton } from "../shell/buttons";
import { clearToast, showToast } from "../shell/statusToast";
import { loadActiveExam, removeActiveExam, removeHeldExams, restoreActiveExam, saveActiveExam, saveHandedInExam, setActiveExamAside, type ActiveExamSession, type LiveExam } from "./activeExam";
import { homeCrumb, sessionCrumbs, type CrumbPart } from "./breadcrumbs";
import { newestAttemptWith, redoSingleRequest, similarTopicRequest } from "./redoStarts";
import { FlowStorage } from "./flowStorage";
import { SessionOpsContext, type SessionOps } from "./sessionOps";
import { startupBanks } from "./startupBanks";
import { examMenuNav, handedInFinish, initialFlow, reduceFlow, type FlowState, type LiveSession, type StartRequest } from "./sessionFlow";
import { paperTitleFor } from "../bank/paperTitle";

function initFlow(): FlowState {
  const progress = loadProgressOnce();
  const flow = initialFlow(progress, largestRunId(progress, loadActiveExam()?.id));
  // A stored exam whose bank came in before the page first drew is there from the first frame.
  const { record, examBankIn } = startupBanks();
  const restored = record && examBankIn ? restoreActiveExam(record, allMockPapers()) : undefined;
  return restored ? reduceFlow(flow, { type: "restore", live: restored }) : flow;
}

/** The one warning about room for the exam: its copy refused, or its result waiting. */
const EXAM_ROOM_TOAST = "examRoom";

function stopSpeech(): void {
  try {
    window.speechSynthesis?.cancel();
  } catch {
    // Nothing is speaking where speech is missing.
  }
}

function asLiveExam(live: LiveSession): LiveExam {
  return { mode: "exam", id: live.id, paper: live.paper, lang: live.lang, volume: live.volume, deadline: live.deadline, phase: live.phase, progress: live.progress };
}

/** The flow's confirmations, which may go by themselves; its notices stay until closed. */
const PASSING_FLOW_TOASTS: ReadonlySet<string> = new Set(["clearedMockToast", "candidateUpdatedToast"]);

export function SessionFlow() {
  const language = useAppLocale();
  const prefs = usePrefs();
  const onboarding = useOnboardingGate();
  const [state, dispatch] = useReducer(reduceFlow, undefined, initFlow);
  const { live, phase } = state;
  const stateRef = useRef(state);
  stateRef.current = state;

  // A stored mock exam whose bank did not load at start-up: kept under its key, restored as soon
  // as its bank is ready (after a repair or a download), and never replaced without asking.
  const [waiting, setWaiting] = useState<ActiveExamSession | undefined>(undefined);
  const [replaceWaiting, setReplaceWaiting] = useState<StartRequest | undefined>(undefined);
  const packFlow = usePackFlow();

  // Start-up: the stored mock exam's bank, asked for before the first render, is restored once as
  // the live session when it has loaded; the banks the progress record names follow it.
  // An exam restored into the first state (its bank came in before the first frame) is not restored again.
  const restoredAtStart = useRef(state.live !== undefined);
  useEffect(() => {
    let cancelled = false;
    const { record, examBank } = startupBanks();
    if (!record || !examBank || restoredAtStart.current) return;
    // A bank that fails to load leaves the record stored for a later start, and the learner is told why.
    void examBank
      .then((bank) => {
        if (cancelled) return;
        if (!bank) {
          const kept = { ...record, categoryId: record.categoryId || categoryOfId(record.paperId) || "" };
          setWaiting(kept);
          showToast(waitingExamText(kept));
          return;
        }
        raiseBankRevision();
        const restored = restoreActiveExam(record, allMockPapers());
        if (restored) dispatch({ type: "restore", live: restored });
        else removeActiveExam();
      })
      .catch((err: unknown) => {
        if (!cancelled) showToast(formatText(appText(languageRef.current).pausedMockNotResumedToast, { reason: failureText(err) }));
      });
    return () => {
      cancelled = true;
    };
  }, []);

  // The progress record is written after every change and a live mock exam stored after every
  // change; a finished exam's stored form goes once its result is written.
  const languageRef = useRef(language);
  languageRef.current = language;
  const storage = useRef<FlowStorage<LiveSession> | undefined>(undefined);
  storage.current ??= new FlowStorage<LiveSession>(
    {
      writeProgress: (record, handIn) => persistProgress(record, languageRef.current, undefined, { handIn }),
      saveActiveExam: (exam) => saveActiveExam(exam),
      saveHandedInExam: (exam, result) => saveHandedInExam(exam, result),
      removeActiveExam: () => removeActiveExam(),
      setActiveExamAside: () => setActiveExamAside(),
      removeHeldExams: () => removeHeldExams(),
    },
    state.progress,
    state.live,
  );
  useEffect(() => {
    onHeldProgressWritten((record) => storage.current?.confirmWritten(record));
    return () => onHeldProgressWritten(undefined);
  }, []);
  useEffect(() => {
    const holding = storage.current!.holdsResult();
    const synced = storage.current!.sync(state.progress, live);
    // The result waited for room and is written now: the warning about it goes.
    if (holding && !storage.current!.holdsResult()) clearToast(EXAM_ROOM_TOAST);
    // A result held only until the next free-space figure is written moments later; a real
    // shortage is told by the disk-full warning or by this toast at the next save.
    if (synced.examHeld && !progressSaveAwaitsRoomCheck()) showToast((lang) => appText(lang).examResultNotSavedToast, { sticky: true, id: EXAM_ROOM_TOAST });
    // Told in the exam, while handing in still helps: the copy for a restart no longer fits.
    if (synced.examCopy === "refused") showToast((lang) => appText(lang).examCopyNotSavedToast, { sticky: true, id: EXAM_ROOM_TOAST });
    if (synced.examCopy === "stored") clearToast(EXAM_ROOM_TOAST);
  }, [state.progress, live]);

  // A stored exam read back after it was handed in (its result waited for room) is finished as it
  // was handed in, never resumed or timed out.
  useEffect(() => {
    const finish = handedInFinish(live);
    if (finish) dispatch(finish);
  }, [live]);

  // A mock exam's first save is its hand-in, which waits for a fresh free-space figure: one is
  // taken from the start of the exam on.
  useEffect(() => {
    if (live?.mode === "exam") watchDiskRoom();
  }, [live?.id, live?.mode]);

  useEffect(() => {
    if (state.stopSpeech > 0) stopSpeech();
  }, [state.stopSpeech]);

  useEffect(() => {
    const toast = state.toast;
    if (!toast) return;
    // A clear the store did not take is told as such, never as cleared (it is written with a later change that fits).
    const notStored = toast.key === "clearedMockToast" && storage.current!.storedRecord().attempts.some((a) => a.mode === "exam" && a.paper.id === toast.paperId);
    // A result still waiting for room stays told beside the clear.
    const waiting = toast.key === "clearedMockToast" && storage.current!.holdsResult();
    showToast(
      (lang) => {
        const app = appText(lang);
        if (toast.key !== "clearedMockToast") return app[toast.key];
        const told = formatText(notStored ? app.clearNotSavedToast : app.clearedMockToast, { title: paperTitleFor(toast.title ?? "", lang) });
        return waiting ? `${told} ${app.examResultNotSavedToast}` : told;
      },
      waiting
        ? { sticky: true, id: EXAM_ROOM_TOAST }
        : notStored
          ? { sticky: true }
          : { passing: PASSING_FLOW_TOASTS.has(toast.key) },
    );
    // Shown once per toast; a language change does not show it again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [state.toast?.seq]);

  useEffect(() => {
    if (!waiting || live) return;
    if (loadActiveExam()?.id !== waiting.id) {
      setWaiting(undefined);
      return;
    }
    if (!isBankLoaded(waiting.categoryId)) return;
    setWaiting(undefined);
    const restored = restoreActiveExam(waiting, allMockPapers());
    if (!restored) {
      removeActiveExam();
      return;
    }
    dispatch({ type: "restore", live: restored });
    showToast((lang) => formatText(appText(lang).pausedMockBackToast, { title: categoryDisplayName(waiting.categoryId, lang) }));
  }, [waiting, live, packFlow]);

  // A new mock exam would overwrite the stored one that is waiting for its bank: it asks first.
  const examWaitsForBank = () => waiting !== undefined && !live && loadActiveExam()?.id === waiting.id;
  const start = (request: StartRequest) => {
    clearToast();
    if (request.mode === "exam" && examWaitsForBank()) {
      setReplaceWaiting(request);
      return;
    }
    dispatch({ type: "start", request, uiLang: language, now: Date.now(), skipRetake: request.retake === true });
  };
  // A paper changed by a pack update, taken again: its records go at once, before any question
  // about a stored exam that waits for its bank, which then starts it without the retake question.
  const redoFullMock = (paper: Paper) => {
    clearToast();
    if (examWaitsForBank()) {
      dispatch({ type: "clearMockPaper", paper });
      setReplaceWaiting({ paper, mode: "exam", retake: true });
      return;
    }
    dispatch({ type: "redoFullMock", paper, uiLang: language, now: Date.now() });
  };
  const replaceWaitingExam = () => {
    const request = replaceWaiting;
    const record = waiting;
    setReplaceWaiting(undefined);
    if (!request || !record) return;
    // Replaced as a live run is: its paper is marked abandoned and its stored form removed.
    dispatch({ type: "updateProgress", change: (progress) => markAbandoned(progress, record.paperId) });
    removeActiveExam();
    setWaiting(undefined);
    dispatch({ type: "start", request, uiLang: language, now: Date.now(), skipRetake: request.retake === true });
  };

  // A question of any loaded bank; the banks it may belong to are loaded first when it is not.
  const findQuestion = async (questionId: string): Promise<PoolEntry | undefined> => {
    const known = buildQuestionPool().questionIndex.get(questionId);
    if (known) return known;
    await Promise.all(categoriesOfId(questionId).map((c) => ensureCategoryReady(c, { silentIfCached: true }).catch(() => undefined)));
    return buildQuestionPool().questionIndex.get(questionId);
  };
  // A stored attempt keeps its paper without texts: it is shown with them from the question pool.
  const shownAttempt = (attempt: AttemptRecord): AttemptRecord => hydrateAttempt(attempt, (id) => buildQuestionPool().questionIndex.get(id));
  const ops: SessionOps = {
    startSession: start,
    openQuestionReview: (questionId) => {
      void findQuestion(questionId).then((entry) => {
        if (!entry) return;
        const stored = newestAttemptWith(stateRef.current.progress, questionId);
        dispatch(stored ? { type: "openQuestionReview", id: questionId, result: shownAttempt(stored) } : { type: "openQuestionReview", id: questionId });
      });
    },
    redoSingleQuestion: (questionId) => {
      void findQuestion(questionId).then((entry) => entry && start(redoSingleRequest(entry, stateRef.current.progress, language)));
    },
    practiceSimilarTopic: (questionId) => {
      void findQuestion(questionId).then((entry) => {
        if (!entry) return;
        const request = similarTopicRequest(entry, buildQuestionPool().practicePapers, stateRef.current.progress, language);
        if (request) start(request);
        else dispatch({ type: "noNewTopicQuestions" });
      });
    },
  };

  let screen: ReactNode = null;
  if (phase === "language" || phase === "confirm" || phase === "rules" || phase === "sound" || phase === "overview") {
    screen = <PreExamScreen key={live?.id ?? "pending"} state={state} dispatch={dispatch} uiLang={language} />;
  } else if (phase === "answer" && live) {
    screen = <LiveRunner key={live.id} live={live} state={state} dispatch={dispatch} language={language} candidateName={prefs.candidateName} />;
  } else if (phase === "summary" && state.result) {
    screen = (
      <ResultSummary
        attempt={state.result}
        language={language}
        onLanguageChange={setAppLocale}
        goHomeTo={(nav) => dispatch({ type: "goHomeTo", nav })}
        openReview={(_attempt, filter) => dispatch({ type: "openReview", filter })}
        redoInPractice={(attempt) => start({ paper: attempt.paper, mode: "practice", parentId: attempt.id })}
        startSession={(paper) => start({ paper, mode: "exam" })}
      />
    );
  } else if (phase === "review" && state.single) {
    const single = state.single;
    const latest = latestEvidence(state.progress, single)?.value;
    screen = (
      <LocalizedReviewScreen
        key={`${single}-${state.result?.id ?? ""}`}
        result={state.result}
        single={single}
        singleAnswer={latest}
        favorites={state.progress.favorites}
        uiLang={language}
        lookup={(id) => buildQuestionPool().questionIndex.get(id)}
        onHome={() => dispatch({ type: "goHomeTo", nav: { industryId: "", examId: "", menu: "scope" } })}
        onNavigate={(nav) => dispatch({ type: "goHomeTo", nav })}
        onClose={() => {
          clearToast();
          dispatch({ type: "closeReview" });
        }}
        onFavorite={(id) => dispatch({ type: "toggleFavorite", id })}
        onSeen={(id) => dispatch({ type: "markReviewed", id })}
        onRetry={ops.redoSingleQuestion}
        onSimilar={ops.practiceSimilarTopic}
        onLangChange={setAppLocale}
      />
    );
  } else if (phase === "review" && state.result) {
    const attempt = state.result;
    screen = (
      <ExamReview
        key={`${attempt.id}-${state.reviewFilter}`}
        state={state}
        dispatch={dispatch}
        language={language}
        candidateName={prefs.candidateName}
      />
    );
  } else {
    screen = (
      <HomeScreen
        nav={state.nav}
        onNavigate={(nav) => dispatch({ type: "navigate", nav })}
        progress={state.progress}
        liveExam={live?.mode === "exam" ? asLiveExam(live) : undefined}
        onStartMock={(paper) => start({ paper, mode: "exam" })}
        onRedoFullMock={redoFullMock}
        onStartPractice={(paper, scope) => start({ paper, mode: "practice", scope: scope ?? `${paper.categoryId}·all` })}
        onResume={() => dispatch({ type: "resume", now: Date.now() })}
        onDiscardActive={() => dispatch({ type: "abandon" })}
        onUpdateProgress={(change) => dispatch({ type: "updateProgress", change })}
        onProgressRestored={(progress) => dispatch({ type: "restoreProgress", progress })}
        onPausedMockRestored={(exam) => dispatch({ type: "restorePaused", live: exam })}
        autoUpdatePrompt={appUpdatePromptAllowed({ consentValid: onboarding.consent !== undefined, wizardShowing: onboarding.showing, phase, liveSession: live !== undefined })}
        practiceActions={{
          openAttempt: (attempt) => dispatch({ type: "openAttempt", attempt: shownAttempt(attempt), filter: "all" }),
          resetPractice: (ids) => dispatch({ type: "resetQuestions", ids }),
          deletePracticeRecords: (ids) => dispatch({ type: "updateProgress", change: (record) => deletePracticeRecords(record, ids) }),
          clearMockPaper: (paper) => dispatch({ type: "clearMockPaper", paper }),
        }}
        onExamBegan={(exam) => dispatch({ type: "examBegan", live: exam })}
        onExamTimedOut={(exam, usedSec) => {
          dispatch({ type: "examBegan", live: exam });
          dispatch({ type: "finish", answers: exam.progress.answers, usedSec, timedOut: true, now: Date.now(), toast: true });
        }}
      />
    );
  }

  // Until onboarding is complete the wizard stands in for every phase.
  if (onboarding.showing) screen = <OnboardingRoot onFinished={(nav) => dispatch({ type: "goHomeTo", nav })} />;

  return (
    <SessionOpsContext.Provider value={ops}>
      {screen}
      <FlowDialogs state={state} dispatch={dispatch} language={language} />
      {replaceWaiting && waiting ? (
        <ModalDialog title={appText(language).activeMockExistsTitle} language={language} tone="green" onBackdrop={() => setReplaceWaiting(undefined)}>
          <p>{formatText(appText(language).storedMockWaitingDesc, { title: categoryDisplayName(waiting.categoryId, language) })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => setReplaceWaiting(undefined)}>{appText(language).keepPausedMock}</DialogActionButton>
            <DialogActionButton look="green" data-testid="replace-waiting-confirm" onClick={replaceWaitingExam}>
              {appText(language).startFreshMock}
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
    </SessionOpsContext.Provider>
  );
}

/** Why a stored mock exam could not be restored, and what brings it back, in the toast's language. */
function waitingExamText(record: ActiveExamSession): (lang: string) => string {
  const flow = packFlowState();
  return (lang) => {
    const app = appText(lang);
    const title = categoryDisplayName(record.categoryId, lang);
    if (flow.serverDamaged.includes(record.categoryId)) return formatText(app.packServerDamagedNotice, { name: title });
    if (flow.damaged.includes(record.categoryId)) return formatText(app.pausedMockBankDamagedToast, { title });
    return formatText(app.pausedMockBankMissingToast, { title });
  };
}

type Dispatch = (action: Parameters<typeof reduceFlow>[1]) => void;

function Crumbs({ parts, onLeave }: { parts: CrumbPart[]; onLeave?: (part: CrumbPart) => void }) {
  return <Breadcrumb items={parts.map((part) => ({ label: part.label, onSelect: onLeave && part.nav ? () => onLeave(part) : undefined }))} />;
}

function LiveRunner({ live, state, dispatch, language, candidateName }: { live: LiveSession; state: FlowState; dispatch: Dispatch; language: ReturnType<typeof useAppLocale>; candidateName: string }) {
  const practice = live.mode === "practice";
  const crumbLanguage = practice ? language : "en";
  const parts = useMemo(() => sessionCrumbs(live.paper, live.mode, crumbLanguage), [live.paper, live.mode, crumbLanguage]);
  const section = live.paper.sections[live.progress.sec];
  const sectionCrumb = practice && section ? [{ label: sectionName(section, language) }, { label: formatText(appText(language).questionIndex, { n: live.progress.qi + 1 }) }] : [];
  const askLeave = (part: CrumbPart) => part.nav && dispatch({ type: "askLeave", label: part.label, nav: part.nav });
  return (
    <QuestionRunner
      paper={live.paper}
      mode={live.mode}
      lang={live.lang}
      uiLang={language}
      onLocaleChange={practice ? setAppLocale : undefined}
      audioVolume={live.volume}
      favorites={state.progress.favorites}
      candidateName={candidateName}
      breadcrumb={<Crumbs parts={[...parts, ...sectionCrumb]} onLeave={practice ? askLeave : undefined} />}
      initialProgress={live.progress}
      initialSpeed={practice ? state.progress.practiceSpeedByExam[live.paper.categoryId] : undefined}
      onProgress={(progress) => dispatch({ type: "progress", progress })}
      onFinish={(answers, usedSec, timedOut) => dispatch({ type: "finish", answers, usedSec, timedOut, now: Date.now() })}
      onExitToMenu={(answers) => dispatch({ type: "exitToMenu", answers })}
      onPauseExam={() => dispatch({ type: "openExitDialog" })}
      onBrandClick={() => (practice ? askLeave(homeCrumb(language)) : dispatch({ type: "openExitDialog" }))}
      onToggleFavorite={practice ? (id) => dispatch({ type: "toggleFavorite", id }) : undefined}
      onResetQuestions={practice ? (ids) => dispatch({ type: "resetQuestions", ids }) : undefined}
      onSpeedChange={practice ? (speed) => dispatch({ type: "speed", speed }) : undefined}
    />
  );
}

/** The review of a finished mock exam: the runner, read-only, over the attempt. */
function ExamReview({ state, dispatch, language, candidateName }: { state: FlowState; dispatch: Dispatch; language: ReturnType<typeof useAppLocale>; candidateName: string }) {
  const attempt = state.result!;
  const paper = attempt.paper;
  const app = appText(language);
  const initial = useMemo(() => examReviewProgress(attempt, state.reviewFilter), [attempt, state.reviewFilter]);
  const parts = [...sessionCrumbs(paper, "practice", language).filter((part) => part.nav), { label: app.completedMocksTitle, nav: examMenuNav(paper, "practice", "attempts") }, { label: paperTitleFor(paper.title, language) }];
  return (
    <QuestionRunner
      paper={paper}
      mode="exam"
      lang={language}
      uiLang={language}
      onLocaleChange={setAppLocale}
      favorites={state.progress.favorites}
      candidateName={candidateName}
      breadcrumb={<Crumbs parts={parts} onLeave={(part) => part.nav && dispatch({ type: "goHomeTo", nav: part.nav })} />}
      initialProgress={initial}
      examReview={{
        usedSec: attempt.usedSec,
        timedOut: attempt.timedOut,
        at: attempt.at,
        onSeenQuestion: (id) => dispatch({ type: "markReviewed", id }),
        onBackToList: () => {
          clearToast();
          dispatch({ type: "closeReview" });
        },
        onClearExam: () => {
          dispatch({ type: "clearMockPaper", paper });
          dispatch({ type: "goHomeTo", nav: examMenuNav(paper, "practice", "attempts") });
        },
      }}
      onBrandClick={() => dispatch({ type: "goHomeTo", nav: { industryId: "", examId: "", menu: "scope" } })}
      onToggleFavorite={(id) => dispatch({ type: "toggleFavorite", id })}
    />
  );
}

function FlowDialogs({ state, dispatch, language }: { state: FlowState; dispatch: Dispatch; language: string }) {
  const dialog = state.dialog;
  if (!dialog) return null;
  const app = appText(language);
  const t = uiText(language);
  const close = () => dispatch({ type: "closeDialog" });
  switch (dialog.kind) {
    case "exit":
      return (
        <ModalDialog title={EXAM_CHROME.exitExamTitle} width={560} language="en" tone="green" onBackdrop={close}>
          <p>{EXAM_CHROME.exitExamBody}</p>
          {language !== "en" ? <p className="zv-runner-hint-line">{chromeModeText(language).exitExamHint}</p> : null}
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{EXAM_CHROME.continueExam}</DialogActionButton>
            <DialogActionButton look="green" data-testid="exit-exam-confirm" onClick={() => dispatch({ type: "abandon" })}>
              {EXAM_CHROME.exitAndDiscard}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "replace":
      return (
        <ModalDialog title={app.activeMockExistsTitle} language={language} tone="green" onBackdrop={close}>
          <p>{app.activeMockExistsDesc}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "replaceResume", now: Date.now() })}>{app.resumePreviousMock}</DialogActionButton>
            <DialogActionButton look="green" onClick={() => dispatch({ type: "replaceFresh", uiLang: language, now: Date.now() })}>
              {app.startFreshMock}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "retake":
      return (
        <ModalDialog title={app.retakeMockConfirmTitle} language={language} tone="green" onBackdrop={close}>
          <p>{formatText(app.retakeMockConfirmBody, { title: paperTitleFor(dialog.request.paper.title, language) })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{t.cancel}</DialogActionButton>
            <DialogActionButton look="green" data-testid="retake-confirm" onClick={() => dispatch({ type: "confirmRetake", uiLang: language, now: Date.now() })}>
              {app.retakeMockConfirmBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "leave":
      return (
        <ModalDialog title={app.leavePracticeTitle} language={language} tone="blue" onBackdrop={close}>
          <p>{formatText(app.leavePracticeBody, { label: dialog.label })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{app.continueAnswering}</DialogActionButton>
            <DialogActionButton look="blue" onClick={() => dispatch({ type: "confirmLeave" })}>
              {app.confirmLeaveBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
  }
}
