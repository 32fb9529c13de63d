// Writes the live progress record after a change; a refused write is never
// silent: the learner sees why (the store's quota is used up, the storage is
// unavailable, or the disk is nearly full) and what helps, and the record
// stays in memory so the next change tries again. Well before the quota is
// reached the learner is asked, once each time the record grows past the
// mark, to make room. Inside the desktop shell the web view's storage takes
// a write in memory and fails later, quietly, when its database cannot grow
// on a full disk; so a save counts as made only when the room it needed was
// known to be there:
// - a save that stores a new part (a hand-in, a filled part of answer
//   records) waits for a fresh free-space figure taken since the last save
//   (the figure is taken again every little while, so a hand-in at the end
//   of a long exam has one);
// - a save is held back while the disk is nearly full: the learner is told
//   how much room is left and what to do, and the last good record on disk
//   stays untouched;
// - when the figure taken after a save says the disk was short, what that
//   save stored may exist in memory only: the stored layout is forgotten and
//   the first save with room writes every part again.
import { appText, formatText } from "../locale/uiText";
import { clearToast, showToast } from "../shell/statusToast";
import { sizeText } from "../shell/sizeText";
import { checkDiskRoom, diskHasRoom, diskRoomMeasured, lastFreeBytes, onDiskRoom } from "./diskRoom";
import { STORAGE_WARN_SHARE, forgetStoredLayout, storedProgressChars, writeProgress } from "./storedRecord";
import type { ProgressStore } from "./types";

interface HeldSave {
  record: ProgressStore;
  language: string;
  storage?: Storage;
  options: PersistOptions;
}

export interface PersistOptions {
  /** The record holds a handed-in exam result: it may use the room kept for exams, and is written before the disk is asked. */
  handIn?: boolean;
}

/** How a save went: written, or not (held for the disk, or refused), with what a refused one still stored. */
export type PersistResult = { ok: true } | { ok: false; removed?: ProgressStore };

let held: HeldSave | undefined;
let lastSaved: HeldSave | undefined;
let warnedNearQuota = false;
let heldWritten: ((record: ProgressStore) => void) | undefined;
/** The held save waits only for a fresh free-space figure, not for room known to be short. */
let heldForFigure = false;
/** When a free-space figure with room came in after the last save. */
let roomKnownAt: number | undefined;
let recheck: ReturnType<typeof setInterval> | undefined;

/** A figure older than this does not count as known room for a new part. */
export const ROOM_FIGURE_MAX_AGE_MS = 60_000;
/** How often the figure is taken again while the page runs. */
export const DISK_RECHECK_MS = 20_000;

function roomKnown(): boolean {
  return roomKnownAt !== undefined && Date.now() - roomKnownAt < ROOM_FIGURE_MAX_AGE_MS;
}

/**
 * Whether the last save was held only until a fresh free-space figure comes
 * in (usually within moments), so nothing tells the learner it is short.
 */
export function progressSaveAwaitsRoomCheck(): boolean {
  return held !== undefined && heldForFigure;
}

/** Called when a held record is written once the disk has room again (one listener: the session flow). */
export function onHeldProgressWritten(listener: ((record: ProgressStore) => void) | undefined): void {
  heldWritten = listener;
}

const DISK_FULL_TOAST = "diskFull";

function showDiskFull(freeBytes: number | undefined): void {
  showToast((language) => formatText(appText(language).diskFullToast, { free: sizeText(freeBytes) }), { sticky: true, id: DISK_FULL_TOAST });
}

/**
 * Takes the free-space figure now and every little while from here on, so
 * that a save that must wait for one (a hand-in) finds one fresh: the session
 * flow calls it when a mock exam begins, whose first save is its hand-in.
 */
export function watchDiskRoom(storage?: Storage): void {
  if (recheck !== undefined || !diskRoomMeasured()) return;
  recheckDiskRoom(storage);
  checkDiskRoom(storedProgressChars(storage));
}

function recheckDiskRoom(storage: Storage | undefined): void {
  recheck ??= setInterval(() => checkDiskRoom(storedProgressChars(lastSaved?.storage ?? storage)), DISK_RECHECK_MS);
}

export function persistProgress(record: ProgressStore, language: string, storage?: Storage, options: PersistOptions = {}): PersistResult {
  heldForFigure = false;
  if (!diskHasRoom()) {
    held = { record, language, storage, options };
    showDiskFull(lastFreeBytes());
    checkDiskRoom(storedProgressChars(storage));
    return { ok: false };
  }
  const measured = diskRoomMeasured();
  if (measured) recheckDiskRoom(storage);
  const writeOptions = { holdNewParts: measured && !roomKnown(), useReserve: options.handIn === true };
  const write = storage ? writeProgress(record, storage, writeOptions) : writeProgress(record, undefined, writeOptions);
  if (!write.ok && write.reason === "held") {
    // Written once a fresh figure says the disk has room for it.
    held = { record, language, storage, options };
    heldForFigure = true;
    checkDiskRoom(storedProgressChars(storage));
    return { ok: false };
  }
  held = undefined;
  const app = appText(language);
  if (!write.ok) {
    // A result that waits for room is told by the session flow, which knows what to offer.
    if (!options.handIn) showToast(write.reason === "quota" ? app.storageQuotaFullToast : app.storageFullToast, { sticky: true });
    return "removed" in write ? { ok: false, removed: write.removed } : { ok: false };
  }
  roomKnownAt = undefined;
  checkDiskRoom(write.chars);
  // Saves reach the disk again: the warning that they were held goes.
  clearToast(DISK_FULL_TOAST);
  lastSaved = { record, language, storage, options };
  if (write.share < STORAGE_WARN_SHARE) {
    warnedNearQuota = false;
  } else if (!warnedNearQuota) {
    warnedNearQuota = true;
    showToast(formatText(app.storageNearlyFullToast, { percent: Math.floor(write.share * 100) }));
  }
  return { ok: true };
}

onDiskRoom((report) => {
  if (!report.enough) {
    // The save just made may not reach the disk; it is written again, every part of it, with room.
    roomKnownAt = undefined;
    heldForFigure = false;
    held ??= lastSaved;
    forgetStoredLayout(held?.storage);
    showDiskFull(report.freeBytes);
    return;
  }
  roomKnownAt = Date.now();
  const next = held;
  held = undefined;
  if (next && persistProgress(next.record, next.language, next.storage, next.options).ok) heldWritten?.(next.record);
});
