// The two backup actions side by side (export, restore) with the error line.
// Restoring reads and checks a file; a good one goes to the preview, a bad one
// shows why it was refused (not a backup, too large, not text, unreadable)
// and changes nothing.
import { useRef, useState, type ChangeEvent } from "react";
import { isDesktopShell } from "../bridge/backendBridge";
import { appText, homeText } from "../locale/uiText";
import { parseBackup, type BackupPreview } from "./backupFile";
import { pickBackupText, pickFailureText } from "./backupIo";
import "./backup.css";

/** The largest backup file read back (the native side's limit too). */
const BACKUP_MAX_BYTES = 52_428_800;

export interface BackupPanelProps {
  uiLang: string;
  onExport: () => void;
  onPreview: (preview: BackupPreview) => void;
}

export function BackupPanel({ uiLang, onExport, onPreview }: BackupPanelProps) {
  const t = homeText(uiLang);
  // The refusal shown under the buttons; empty when there is none.
  const [problem, setProblem] = useState("");
  const picking = useRef(false);
  const chooserRef = useRef<HTMLInputElement>(null);

  const check = (text: string) => {
    const result = parseBackup(text);
    if (result.ok) onPreview(result.preview);
    else setProblem(t.invalidBackupFile);
  };

  const restore = async () => {
    if (!isDesktopShell()) {
      chooserRef.current?.click();
      return;
    }
    if (picking.current) return;
    picking.current = true;
    setProblem("");
    try {
      const outcome = await pickBackupText(uiLang);
      if (outcome.kind === "failed") setProblem(pickFailureText(outcome.error, uiLang));
      else if (outcome.kind === "text") check(outcome.text);
    } finally {
      picking.current = false;
    }
  };

  const onChosen = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (!file) return;
    setProblem("");
    if (file.size > BACKUP_MAX_BYTES) {
      setProblem(appText(uiLang).backupTooLargeFile);
      return;
    }
    try {
      check(await file.text());
    } catch {
      setProblem(t.invalidBackupFile);
    }
  };

  return (
    <div className="zv-bk-panel">
      <div className="zv-bk-actions">
        <button type="button" className="zv-bk-action zv-bk-export" onClick={onExport}>
          <span className="zv-bk-icon" aria-hidden="true">
            <svg viewBox="0 0 24 24" width="26" height="26" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round">
              <path d="M12 3v12M7 10l5 5 5-5M4 17v3h16v-3" />
            </svg>
          </span>
          <strong>{t.exportTitle}</strong>
          <span className="zv-bk-desc">{t.exportDesc}</span>
          <span className="zv-bk-go">{t.exportAction}</span>
        </button>
        <button type="button" className="zv-bk-action zv-bk-restore" onClick={() => void restore()}>
          <span className="zv-bk-icon" aria-hidden="true">
            <svg viewBox="0 0 24 24" width="26" height="26" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round">
              <path d="M12 20V8M7 13l5-5 5 5M4 7V4h16v3" />
            </svg>
          </span>
          <strong>{t.restoreTitle}</strong>
          <span className="zv-bk-desc">{t.restoreDesc}</span>
          <span className="zv-bk-go">{t.restoreAction}</span>
        </button>
      </div>
      <input ref={chooserRef} type="file" accept=".json,application/json" hidden data-testid="backup-file" onChange={(e) => void onChosen(e)} />
      <p className="zv-bk-error" role="alert">
        {problem}
      </p>
    </div>
  );
}
