// Moving backup files in and out of the page: through the native save and
// open dialogs inside the desktop shell, as a blob download and a file
// chooser outside it. Content is never interpreted here.
import { failureText, isDesktopShell, pickBackupFile, saveBackupFile, type FileDialogWording } from "../bridge/backendBridge";
import { appText, formatText, resultText } from "../locale/uiText";
import { backupFileName, serializeBackup, type BackupFile } from "./backupFile";

/** Outside the shell: downloads the file through a temporary link; gives the file name. */
export function downloadBackup(backup: BackupFile): string {
  const name = backupFileName(backup.exportedAt);
  const blob = new Blob([serializeBackup(backup)], { type: "application/json" });
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 1000);
  return name;
}

/** The native dialog's title and buttons in the interface language. */
export function fileDialogWording(kind: "save" | "open", language: string): FileDialogWording {
  const app = appText(language);
  const words = resultText(language);
  return kind === "save"
    ? { dialogTitle: app.backupSaveDialogTitle, acceptLabel: words.save, cancelLabel: words.cancel }
    : { dialogTitle: app.backupOpenDialogTitle, acceptLabel: app.fileDialogOpenBtn, cancelLabel: words.cancel };
}

/** A failure the native side gives for both dialogs, in the interface language; undefined for others. */
function dialogFailureText(error: string, language: string): string | undefined {
  const app = appText(language);
  if (/^(Save|Open) file dialog closed unexpectedly/.test(error)) return app.fileDialogFailed;
  if (/^Invalid (save|backup file) path: /.test(error)) return app.backupNotLocalFile;
  return undefined;
}

/** Why a backup was not saved, in the interface language; the system's own words stay only as a detail. */
export function saveFailureText(error: string, language: string): string {
  const app = appText(language);
  const known = dialogFailureText(error, language);
  if (known) return known;
  if (/No space left on device|Disk quota exceeded/i.test(error)) return app.backupDiskFullError;
  if (/Permission denied|Read-only file system|Operation not permitted/i.test(error)) return app.backupNoPermission;
  const reason = error.replace(/^Failed to write backup file: /, "");
  return formatText(app.backupSaveFailed, { reason });
}

/** Saves a backup; the saved file's name, or undefined when nothing was saved (cancelled). Rejects on failure. */
export async function exportBackup(backup: BackupFile, language: string): Promise<string | undefined> {
  const proposed = backupFileName(backup.exportedAt);
  if (!isDesktopShell()) return downloadBackup(backup);
  const answer = await saveBackupFile(proposed, serializeBackup(backup), fileDialogWording("save", language));
  if (!answer || answer.cancelled || !answer.saved) return undefined;
  return answer.fileName || proposed;
}

export type PickOutcome = { kind: "text"; text: string } | { kind: "none" } | { kind: "failed"; error: string };

/** Why a chosen file was refused, in the interface language: too large, not
 *  UTF-8 text, or unreadable for the system's reason. */
export function pickFailureText(error: string, language: string): string {
  const app = appText(language);
  if (error.includes("exceeds the 50 MB limit")) return app.backupTooLargeFile;
  if (error.includes("valid UTF-8")) return app.backupNotTextFile;
  if (error.includes("not a regular file")) return app.backupNotRegularFile;
  const known = dialogFailureText(error, language);
  if (known) return known;
  const reason = error.replace(/^Failed to read backup file(?: metadata)?: /, "");
  return formatText(app.backupUnreadableFile, { reason });
}

/** Inside the shell: the native open dialog. */
export async function pickBackupText(language: string): Promise<PickOutcome> {
  try {
    const answer = await pickBackupFile(fileDialogWording("open", language));
    if (!answer || answer.cancelled || !answer.picked || typeof answer.content !== "string") return { kind: "none" };
    return { kind: "text", text: answer.content };
  } catch (err) {
    return { kind: "failed", error: failureText(err) };
  }
}
