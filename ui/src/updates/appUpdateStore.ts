// The application update check: the latest info, the "checking" flag and the
// last error text, kept for the page's life so that the home menu can show an
// offer after its dialog closed. The automatic check prompts at most once per
// latest version in a run of the web view (session storage); an offer it
// finds waits as due until the home screen can show it alone.
import { useSyncExternalStore } from "react";
import { checkAppUpdate, failureText, isDesktopShell } from "../bridge/backendBridge";
import type { AppUpdateInfoDto } from "../bridge/types";
import { shouldPromptAppUpdate } from "./updateModel";

export const APP_UPDATE_PROMPTED_KEY = "zorvik_app_update_prompted_v";

export interface AppUpdateState {
  info: AppUpdateInfoDto | undefined;
  checking: boolean;
  checkError: string;
  /** The version the automatic check found and has not offered yet ("" for none). */
  duePrompt: string;
}

let state: AppUpdateState = { info: undefined, checking: false, checkError: "", duePrompt: "" };
const listeners = new Set<() => void>();

function set(patch: Partial<AppUpdateState>): void {
  state = { ...state, ...patch };
  for (const l of Array.from(listeners)) l();
}

export function appUpdateState(): AppUpdateState {
  return state;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useAppUpdate(): AppUpdateState {
  return useSyncExternalStore(subscribe, appUpdateState, appUpdateState);
}

function readPrompted(): string {
  try {
    return window.sessionStorage.getItem(APP_UPDATE_PROMPTED_KEY) ?? "";
  } catch {
    return "";
  }
}

function writePrompted(version: string): void {
  try {
    window.sessionStorage.setItem(APP_UPDATE_PROMPTED_KEY, version);
  } catch {
    // Without storage the prompt may come again in this run; nothing else is lost.
  }
}

/**
 * Checks for an application update (only inside the desktop shell). With
 * `prompt`, an update this run has not yet offered becomes due: the home
 * screen offers it with takeDuePrompt once nothing else is shown.
 */
export async function checkForAppUpdate(prompt: boolean): Promise<void> {
  if (!isDesktopShell()) return;
  set({ checking: true, checkError: "" });
  try {
    const info = await checkAppUpdate();
    if (info && typeof info === "object" && typeof info.latestVersion === "string") set({ info });
    if (prompt && info && shouldPromptAppUpdate(info, readPrompted())) set({ duePrompt: info.latestVersion });
  } catch (err) {
    set({ checkError: failureText(err) });
  } finally {
    set({ checking: false });
  }
}

/** Takes the due offer: answers whether to open the dialog now, and records
 *  the version as offered in this run when it does. */
export function takeDuePrompt(): boolean {
  const version = state.duePrompt;
  if (!version) return false;
  set({ duePrompt: "" });
  if (readPrompted() === version) return false;
  writePrompted(version);
  return true;
}
