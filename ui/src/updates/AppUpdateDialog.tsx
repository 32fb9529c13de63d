// The application update dialog: the check's outcome, and for an offered
// update the verified download with its progress. While the download runs the
// dialog cannot be closed. Its own progress, error and launch text live only
// while it is shown (the host unmounts it when hidden). When the desktop
// takes no Debian package, the dialog says where the verified package was
// saved and how to install it by hand.
import { useState } from "react";
import { createPortal } from "react-dom";
import { downloadAndInstallAppUpdate, failureText, openExternalUrl, openInstallerFolder } from "../bridge/backendBridge";
import type { AppUpdateInfoDto, AppUpdateProgress } from "../bridge/types";
import { appText, formatText, uiText } from "../locale/uiText";
import { useStage } from "../shell/FixedStage";
import { downloadFailureText, failureCause } from "./failureCause";
import { appUpdateBarWidth, appUpdateSizeLine } from "./updateModel";
import "./updates.css";
import { useEscapeKey } from "../shell/escapeKey";

/** The command that installs a package saved as `fileName`, run in its folder. */
export function aptInstallCommand(installerPath: string): string {
  const fileName = installerPath.split("/").pop() ?? installerPath;
  return `sudo apt install ./${fileName}`;
}

/** The text that says the package is being handed over, by platform. */
function launchingText(t: ReturnType<typeof appText>, platform: string | undefined): string {
  if (platform === "linux") return t.appUpdLaunchingLinux;
  if (platform === "windows") return t.appUpdLaunchingWin;
  return t.appUpdLaunchingMac;
}

/** The site's download page, opened when the update cannot be fetched here. */
export const APP_DOWNLOAD_PAGE_URL = "https://zorvik.app/download";

export interface AppUpdateDialogProps {
  visible: boolean;
  info: AppUpdateInfoDto | undefined;
  checking: boolean;
  checkError: string;
  uiLang: string;
  onRecheck: () => void;
  onClose: () => void;
}

export function AppUpdateDialog(props: AppUpdateDialogProps) {
  if (!props.visible) return null;
  return <AppUpdatePanel {...props} />;
}

