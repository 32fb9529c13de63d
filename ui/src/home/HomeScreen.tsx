// The home screen with its data: the progress record (saved after every
// change, with a toast when storage refuses it), the stored mock exam
// (restored once its bank is loaded, watched every second while shown),
// the loaded banks and the pack state. Starting and resuming runs belong to
// the session flow, which passes its handlers in.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { catalogExamList, categoryOfId } from "../catalog";
import { allMockPapers, bankLoader, buildQuestionPool, loadBank } from "../bank/loader";
import { raiseBankRevision, useBankRevision } from "../bank/revision";
import type { Paper } from "../bank/types";
import { getPackState, isDesktopShell } from "../bridge/backendBridge";
import { appText } from "../locale/uiText";
import { setAppLocale, updatePrefs, useAppLocale, usePrefs } from "../prefs/prefsStore";
import { persistProgress } from "../progress/persist";
import { loadProgress, markAbandoned, recordFinishedRun } from "../progress/store";
import type { ProgressStore } from "../progress/types";
import {
  loadActiveExam,
  removeActiveExam,
  restoreActiveExam,
  saveActiveExam,
  watchActiveExamOnHome,
  type LiveExam,
} from "../session/activeExam";
import { showToast } from "../shell/statusToast";
import { HomeDialogs, isHomeOwnedDialog } from "./HomeDialogs";
import { HomeMenu, type HomeDialog } from "./HomeMenu";
import { HOME_START, toggleTargetExam, type HomeNav } from "./homeModel";

export interface HomeScreenProps {
  onStartMock?: (paper: Paper) => void;
  onStartPractice?: (paper: Paper) => void;
  onResume?: (exam: LiveExam) => void;
  onOpenDialog?: (dialog: HomeDialog) => void;
}

/** The live progress record: loaded once, written after every change. */
function useProgressRecord(): [ProgressStore, (change: (record: ProgressStore) => ProgressStore) => void] {
  const [record, setRecord] = useState<ProgressStore>(() => loadProgress());
  const language = useAppLocale();
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    persistProgress(record, language);
  }, [record, language]);
  const update = useCallback((change: (r: ProgressStore) => ProgressStore) => setRecord((r) => change(r)), []);
  return [record, update];
}

export function HomeScreen(props: HomeScreenProps) {
  const language = useAppLocale();
  const prefs = usePrefs();
  const [nav, setNav] = useState<HomeNav>(HOME_START);
  const [progress, updateProgress] = useProgressRecord();
  const revision = useBankRevision();
  const [loadingExam, setLoadingExam] = useState("");
  const [liveExam, setLiveExam] = useState<LiveExam | undefined>(undefined);
  const [now, setNow] = useState(() => Date.now());
  const [packUpdates, setPackUpdates] = useState(0);
  const [dialog, setDialog] = useState<HomeDialog | null>(null);
  const liveRef = useRef<LiveExam | undefined>(undefined);
  liveRef.current = liveExam;

  const pool = useMemo(() => buildQuestionPool(), [revision]);
  const examList = useMemo(() => catalogExamList(language), [language]);

  // The stored mock exam: its bank is made available silently, then it is restored once.
  useEffect(() => {
    const record = loadActiveExam();
    if (!record) return;
    const categoryId = record.categoryId || categoryOfId(record.paperId) || "";
    if (!categoryId) {
      removeActiveExam();
      return;
    }
    let cancelled = false;
    void loadBank(categoryId).then((bank) => {
      if (cancelled || !bank) return;
      raiseBankRevision();
      const live = restoreActiveExam(record, allMockPapers());
      if (live) setLiveExam(live);
      else removeActiveExam();
    });
    return () => {
      cancelled = true;
    };
  }, []);

  useEffect(() => {
    void getPackState()
      .then((state) => setPackUpdates(Array.isArray(state?.availableUpdates) ? state.availableUpdates.length : 0))
      .catch(() => setPackUpdates(0));
  }, []);

  // Opening an exam loads its bank.
  useEffect(() => {
    const examId = nav.examId;
    if (!examId || bankLoader.isBankLoaded(examId)) return;
    let cancelled = false;
    setLoadingExam(examId);
    void loadBank(examId).then((bank) => {
      if (cancelled) return;
      setLoadingExam("");
      if (bank) raiseBankRevision();
    });
    return () => {
      cancelled = true;
    };
  }, [nav.examId]);

  // While shown, a stored mock exam's clock runs on.
  useEffect(() => {
    if (!liveExam) return;
    return watchActiveExamOnHome({
      current: () => liveRef.current,
      began: (session) => {
        saveActiveExam(session);
        setLiveExam(session);
      },
      timedOut: (session, usedSec) => {
        removeActiveExam();
        setLiveExam(undefined);
        updateProgress((r) => recordFinishedRun(r, session, session.progress.answers, usedSec, true).record);
        showToast(appText(language).timedOutResumeToast);
      },
      tick: () => setNow(Date.now()),
    });
    // The watch reads the session through the ref; it restarts only when an exam appears or goes.
  }, [liveExam === undefined, language, updateProgress]);

  const discardActive = () => {
    const live = liveRef.current;
    if (!live) return;
    updateProgress((r) => markAbandoned(r, live.paper.id));
    removeActiveExam();
    setLiveExam(undefined);
  };

  const closeDialog = useCallback(() => setDialog(null), []);
  const openDialog = (which: HomeDialog) => {
    if (isHomeOwnedDialog(which)) setDialog(which);
    else props.onOpenDialog?.(which);
  };

  return (
    <>
      <HomeMenu
        nav={nav}
        language={language}
        progress={progress}
        activeRun={liveExam ? { mode: "exam", categoryId: liveExam.paper.categoryId, exam: liveExam } : undefined}
        now={now}
        pool={pool}
        loading={loadingExam !== "" && loadingExam === nav.examId}
        targetExamIds={prefs.targetExamIds}
        examList={examList}
        packUpdateCount={packUpdates}
        isDesktop={isDesktopShell()}
        appVersion={__APP_VERSION__}
        onNavigate={setNav}
        onLanguageChange={setAppLocale}
        onStartMock={(paper) => props.onStartMock?.(paper)}
        onStartPractice={(paper) => props.onStartPractice?.(paper)}
        onResume={() => liveRef.current && props.onResume?.(liveRef.current)}
        onDiscardActive={discardActive}
        onOpenDialog={openDialog}
        onToggleTarget={(examId) => updatePrefs((p) => ({ ...p, ...toggleTargetExam(p, examId) }))}
      />
      <HomeDialogs dialog={dialog} language={language} onClose={closeDialog} />
    </>
  );
}
