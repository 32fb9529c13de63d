// The line an exam's menus show while its bank is not available: loading,
// not imported yet, a download that failed (kept after its dialog closed,
// with its retry), a pack the server does not have, or (inside the shell)
// installed but damaged: on this computer, with the repair that downloads
// the damaged parts again, or on the server, where no repair can help.
import { appText, formatText } from "../locale/uiText";
import { downloadFailureText, failureCause, retryHelps } from "./failureCause";
import { repairPack, runPackDownload, usePackFlow } from "./packFlow";

export interface BankMissingLineProps {
  categoryId: string;
  name: string;
  language: string;
  loading: boolean;
  /** The line while loading. */
  loadingText: string;
  /** The line when the bank is simply not there; default "{name} · Bank coming soon". */
  missingText?: string;
}

export function BankMissingLine(props: BankMissingLineProps) {
  const flow = usePackFlow();
  const app = appText(props.language);
  const busy = flow.download?.visible === true;
  if (props.loading) return <p className="zv-home-muted">{props.loadingText}</p>;
  if (flow.serverDamaged.includes(props.categoryId)) {
    return (
      <div className="zv-home-damaged" role="alert" data-testid="pack-server-damaged">
        <p>{formatText(app.packServerDamagedNotice, { name: props.name })}</p>
      </div>
    );
  }
  if (flow.damaged.includes(props.categoryId)) {
    return (
      <div className="zv-home-damaged" role="alert" data-testid="pack-damaged">
        <p>{formatText(app.packDamagedNotice, { name: props.name })}</p>
        <button type="button" className="zv-btn zv-btn-blue" disabled={busy} onClick={() => void repairPack(props.categoryId)}>
          {app.packRepairBtn}
        </button>
      </div>
    );
  }
  const failure = flow.failed[props.categoryId];
  if (failure !== undefined) {
    const cause = failureCause(failure);
    if (cause === "unavailable") {
      return (
        <p className="zv-home-muted" data-testid="pack-unavailable">
          {formatText(app.bankUnavailableNotice, { name: props.name })}
        </p>
      );
    }
    return (
      <div className="zv-home-damaged" role="alert" data-testid="pack-download-failed">
        <p>{formatText(app.bankDownloadFailedNotice, { name: props.name, reason: downloadFailureText(failure, props.language) })}</p>
        {retryHelps(cause) ? (
          <button type="button" className="zv-btn zv-btn-blue" disabled={busy} onClick={() => void runPackDownload(props.categoryId, "install", false)}>
            {app.dlRetry}
          </button>
        ) : null}
      </div>
    );
  }
  return <p className="zv-home-muted">{props.missingText ?? formatText(app.bankNotImported, { name: props.name })}</p>;
}
