// The maintenance dialogs that the home menu opens itself: feedback, backup
// and restore with its preview, the pack update list, the application update,
// and the pack download dialog whenever a download runs.
import { useEffect, useRef, useState } from "react";
import { allMockPapers } from "../bank/loader";
import type { Paper } from "../bank/types";
import { failureText, isDesktopShell } from "../bridge/backendBridge";
import type { ChangedMockPaperDto } from "../bridge/types";
import { categoryDisplayName } from "../catalog";
import { PrefsCountdownDialog } from "../countdown/PrefsCountdown";
import { TermsViewer } from "../onboarding/TermsViewer";
import { rerunOnboarding, useConsent } from "../onboarding/onboardingStore";
import { FeedbackForm } from "../feedback/FeedbackForm";
import { buildBackup, type BackupFile, type BackupPreview, type RestoreMode } from "../backup/backupFile";
import { exportBackup, saveFailureText } from "../backup/backupIo";
import { BackupPanel } from "../backup/BackupPanel";
import { BackupPreviewDialog } from "../backup/BackupPreviewDialog";
import { applyRestore, rebuildPausedMock } from "../backup/restore";
import { raiseBankRevision } from "../bank/revision";
import type { UiLanguage } from "../locale/uiLanguages";
import { appText, formatText, homeText } from "../locale/uiText";
import { getPrefs, updatePrefs } from "../prefs/prefsStore";
import { storageShowsEmpty, writeProgress } from "../progress/store";
import type { ProgressStore } from "../progress/types";
import {
  ACTIVE_EXAM_KEY,
  loadActiveExam,
  removeActiveExam,
  type ActiveExamSession,
  type LiveExam,
} from "../session/activeExam";
import { ModalDialog } from "../shell/ModalDialog";
import { showToast } from "../shell/statusToast";
import { AppUpdateDialog } from "../updates/AppUpdateDialog";
import { checkForAppUpdate, takeDuePrompt, useAppUpdate } from "../updates/appUpdateStore";
import { PackDownloadDialog } from "../updates/PackDownloadDialog";
import {
  closeDownload,
  dismissPromptPaper,
  ensureCategoryReady,
  refreshPackState,
  retryDownload,
  runPackDownload,
  setReconcilePrompt,
  useDownloadDialogHost,
  usePackFlow,
} from "../updates/packFlow";
import { PackUpdateList } from "../updates/PackUpdateList";
import { changedQuestionsPaper, changedQuestionsScope, examAttemptPaperIds, reconcileAfterUpdate } from "../updates/updateModel";
import type { HomeDialog } from "./HomeMenu";

const OWNED: ReadonlySet<HomeDialog> = new Set<HomeDialog>(["feedback", "backup", "packUpdates", "appUpdate", "countdown", "terms"]);

export function isHomeOwnedDialog(dialog: HomeDialog): boolean {
  return OWNED.has(dialog);
}

export interface HomeDialogsProps {
  dialog: HomeDialog | null;
  language: UiLanguage;
  progress: ProgressStore;
  onUpdateProgress: (change: (record: ProgressStore) => ProgressStore) => void;
  /** A restore replaced the whole progress record. */
  onProgressRestored: (record: ProgressStore) => void;
  /** An overwriting restore replaced the paused mock exam (undefined: none). */
  onPausedMockRestored: (exam: LiveExam | undefined) => void;
  onOpen: (dialog: HomeDialog) => void;
  onClose: () => void;
  /** Takes a mock paper changed by a pack update again from the start, its records cleared at once. */
  onRedoFullMock?: (paper: Paper) => void;
  onStartPractice?: (paper: Paper, scope?: string) => void;
  /** Colour of the download dialog: green while choosing a mock exam. */
  tone?: "blue" | "green";
  /** A mock exam is running: the candidate may not be edited. */
  candidateLocked?: boolean;
  /** The automatic application update check may run and prompt now (onboarded, home screen, no session). */
  autoUpdatePrompt?: boolean;
  /** Filled with the export and the restore preview, for backup panels shown outside the dialog. */
  backupActions?: { current: BackupActions | undefined };
}

export interface BackupActions {
  exportNow: () => void;
  preview: (checked: BackupPreview) => void;
}

const labelExam = (categoryId: string, language: string) => categoryDisplayName(categoryId, language);

function storePausedMock(session: ActiveExamSession | undefined): void {
  if (!session) {
    removeActiveExam();
    return;
  }
  try {
    window.localStorage.setItem(ACTIVE_EXAM_KEY, JSON.stringify(session));
  } catch {
    // The restored progress stands; only the paused mock is not kept.
  }
}

