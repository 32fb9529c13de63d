// Whether the disk under the application's data still has room for the
// progress record. The web view's local storage takes a write in memory and
// fails later, quietly, when its database cannot grow on a full disk; so
// the page asks the native side for the free space after every save and
// holds the next save back while the disk is below the margin. What the
// disk already holds (the last good record) then stays as it is.
import { getStorageSpace, isDesktopShell } from "../bridge/backendBridge";

/** Room kept free beyond what a rewrite of the record needs. */
export const DISK_SPARE_BYTES = 1024 * 1024;

/** A rewrite needs the record twice (the database and its journal), two bytes per character. */
export function diskRoomNeeded(recordChars: number): number {
  return DISK_SPARE_BYTES + 4 * Math.max(0, recordChars);
}

export interface DiskRoomReport {
  /** Free bytes of the data directory's file system. */
  freeBytes: number;
  /** True when the next save fits with the margin. */
  enough: boolean;
}

let freeBytes: number | undefined;
let recordChars = 0;
let asking = false;
/** The shell gave no figure (an older shell, or the question failed): room cannot be known. */
let unmeasured = false;
let askAgain = false;
let listener: ((report: DiskRoomReport) => void) | undefined;

/** False only once the native side has said the disk is below the margin. */
export function diskHasRoom(): boolean {
  return freeBytes === undefined || freeBytes >= diskRoomNeeded(recordChars);
}

/** Whether the disk's free space can be asked for at all (only inside the desktop shell). */
export function diskRoomMeasured(): boolean {
  return isDesktopShell() && !unmeasured;
}

/** The last free-space figure, when one is known. */
export function lastFreeBytes(): number | undefined {
  return freeBytes;
}

/** Called with every fresh figure (one listener: the progress writer). */
export function onDiskRoom(handler: ((report: DiskRoomReport) => void) | undefined): void {
  listener = handler;
}

/**
 * Asks for a fresh figure (at most one question in flight; a request made
 * meanwhile asks once more afterwards). `chars` is the size of the record
 * the next save writes. Outside the shell nothing is asked.
 */
export function checkDiskRoom(chars: number): void {
  recordChars = chars;
  if (asking) {
    askAgain = true;
    return;
  }
  asking = true;
  void getStorageSpace()
    .then(
      (space) => space,
      () => undefined,
    )
    .then((space) => {
      if (!space || typeof space.freeBytes !== "number") {
        // A save waiting for a figure is not held for ever: without one, room is taken as there.
        unmeasured = true;
        listener?.({ freeBytes: NaN, enough: true });
        return;
      }
      unmeasured = false;
      freeBytes = space.freeBytes;
      listener?.({ freeBytes: space.freeBytes, enough: diskHasRoom() });
    })
    .catch(() => undefined)
    .finally(() => {
      asking = false;
      if (askAgain) {
        askAgain = false;
        checkDiskRoom(recordChars);
      }
    });
}

/** Forgets every figure (tests). */
export function resetDiskRoom(): void {
  freeBytes = undefined;
  recordChars = 0;
  asking = false;
  askAgain = false;
  unmeasured = false;
  listener = undefined;
}
