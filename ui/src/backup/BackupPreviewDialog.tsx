// Confirms a restore: what the checked file holds, and the choice between
// merging it into the present data and replacing the present data with it.
import { formatDateTime } from "../locale/uiLanguages";
import { formatText, homeText, uiText } from "../locale/uiText";
import { ModalDialog } from "../shell/ModalDialog";
import { settingsSummaryParts, type BackupFile, type BackupPreview, type RestoreMode } from "./backupFile";
import "./backup.css";

export interface BackupPreviewDialogProps {
  uiLang: string;
  preview: BackupPreview;
  busy?: boolean;
  onCancel: () => void;
  onApply: (data: BackupFile, mode: RestoreMode) => void;
}

export function BackupPreviewDialog({ uiLang, preview, busy = false, onCancel, onApply }: BackupPreviewDialogProps) {
  const t = homeText(uiLang);
  const settings = preview.data.settings;
  const settingsText = settings
    ? [t.backupPreviewIncluded, ...settingsSummaryParts(settings)].join(" · ")
    : t.backupPreviewNo;
  const rows: [string, string | number][] = [
    [t.backupPreviewMockCount, preview.mockCount],
    [t.backupPreviewPracticeCount, preview.evidenceCount],
    [t.backupPreviewFavoritesCount, preview.favoritesCount],
    [t.backupPreviewPausedMock, preview.hasActiveExam ? t.backupPreviewYes : t.backupPreviewNo],
    [t.backupPreviewInfoSettings, settingsText],
  ];
  return (
    <ModalDialog title={t.backupPreviewTitle} width={560} language={uiLang} onBackdrop={busy ? undefined : onCancel} className="zv-bk-modal">
      <div className="zv-bk-preview" data-testid="backup-preview">
        <p className="zv-bk-exported">{formatText(t.backupPreviewExportedAt, { time: formatDateTime(preview.data.exportedAt, uiLang) })}</p>
        <dl className="zv-bk-grid">
          {rows.map(([label, value]) => (
            <div key={label} className="zv-bk-cell">
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
        <p className="zv-bk-hint">{t.backupPreviewHint}</p>
        <div className="zv-bk-buttons">
          <button type="button" className="zv-btn zv-btn-neutral" disabled={busy} onClick={onCancel}>
            {uiText(uiLang).cancel}
          </button>
          <button type="button" className="zv-btn zv-btn-blue" disabled={busy} onClick={() => onApply(preview.data, "merge")}>
            {t.backupMergeBtn}
          </button>
          <button type="button" className="zv-btn zv-btn-green" disabled={busy} onClick={() => onApply(preview.data, "overwrite")}>
            {t.backupOverwriteBtn}
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
