// Moving backup files in and out of the page: through the native save and
// open dialogs inside the desktop shell, as a blob download and a file
// chooser outside it. Content is never interpreted here.
import { failureText, isDesktopShell, pickBackupFile, saveBackupFile } from "../bridge/backendBridge";
import { appText, formatText } from "../locale/uiText";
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

/** Saves a backup; the saved file's name, or undefined when nothing was saved (cancelled). Rejects on failure. */
export async function exportBackup(backup: BackupFile): Promise<string | undefined> {
  const proposed = backupFileName(backup.exportedAt);
  if (!isDesktopShell()) return downloadBackup(backup);
  const answer = await saveBackupFile(proposed, serializeBackup(backup));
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
  const reason = error.replace(/^Failed to read backup file(?: metadata)?: /, "");
  return formatText(app.backupUnreadableFile, { reason });
}

/** Inside the shell: the native open dialog. */
export async function pickBackupText(): Promise<PickOutcome> {
  try {
    const answer = await pickBackupFile();
    if (!answer || answer.cancelled || !answer.picked || typeof answer.content !== "string") return { kind: "none" };
    return { kind: "text", text: answer.content };
  } catch (err) {
    return { kind: "failed", error: failureText(err) };
  }
}