// The automatic update check runs once per page run.
let appUpdateChecked = false;

export function HomeDialogs(props: HomeDialogsProps) {
  const { dialog, language, onClose } = props;
  const packFlow = usePackFlow();
  const showsDownload = useDownloadDialogHost();
  const consent = useConsent();
  const appUpdate = useAppUpdate();
  const [preview, setPreview] = useState<BackupPreview | undefined>(undefined);
  const [restoring, setRestoring] = useState(false);
  const exporting = useRef(false);
  const progressRef = useRef(props.progress);
  progressRef.current = props.progress;
  useEffect(() => {
    if (appUpdateChecked || !props.autoUpdatePrompt || !isDesktopShell()) return;
    appUpdateChecked = true;
    void checkForAppUpdate(true);
    // Once per page run, the first time the home screen is shown to an onboarded user with no session.
  }, [props.autoUpdatePrompt]);

  // An update the check found is offered on the home screen with no session, one dialog at a
  // time: after another dialog, and after a pack download that is running or about to start.
  const downloadBusy = packFlow.download !== undefined || packFlow.readying > 0;
  useEffect(() => {
    if (!appUpdate.duePrompt || !props.autoUpdatePrompt || dialog !== null || downloadBusy) return;
    if (takeDuePrompt()) props.onOpen("appUpdate");
  }, [appUpdate.duePrompt, props.autoUpdatePrompt, dialog, downloadBusy]);

  if (props.backupActions) props.backupActions.current = { exportNow: () => void exportNow(), preview: setPreview };

  const exportNow = async () => {
    if (exporting.current) return;
    exporting.current = true;
    try {
      // A storage that reads as empty after it failed would give a backup without what the disk holds.
      if (storageShowsEmpty()) {
        showToast((lang) => appText(lang).backupUnreadableStoreError);
        return;
      }
      const backup = buildBackup(progressRef.current, loadActiveExam() ?? null, getPrefs());
      const name = await exportBackup(backup, getPrefs().appLocale);
      if (name === undefined) return;
      onClose();
      showToast((lang) => formatText(appText(lang).backupExportedToast, { name }), { passing: true });
    } catch (err) {
      const error = failureText(err);
      showToast((lang) => saveFailureText(error, lang));
    } finally {
      exporting.current = false;
    }
  };

  const restore = async (data: BackupFile, mode: RestoreMode) => {
    if (restoring) return;
    setRestoring(true);
    try {
      let paused: ActiveExamSession | null | undefined;
      const outcome = await applyRestore(data, mode, {
        progress: progressRef.current,
        prefs: getPrefs(),
        pausedExamId: loadActiveExam()?.id,
        saveProgress: (record, replace) => {
          const write = writeProgress(record, undefined, { replace });
          if (write.ok) props.onProgressRestored(record);
          return write;
        },
        savePrefs: (prefs) => updatePrefs(() => prefs),
        savePausedMock: (session) => {
          storePausedMock(session);
          paused = session ?? null;
        },
        // A bank that cannot be made ready now is loaded when a screen needs it; the records are restored all the same.
        ensureReady: async (ids) => {
          await Promise.all(ids.map((id) => ensureCategoryReady(id).catch(() => undefined)));
        },
      });
      if (!outcome.ok) {
        // Nothing was written: the preview stays open on the present records.
        showToast((lang) => (outcome.reason === "tooLarge" ? appText(lang).backupTooLargeForStore : appText(lang).storageFullToast));
        return;
      }
      // The paused mock is rebuilt once its bank is ready; one that cannot be is not kept, and the
      // paused exam it replaces is gone either way.
      let pausedLost = false;
      if (paused !== undefined) {
        const rebuilt = rebuildPausedMock(paused, allMockPapers(), Date.now());
        props.onPausedMockRestored(rebuilt.live);
        if (rebuilt.lost) {
          removeActiveExam();
          pausedLost = true;
        }
      }
      raiseBankRevision();
      setPreview(undefined);
      onClose();
      // The restored settings may bring another interface language: the toast reads in it.
      // A plain confirmation goes by itself; the paused mock that could not be kept is told until closed.
      showToast(
        (lang) => {
          const t = appText(lang);
          return pausedLost ? t.backupPausedMockNotRestored : mode === "merge" ? t.backupMergedToast : t.backupRestoredToast;
        },
        { passing: !pausedLost },
      );
    } catch (err) {
      showToast(failureText(err));
    } finally {
      setRestoring(false);
    }
  };

  // Completing a download: an update's changes adjust the progress and open the update list.
  const confirmDownload = () => {
    const done = closeDownload();
    const pending = done?.pendingUpdate;
    if (!done || !pending) return;
    const reconcile = (record: ProgressStore) =>
      reconcileAfterUpdate({
        progress: record,
        completedMockPaperIds: examAttemptPaperIds(record),
        changedPracticeQuestionIds: pending.changedPracticeQuestionIds,
        changedMockExams: pending.changedMockExams,
      });
    const result = reconcile(progressRef.current);
    props.onUpdateProgress((record) => reconcile(record).nextProgress);
    setReconcilePrompt({
      categoryId: done.categoryId,
      changedPracticeCount: pending.changedPracticeQuestionIds.length,
      untakenCount: result.untakenPaperIds.length,
      takenMockPrompts: result.takenMockPrompts,
    });
    props.onOpen("packUpdates");
  };

  const findPaper = (categoryId: string, paperId: string) =>
    allMockPapers().find((p) => p.id === paperId && p.categoryId === categoryId);

  const redoChanged = (categoryId: string, prompt: ChangedMockPaperDto) => {
    const paper = findPaper(categoryId, prompt.paperId);
    const t = appText(language);
    const run = paper && changedQuestionsPaper(paper, prompt.changedQuestionIds, t.changedOnlySuffix, labelExam(categoryId, language));
    if (!run) {
      showToast(t.changedQuestionsNotFoundToast);
      return;
    }
    setReconcilePrompt(undefined);
    onClose();
    props.onStartPractice?.(run, changedQuestionsScope(categoryId, prompt.paperId));
  };

  const redoFull = (categoryId: string, prompt: ChangedMockPaperDto) => {
    const paper = findPaper(categoryId, prompt.paperId);
    if (!paper) return;
    setReconcilePrompt(undefined);
    onClose();
    props.onRedoFullMock?.(paper);
  };

  const closeList = () => {
    setReconcilePrompt(undefined);
    onClose();
  };

  const download = packFlow.download;
  const home = homeText(language);
  return (
    <>
      <FeedbackForm open={dialog === "feedback"} uiLang={language} onClose={onClose} />
      {dialog === "countdown" ? <PrefsCountdownDialog language={language} locked={props.candidateLocked} onClose={onClose} /> : null}
      {dialog === "terms" ? <TermsViewer uiLang={language} consent={consent} onRerun={rerunOnboarding} onClose={onClose} /> : null}
      {dialog === "backup" ? (
        <ModalDialog title={home.backupModalTitle} width={680} language={language} onBackdrop={onClose} className="zv-bk-modal">
          <p className="zv-bk-lead">{home.backupModalDesc}</p>
          <BackupPanel
            uiLang={language}
            onExport={() => void exportNow()}
            onPreview={(checked) => {
              onClose();
              setPreview(checked);
            }}
          />
        </ModalDialog>
      ) : null}
      {preview ? (
        <BackupPreviewDialog
          uiLang={language}
          preview={preview}
          busy={restoring}
          onCancel={() => setPreview(undefined)}
          onApply={(data, mode) => void restore(data, mode)}
        />
      ) : null}
      <PackUpdateList
        visible={dialog === "packUpdates"}
        updates={packFlow.packState?.availableUpdates ?? []}
        reconcilePrompt={packFlow.reconcilePrompt}
        uiLang={language}
        labelExam={labelExam}
        onStartUpdate={(categoryId) => {
          closeList();
          void runPackDownload(categoryId, "update", true);
        }}
        onRedoChangedQuestions={redoChanged}
        onRedoFullMockPaper={redoFull}
        onDismissPromptPaper={dismissPromptPaper}
        onClose={closeList}
      />
      <AppUpdateDialog
        visible={dialog === "appUpdate"}
        info={appUpdate.info}
        checking={appUpdate.checking}
        checkError={appUpdate.checkError}
        uiLang={language}
        onRecheck={() => void checkForAppUpdate(false)}
        onClose={onClose}
      />
      {download && showsDownload ? (
        <PackDownloadDialog
          visible={download.visible}
          examName={labelExam(download.categoryId, language)}
          purpose={download.purpose}
          tone={props.tone}
          progress={download.progress}
          uiLang={language}
          onRetry={retryDownload}
          onConfirmComplete={confirmDownload}
          onDismissError={() => void closeDownload()}
        />
      ) : null}
    </>
  );
}

/** Opening the update list from the home menu drops an old prompt and reads the pack state again. */
export function openPackUpdates(): void {
  setReconcilePrompt(undefined);
  void refreshPackState();
}

/** Opening the application update dialog from the home menu runs a check without a prompt. */
export function openAppUpdate(): void {
  void checkForAppUpdate(false);
}
