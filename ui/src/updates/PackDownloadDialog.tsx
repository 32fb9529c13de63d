// The progress dialog of a pack install or update: a ring with the shown
// percent, the status line, the sizes, and the buttons of its state.
import { createPortal } from "react-dom";
import type { PackDownloadProgress } from "../bridge/types";
import { appText, formatText, uiText } from "../locale/uiText";
import { useStage } from "../shell/FixedStage";
import { downloadFailureText, failureCause, retryHelps } from "./failureCause";
import { packSizeLine, packStatusLine, shownPercent, type DownloadPurpose } from "./updateModel";
import "./updates.css";
import { useEscapeKey } from "../shell/escapeKey";

export interface PackDownloadDialogProps {
  visible: boolean;
  examName: string;
  purpose: DownloadPurpose;
  progress: PackDownloadProgress;
  tone?: "blue" | "green";
  uiLang: string;
  onRetry: () => void;
  onConfirmComplete: () => void;
  onDismissError: () => void;
}

const RADIUS = 55.5;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

export function PackDownloadDialog(props: PackDownloadDialogProps) {
  const { overlayRoot } = useStage();
  // Escape takes the dialog's way out: "Later" after a failure, "Start now" once done.
  const shownStatus = props.progress?.status;
  useEscapeKey(props.visible, shownStatus === "error" ? props.onDismissError : shownStatus === "completed" ? props.onConfirmComplete : undefined);
  if (!props.visible) return null;
  const t = appText(props.uiLang);
  const { progress, purpose, examName } = props;
  const failed = progress.status === "error";
  // A pack the server does not have, or serves damaged, is not offered again.
  const retryable = failed && retryHelps(failureCause(progress.error));
  const completed = progress.status === "completed";
  const percent = shownPercent(progress);
  const green = props.tone === "green";
  const color = failed ? "#c93b2b" : green ? (completed ? "#1f6b24" : "#5d8f2b") : "#2259a6";
  const header = failed ? "#b7281e" : green ? (completed ? "#1f6b24" : "#5d8f2b") : "#2259a6";
  // Nothing to fetch: the dialog tells that the bank is not available instead of a stalled download.
  const unavailable = failed && !retryable;
  const title = completed
    ? formatText(t.dlCompletedTitle, { exam: examName })
    : unavailable
      ? formatText(t.dlUnavailableTitle, { exam: examName })
      : formatText(purpose === "update" ? t.dlUpdateTitle : t.dlInstallTitle, { exam: examName });
  const line = packStatusLine(progress.status);
  const status =
    line === "error"
      ? progress.error
        ? downloadFailureText(progress.error, props.uiLang)
        : t.dlErrorFallback
      : line === "done"
        ? purpose === "update"
          ? t.dlUpdateDone
          : t.dlInstallDone
        : line === "verifying"
          ? t.dlVerifying
          : line === "preparing"
            ? t.dlPreparing
            : purpose === "update"
              ? t.dlUpdateActive
              : t.dlInstallActive;
  const sizes = packSizeLine(progress);
  // Nothing is paused when no retry can help.
  const badge = completed ? "100%" : failed ? (retryable ? t.dlPausedBadge : "") : `${percent}%`;

  const dialog = (
    <div className="zv-upd-backdrop zv-dl-backdrop">
      <div className="zv-dl-panel" role="dialog" aria-modal="true" aria-labelledby="zv-dl-title" data-testid="pack-download-dialog">
        <div className="zv-dl-head" style={{ background: header }}>
          <h2 id="zv-dl-title">{title}</h2>
          {badge ? <span className="zv-dl-badge">{badge}</span> : null}
        </div>
        <div className="zv-dl-body">
          <div
            className="zv-dl-ring"
            data-testid="pack-download-ring"
            {...(unavailable ? { role: "img", "aria-label": t.dlUnavailableRing } : { role: "progressbar", "aria-valuemin": 0, "aria-valuemax": 100, "aria-valuenow": percent })}
          >
            <svg width="120" height="120" viewBox="0 0 120 120" aria-hidden="true">
              <circle cx="60" cy="60" r={RADIUS} fill="none" stroke="#e5e8ec" strokeWidth="9" />
              <circle
                cx="60"
                cy="60"
                r={RADIUS}
                fill="none"
                stroke={color}
                strokeWidth="9"
                strokeLinecap="round"
                strokeDasharray={CIRCUMFERENCE}
                strokeDashoffset={unavailable ? CIRCUMFERENCE : CIRCUMFERENCE * (1 - percent / 100)}
                transform="rotate(-90 60 60)"
              />
            </svg>
            <div className="zv-dl-ring-text" style={{ color }}>
              {completed ? (
                <>
                  <span className="zv-dl-tick">✓</span>
                  <span className="zv-dl-small">100%</span>
                </>
              ) : unavailable ? (
                <>
                  <span className="zv-dl-tick" aria-hidden="true">✕</span>
                  <span className="zv-dl-small zv-dl-unavailable">{t.dlUnavailableRing}</span>
                </>
              ) : (
                <span className="zv-dl-big" data-testid="pack-download-percent">
                  {percent}
                  <small>%</small>
                </span>
              )}
            </div>
          </div>
          <p className={failed ? "zv-dl-status zv-dl-status-error" : "zv-dl-status"} data-testid="pack-download-status">
            {status}
          </p>
          {sizes ? <p className="zv-dl-sizes">{sizes}</p> : null}
        </div>
        <div className="zv-dl-foot">
          {failed && !retryable ? (
            <button type="button" className="zv-btn zv-btn-neutral" data-testid="pack-download-close" onClick={props.onDismissError}>
              {uiText(props.uiLang).close}
            </button>
          ) : failed ? (
            <>
              <button type="button" className="zv-btn zv-btn-neutral" onClick={props.onDismissError}>
                {t.dlLater}
              </button>
              <button type="button" className="zv-btn zv-btn-blue" onClick={props.onRetry}>
                {t.dlRetry}
              </button>
            </>
          ) : completed ? (
            <button type="button" className={`zv-btn ${green ? "zv-btn-green" : "zv-btn-blue"} zv-dl-wide`} onClick={props.onConfirmComplete}>
              {t.dlStartNow}
            </button>
          ) : (
            <p className="zv-dl-hint">{t.dlRunningHint}</p>
          )}
        </div>
      </div>
    </div>
  );
  return createPortal(dialog, overlayRoot ?? document.body);
}
