// The live exam's chrome mode: official English only (strict) or with
// interface-language hints (bilingual). Anything but a stored "bilingual",
// including unreadable storage, reads as strict; a failed write is ignored.
export const CHROME_MODE_KEY = "zorvik_mock_chrome_mode_v1";

export type ChromeMode = "strict" | "bilingual";

function pageStorage(): Storage | undefined {
  try {
    return typeof window !== "undefined" ? window.localStorage : undefined;
  } catch {
    return undefined;
  }
}

export function readChromeMode(storage: Storage | undefined = pageStorage()): ChromeMode {
  try {
    return storage?.getItem(CHROME_MODE_KEY) === "bilingual" ? "bilingual" : "strict";
  } catch {
    return "strict";
  }
}

export function writeChromeMode(mode: ChromeMode, storage: Storage | undefined = pageStorage()): void {
  try {
    storage?.setItem(CHROME_MODE_KEY, mode);
  } catch {
    // The choice holds for this screen only.
  }
}
