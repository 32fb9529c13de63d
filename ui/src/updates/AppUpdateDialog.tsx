// The application update dialog: the check's outcome, and for an offered
// update the verified download with its progress. While the download runs the
// dialog cannot be closed. Its own progress, error and launch text live only
// while it is shown (the host unmounts it when hidden).
import { useState } from "react";
import { createPortal } from "react-dom";
import { downloadAndInstallAppUpdate, failureText, openExternalUrl } from "../bridge/backendBridge";
import type { AppUpdateInfoDto, AppUpdateProgress } from "../bridge/types";
import { appText, formatText, uiText } from "../locale/uiText";
import { useStage } from "../shell/FixedStage";
import { appUpdateBarWidth, appUpdateSizeLine } from "./updateModel";
import "./updates.css";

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
  const running = progress?.status === "downloading" || progress?.status === "verifying";
  const launched = progress?.status === "launching";

  const start = async () => {
    if (!info || !info.hasUpdate || running) return;
    setError("");
    setLaunchText("");
    setProgress({ status: "downloading", downloadedBytes: 0, totalBytes: 0, percent: 0, error: null });
    try {
      const answer = await downloadAndInstallAppUpdate(info, (p) => setProgress(p));
      if (answer?.launched) {
        setProgress((p) => ({ status: "launching", downloadedBytes: p?.downloadedBytes ?? 0, totalBytes: p?.totalBytes ?? 0, percent: 100, error: null }));
        setLaunchText(t.appUpdLaunchingMac);
      } else {
        setProgress(undefined);
      }
    } catch (err) {
      const text = failureText(err);
      setError(text || t.appUpdOfflineErr);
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
        {progress && progress.status !== "error" ? (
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
        {error ? (
          <div className="zv-upd-error" role="alert">
            <span>{error}</span>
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
            <button type="button" className="zv-upd-x" aria-label={close} title={close} onClick={onClose}>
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
