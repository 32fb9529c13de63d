// The application update check: the latest info, the "checking" flag and the
// last error text, kept for the page's life so that the home menu can show an
// offer after its dialog closed. The automatic check prompts at most once per
// latest version in a run of the web view (session storage).
import { useSyncExternalStore } from "react";
import { checkAppUpdate, failureText, isDesktopShell } from "../bridge/backendBridge";
import type { AppUpdateInfoDto } from "../bridge/types";
import { shouldPromptAppUpdate } from "./updateModel";

export const APP_UPDATE_PROMPTED_KEY = "zorvik_app_update_prompted_v";

export interface AppUpdateState {
  info: AppUpdateInfoDto | undefined;
  checking: boolean;
  checkError: string;
}

let state: AppUpdateState = { info: undefined, checking: false, checkError: "" };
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
 * `prompt`, resolves true when the dialog should open now: an update this run
 * has not yet offered, while `canPrompt` still holds after the answer came.
 */
export async function checkForAppUpdate(prompt: boolean, canPrompt: () => boolean = () => true): Promise<boolean> {
  if (!isDesktopShell()) return false;
  set({ checking: true, checkError: "" });
  try {
    const info = await checkAppUpdate();
    if (info && typeof info === "object" && typeof info.latestVersion === "string") set({ info });
    if (prompt && info && canPrompt() && shouldPromptAppUpdate(info, readPrompted())) {
      writePrompted(info.latestVersion);
      return true;
    }
    return false;
  } catch (err) {
    set({ checkError: failureText(err) });
    return false;
  } finally {
    set({ checking: false });
  }
}