function AppUpdatePanel({ info, checking, checkError, uiLang, onRecheck, onClose }: AppUpdateDialogProps) {
  const { overlayRoot } = useStage();
  const t = appText(uiLang);
  const close = uiText(uiLang).close;
  const [progress, setProgress] = useState<AppUpdateProgress | undefined>(undefined);
  const [error, setError] = useState("");
  const [launchText, setLaunchText] = useState("");
  const [savedAt, setSavedAt] = useState("");
  const [folderFailed, setFolderFailed] = useState(false);
  const running = progress?.status === "downloading" || progress?.status === "verifying";
  const launched = progress?.status === "launching";

  const start = async () => {
    if (!info || !info.hasUpdate || running) return;
    setError("");
    setLaunchText("");
    setSavedAt("");
    setFolderFailed(false);
    setProgress({ status: "downloading", downloadedBytes: 0, totalBytes: 0, percent: 0, error: null });
    try {
      const answer = await downloadAndInstallAppUpdate(info, (p) => setProgress(p));
      if (answer?.launched) {
        setProgress((p) => ({ status: "launching", downloadedBytes: p?.downloadedBytes ?? 0, totalBytes: p?.totalBytes ?? 0, percent: 100, error: null }));
        setLaunchText(launchingText(t, info.platform));
      } else if (answer?.installerPath) {
        // Verified and saved, but nothing on the desktop opened it.
        setProgress((p) => ({ status: "launching", downloadedBytes: p?.downloadedBytes ?? 0, totalBytes: p?.totalBytes ?? 0, percent: 100, error: null }));
        setSavedAt(answer.installerPath);
      } else {
        setProgress(undefined);
      }
    } catch (err) {
      const text = failureText(err);
      setError(text ? downloadFailureText(text, uiLang) : t.appUpdOfflineErr);
      setProgress({ status: "error", downloadedBytes: 0, totalBytes: 0, percent: 0, error: text });
    }
  };

  const manual = (asLink: boolean) => (
    <button
      type="button"
      className={asLink ? "zv-upd-link" : "zv-btn zv-btn-neutral"}
      disabled={running}
      onClick={() => void openExternalUrl(APP_DOWNLOAD_PAGE_URL)}
    >
      {t.appUpdManualDownload}
    </button>
  );

  let body;
  let foot;
  if (checking && !running) {
    body = (
      <p className="zv-upd-checking">
        <span className="zv-upd-spinner" aria-hidden="true" />
        {t.appUpdChecking}
      </p>
    );
    foot = (
      <button type="button" className="zv-btn zv-btn-neutral" onClick={onClose}>
        {close}
      </button>
    );
  } else if (!info) {
    body = checkError ? (
      <div className="zv-upd-error" role="alert">
        <strong>{t.appUpdOfflineErr}</strong>
        <span>{checkError}</span>
      </div>
    ) : (
      <p className="zv-upd-muted">{t.appUpdOfflineErr}</p>
    );
    foot = (
      <>
        {manual(false)}
        <button type="button" className="zv-btn zv-btn-blue" onClick={onRecheck}>
          {t.appUpdCheckBtn}
        </button>
      </>
    );
  } else if (!info.hasUpdate) {
    body = (
      <p className="zv-upd-uptodate">
        <span className="zv-upd-ok" aria-hidden="true">
          ✓
        </span>
        {formatText(t.appUpdUpToDate, { v: info.currentVersion })}
      </p>
    );
    foot = (
      <>
        <button type="button" className="zv-btn zv-btn-neutral" onClick={onRecheck}>
          {t.appUpdCheckBtn}
        </button>
        <button type="button" className="zv-btn zv-btn-blue" onClick={onClose}>
          {close}
        </button>
      </>
    );
  } else {
    const percent = progress ? progress.percent : 0;
    const label = progress?.status === "verifying" ? t.appUpdVerifying : launched ? launchText : t.appUpdDownloading;
    body = (
      <>
        <div className="zv-upd-offer">
          <div className="zv-upd-card-head">
            <strong>{formatText(t.appUpdAvailableTitle, { v: info.latestVersion })}</strong>
            {info.sizeText ? <span className="zv-upd-badge">{info.sizeText}</span> : null}
          </div>
          <p className="zv-upd-compare">{formatText(t.appUpdVersionCompare, { a: info.currentVersion, b: info.latestVersion })}</p>
          <p className="zv-upd-muted">{t.appUpdKeepsProgress}</p>
        </div>
        {progress && progress.status !== "error" && !savedAt ? (
          <div className="zv-upd-progress" data-testid="app-update-progress">
            <div className="zv-upd-progress-label">
              <span>{label}</span>
              <span>{Math.round(percent)}%</span>
            </div>
            <div className="zv-upd-bar">
              <div className="zv-upd-bar-fill" style={{ width: `${appUpdateBarWidth(percent)}%` }} />
            </div>
            {progress.status === "downloading" ? (
              <p className="zv-upd-sizes">{appUpdateSizeLine(progress.downloadedBytes, progress.totalBytes)}</p>
            ) : null}
          </div>
        ) : null}
        {savedAt ? (
          <div className="zv-upd-handover" role="alert" data-testid="app-update-handover">
            <p>{t.appUpdHandOverFailed}</p>
            <code data-testid="app-update-saved-path">{savedAt}</code>
            <p>{t.appUpdInstallByCommand}</p>
            <code data-testid="app-update-command">{aptInstallCommand(savedAt)}</code>
            <button
              type="button"
              className="zv-btn zv-btn-neutral"
              onClick={() => {
                setFolderFailed(false);
                openInstallerFolder().catch(() => setFolderFailed(true));
              }}
            >
              {t.appUpdOpenFolderBtn}
            </button>
            {folderFailed ? <p className="zv-upd-handover-fail">{t.appUpdOpenFolderFailed}</p> : null}
          </div>
        ) : null}
        {error ? (
          <div className="zv-upd-error" role="alert" data-testid="app-update-error">
            <span>{error}</span>
            {/* The same installer would come again: the website is the way on. */}
            {failureCause(progress?.error) === "installer" ? manual(false) : null}
          </div>
        ) : null}
      </>
    );
    foot = (
      <>
        <span className="zv-upd-foot-left">{manual(true)}</span>
        {running ? null : (
          <button type="button" className="zv-btn zv-btn-neutral" onClick={onClose}>
            {t.dlLater}
          </button>
        )}
        <button type="button" className="zv-btn zv-btn-green" disabled={running || launched} onClick={() => void start()}>
          {running ? t.appUpdDownloading : launched ? "100%" : t.appUpdDownloadInstallBtn}
        </button>
      </>
    );
  }

  useEscapeKey(true, running ? undefined : onClose);
  const dialog = (
    <div
      className="zv-upd-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && !running) onClose();
      }}
    >
      <div className="zv-upd-panel" style={{ maxWidth: 520 }} role="dialog" aria-modal="true" aria-labelledby="zv-appupd-title">
        <div className="zv-upd-head">
          <h2 id="zv-appupd-title">{t.appUpdModalTitle}</h2>
          {running ? null : (
            <button type="button" className="zv-upd-x zv-mark" aria-label={close} title={close} onClick={onClose}>
              ✕
            </button>
          )}
        </div>
        <div className="zv-upd-body">{body}</div>
        <div className="zv-upd-foot">{foot}</div>
      </div>
    </div>
  );
  return createPortal(dialog, overlayRoot ?? document.body);
}
