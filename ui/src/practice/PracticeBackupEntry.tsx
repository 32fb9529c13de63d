// The backup tab of the record management menu: what a backup holds and the
// way into the backup manager's export and restore dialog.
import { homeText } from "../locale/uiText";

export function PracticeBackupEntry({ language, onOpen }: { language: string; onOpen: () => void }) {
  const home = homeText(language);
  return (
    <div className="zv-pr-backup-entry">
      <div className="zv-pr-backup-text">
        <strong>{home.backupModalTitle}</strong>
        <span>{home.backupModalDesc}</span>
      </div>
      <button type="button" className="zv-btn zv-btn-blue" data-testid="manage-backup-open" onClick={onOpen}>
        {home.backupRestore}
      </button>
    </div>
  );
}
