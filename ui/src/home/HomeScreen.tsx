// The home screen with its data: the loaded banks and the pack state. The
// session flow owns the progress record, the navigation record and the
// running mock exam; while this screen is shown it watches that exam's clock
// every second and reports an expired preparation time or exam time.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { catalogExamList } from "../catalog";
import { bankLoader, buildQuestionPool } from "../bank/loader";
import { useBankRevision } from "../bank/revision";
import type { Paper } from "../bank/types";
import { isDesktopShell } from "../bridge/backendBridge";
import { setAppLocale, updatePrefs, useAppLocale, usePrefs } from "../prefs/prefsStore";
import type { ProgressStore } from "../progress/types";
import { watchActiveExamOnHome, type LiveExam } from "../session/activeExam";
import { useAppUpdate } from "../updates/appUpdateStore";
import { currentPackState, ensureCategoryReady, usePackFlow } from "../updates/packFlow";
import { PrefsCountdownChip } from "../countdown/PrefsCountdown";
import { reopenWizard } from "../onboarding/onboardingStore";
import { HomeDialogs, type BackupActions, isHomeOwnedDialog, openAppUpdate, openPackUpdates } from "./HomeDialogs";
import { HomeMenu, type HomeDialog } from "./HomeMenu";
import { BackupPanel } from "../backup/BackupPanel";
import { PracticeMenuHost, type PracticeActions } from "../practice/PracticeMenuHost";
import { toggleTargetExam, type HomeNav } from "./homeModel";

export interface HomeScreenProps {
  nav: HomeNav;
  onNavigate: (nav: HomeNav) => void;
  progress: ProgressStore;
  /** The running mock exam, shown in the banner. */
  liveExam?: LiveExam | undefined;
  onStartMock?: (paper: Paper) => void;
  /** A mock paper changed by a pack update, taken again from the start (its records cleared at once). */
  onRedoFullMock?: (paper: Paper) => void;
  /** `scope` names the practice run when it is not the whole bank. */
  onStartPractice?: (paper: Paper, scope?: string) => void;
  onResume?: () => void;
  onDiscardActive?: () => void;
  /** The exam's preparation time ended while away: it is now answering. */
  onExamBegan?: (exam: LiveExam) => void;
  /** The exam's time ran out while away: submit it with its stored answers. */
  onExamTimedOut?: (exam: LiveExam, usedSec: number) => void;
  onOpenDialog?: (dialog: HomeDialog) => void;
  /** Changes the progress record (a pack update resets changed questions). */
  onUpdateProgress?: (change: (record: ProgressStore) => ProgressStore) => void;
  /** A restored backup replaced the progress record. */
  onProgressRestored?: (record: ProgressStore) => void;
  /** A restored backup replaced the paused mock exam (undefined: none). */
  onPausedMockRestored?: (exam: LiveExam | undefined) => void;
  /** Record changes and reviews of the practice menus. */
  practiceActions?: PracticeActions;
  /** The automatic application update check may run and prompt now. */
  autoUpdatePrompt?: boolean;
}

export function HomeScreen(props: HomeScreenProps) {
  const language = useAppLocale();
  const prefs = usePrefs();
  const { nav, progress, liveExam } = props;
  const revision = useBankRevision();
  const [loadingExam, setLoadingExam] = useState("");
  const [now, setNow] = useState(() => Date.now());
  const packFlow = usePackFlow();
  const appUpdate = useAppUpdate();
  const [dialog, setDialog] = useState<HomeDialog | null>(null);
  const liveRef = useRef<LiveExam | undefined>(undefined);
  liveRef.current = liveExam;

  const pool = useMemo(() => buildQuestionPool(), [revision]);
  // The exam's bank is being made ready, by this screen or by a load already running (start-up, a restore).
  const examLoading = nav.examId !== "" && (loadingExam === nav.examId || packFlow.loading.includes(nav.examId));
  const examList = useMemo(() => catalogExamList(language), [language]);

  useEffect(() => {
    void currentPackState();
  }, []);

  // Opening an exam makes its bank ready (inside the shell a missing pack is downloaded first).
  useEffect(() => {
    const examId = nav.examId;
    if (!examId || bankLoader.isBankLoaded(examId)) return;
    let cancelled = false;
    setLoadingExam(examId);
    void ensureCategoryReady(examId).then(() => {
      if (!cancelled) setLoadingExam("");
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

  const backupActions = useRef<BackupActions | undefined>(undefined);
  const closeDialog = useCallback(() => setDialog(null), []);
  const openDialog = (which: HomeDialog) => {
    if (which === "onboarding") return reopenWizard();
    if (!isHomeOwnedDialog(which)) {
      props.onOpenDialog?.(which);
      return;
    }
    if (which === "packUpdates") openPackUpdates();
    if (which === "appUpdate") openAppUpdate();
    setDialog(which);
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
        loading={examLoading}
        targetExamIds={prefs.targetExamIds}
        examList={examList}
        packUpdateCount={packFlow.packState?.availableUpdates?.length ?? 0}
        appUpdate={appUpdate.info?.hasUpdate ? { latestVersion: appUpdate.info.latestVersion } : undefined}
        isDesktop={isDesktopShell()}
        appVersion={__APP_VERSION__}
        countdownChip={<PrefsCountdownChip language={language} shownExamId={nav.examId} locked={liveExam !== undefined} onOpen={() => openDialog("countdown")} />}
        onNavigate={props.onNavigate}
        onLanguageChange={setAppLocale}
        onStartMock={(paper) => props.onStartMock?.(paper)}
        onStartPractice={(paper) => props.onStartPractice?.(paper)}
        renderPracticeMenu={
          props.practiceActions
            ? (menuNav) => (
                <PracticeMenuHost
                  nav={menuNav}
                  language={language}
                  progress={progress}
                  pool={pool}
                  loading={examLoading}
                  actions={props.practiceActions!}
                  backupPanel={
                    <BackupPanel uiLang={language} onExport={() => backupActions.current?.exportNow()} onPreview={(checked) => backupActions.current?.preview(checked)} />
                  }
                  onNavigate={props.onNavigate}
                />
              )
            : undefined
        }
        onResume={() => props.onResume?.()}
        onDiscardActive={() => props.onDiscardActive?.()}
        onOpenDialog={openDialog}
        onToggleTarget={(examId) => updatePrefs((p) => ({ ...p, ...toggleTargetExam(p, examId) }))}
      />
      <HomeDialogs
        dialog={dialog}
        language={language}
        progress={progress}
        onUpdateProgress={(change) => props.onUpdateProgress?.(change)}
        onProgressRestored={(record) => props.onProgressRestored?.(record)}
        onPausedMockRestored={(exam) => props.onPausedMockRestored?.(exam)}
        autoUpdatePrompt={props.autoUpdatePrompt ?? false}
        onOpen={setDialog}
        tone={nav.mode === "exam" ? "green" : "blue"}
        candidateLocked={liveExam !== undefined}
        backupActions={backupActions}
        onClose={closeDialog}
        onRedoFullMock={props.onRedoFullMock}
        onStartPractice={props.onStartPractice}
      />
    </>
  );
}
