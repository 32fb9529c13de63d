// The home screen with its data: the loaded banks and the pack state. The
// session flow owns the progress record, the navigation record and the
// running mock exam; while this screen is shown it watches that exam's clock
// every second and reports an expired preparation time or exam time.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { catalogExamList } from "../catalog";
import { bankLoader, buildQuestionPool, loadBank } from "../bank/loader";
import { raiseBankRevision, useBankRevision } from "../bank/revision";
import type { Paper } from "../bank/types";
import { getPackState, isDesktopShell } from "../bridge/backendBridge";
import { setAppLocale, updatePrefs, useAppLocale, usePrefs } from "../prefs/prefsStore";
import type { ProgressStore } from "../progress/types";
import { watchActiveExamOnHome, type LiveExam } from "../session/activeExam";
import { HomeDialogs, isHomeOwnedDialog } from "./HomeDialogs";
import { HomeMenu, type HomeDialog } from "./HomeMenu";
import { toggleTargetExam, type HomeNav } from "./homeModel";

export interface HomeScreenProps {
  nav: HomeNav;
  onNavigate: (nav: HomeNav) => void;
  progress: ProgressStore;
  /** The running mock exam, shown in the banner. */
  liveExam?: LiveExam | undefined;
  onStartMock?: (paper: Paper) => void;
  onStartPractice?: (paper: Paper) => void;
  onResume?: () => void;
  onDiscardActive?: () => void;
  /** The exam's preparation time ended while away: it is now answering. */
  onExamBegan?: (exam: LiveExam) => void;
  /** The exam's time ran out while away: submit it with its stored answers. */
  onExamTimedOut?: (exam: LiveExam, usedSec: number) => void;
  onOpenDialog?: (dialog: HomeDialog) => void;
}

export function HomeScreen(props: HomeScreenProps) {
  const language = useAppLocale();
  const prefs = usePrefs();
  const { nav, progress, liveExam } = props;
  const revision = useBankRevision();
  const [loadingExam, setLoadingExam] = useState("");
  const [now, setNow] = useState(() => Date.now());
  const [packUpdates, setPackUpdates] = useState(0);
  const [dialog, setDialog] = useState<HomeDialog | null>(null);
  const liveRef = useRef<LiveExam | undefined>(undefined);
  liveRef.current = liveExam;

  const pool = useMemo(() => buildQuestionPool(), [revision]);
  const examList = useMemo(() => catalogExamList(language), [language]);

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
  const handlers = useRef(props);
  handlers.current = props;
  useEffect(() => {
    if (!liveExam) return;
    return watchActiveExamOnHome({
      current: () => liveRef.current,
      began: (session) => handlers.current.onExamBegan?.(session),
      timedOut: (session, usedSec) => handlers.current.onExamTimedOut?.(session, usedSec),
      tick: () => setNow(Date.now()),
    });
    // The watch reads the session through the ref; it restarts only when an exam appears or goes.
  }, [liveExam === undefined]);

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
        onNavigate={props.onNavigate}
        onLanguageChange={setAppLocale}
        onStartMock={(paper) => props.onStartMock?.(paper)}
        onStartPractice={(paper) => props.onStartPractice?.(paper)}
        onResume={() => props.onResume?.()}
        onDiscardActive={() => props.onDiscardActive?.()}
        onOpenDialog={openDialog}
        onToggleTarget={(examId) => updatePrefs((p) => ({ ...p, ...toggleTargetExam(p, examId) }))}
      />
      <HomeDialogs dialog={dialog} language={language} onClose={closeDialog} />
    </>
  );
}
