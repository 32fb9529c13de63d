// What a screen shows when a file of an installed pack (a listening clip, a
// PDF) fails to play or read: the pack's chunks are checked at once, and
// damage on this computer is told with the repair that fetches only the
// damaged parts; the repair's dialog is shown here, over any screen. When
// the pack is intact the screen's own failure line stays.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { bankOfCategory, categoryDisplayName } from "../catalog";
import { appText, formatText } from "../locale/uiText";
import { PackDownloadDialog } from "./PackDownloadDialog";
import { closeDownload, repairPack, reportPackFileFailure, retryDownload, useDownloadDialogHost, usePackFlow } from "./packFlow";

/** The category whose exam pack serves an address ("/zv-banks/<category>/…",
 *  also as a scheme address); undefined for anything else (public assets,
 *  locale files, outside addresses). */
export function packCategoryOfUrl(url: string): string | undefined {
  const m = /(?:^|\/\/[^/]+)\/zv-banks\/([^/?#]+)\/(?!i18n\/)/.exec(url);
  const code = m?.[1];
  return code && bankOfCategory(code) ? code : undefined;
}

export interface PackFileFailureProps {
  categoryId: string;
  language: string;
  /** The live mock exam: the clock keeps running, and the text says so. */
  live: boolean;
  /** The screen's own failure line, shown while the pack counts as intact. */
  fallback: ReactNode;
  /** The pack was downloaded again while the failure was shown: the failure is mended. */
  onRepaired?: () => void;
}

export function PackFileFailure(props: PackFileFailureProps) {
  const flow = usePackFlow();
  const { categoryId } = props;
  useEffect(() => {
    void reportPackFileFailure(categoryId);
  }, [categoryId]);
  const download = flow.download?.categoryId === categoryId ? flow.download : undefined;
  const showsDownload = useDownloadDialogHost(download !== undefined);
  // A repair that completes mends the failure: its line goes at once, and the
  // screen forgets the failure once the download dialog is closed.
  const [mended, setMended] = useState(false);
  const completed = download?.progress.status === "completed";
  useEffect(() => {
    if (completed) setMended(true);
  }, [completed]);
  const onRepaired = useRef(props.onRepaired);
  onRepaired.current = props.onRepaired;
  useEffect(() => {
    if (mended && !download) onRepaired.current?.();
  }, [mended, download]);
  const damaged = flow.damaged.includes(categoryId);
  const fallback = mended && props.onRepaired ? null : props.fallback;
  if (!damaged && !download) return <>{fallback}</>;
  const app = appText(props.language);
  const name = categoryDisplayName(categoryId, props.language);
  return (
    <>
      {damaged ? (
        <div className="zv-pack-file-damaged" role="alert" data-testid="pack-file-damaged">
          <p>{formatText(props.live ? app.packMediaDamagedLive : app.packMediaDamaged, { name })}</p>
          <button type="button" className="zv-btn zv-btn-blue" disabled={download?.visible === true} onClick={() => void repairPack(categoryId)}>
            {app.packRepairBtn}
          </button>
        </div>
      ) : (
        fallback
      )}
      {download && showsDownload ? (
        <PackDownloadDialog
          visible={download.visible}
          examName={name}
          purpose={download.purpose}
          tone={props.live ? "green" : "blue"}
          progress={download.progress}
          uiLang={props.language}
          onRetry={retryDownload}
          onConfirmComplete={() => void closeDownload()}
          onDismissError={() => void closeDownload()}
        />
      ) : null}
    </>
  );
}
