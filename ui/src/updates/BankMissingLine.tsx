// The line an exam's menus show while its bank is not available: loading,
// not imported yet, or (inside the shell) installed but damaged on disk, with
// the repair that downloads the pack again.
import { appText, formatText } from "../locale/uiText";
import { repairPack, usePackFlow } from "./packFlow";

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
  if (props.loading) return <p className="zv-home-muted">{props.loadingText}</p>;
  if (flow.damaged.includes(props.categoryId)) {
    const busy = flow.download?.visible === true;
    return (
      <div className="zv-home-damaged" role="alert" data-testid="pack-damaged">
        <p>{formatText(app.packDamagedNotice, { name: props.name })}</p>
        <button type="button" className="zv-btn zv-btn-blue" disabled={busy} onClick={() => void repairPack(props.categoryId)}>
          {app.packRepairBtn}
        </button>
      </div>
    );
  }
  return <p className="zv-home-muted">{props.missingText ?? formatText(app.bankNotImported, { name: props.name })}</p>;
}
