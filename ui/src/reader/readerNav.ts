// Page navigation of the textbook reader as pure state changes: jumps typed
// into the page field, Prev and Next in single and two-page layouts, layout
// switches and what the viewer reports back. Every jump hands the viewer a
// new JumpRequest (its seq grows), so asking for the page already shown acts.
import type { LayoutMode } from "./pdfLayout";

export type JumpBehavior = "instant" | "smooth";

export interface JumpRequest {
  page: number;
  seq: number;
  behavior: JumpBehavior;
}

export interface NavState {
  page: number;
  rightPage: number | undefined;
  /** Unknown until the document is open. */
  pageCount: number | undefined;
  layout: LayoutMode;
  /** Two-page pairing: off 1-2 | 3-4 ..., on 1 | 2-3 | 4-5 ... */
  doubleEvenLeft: boolean;
  jump: JumpRequest;
  /** Text of the page-number field. */
  pageText: string;
}

export function initialNav(initialPage: unknown): NavState {
  const page = typeof initialPage === "number" && Number.isFinite(initialPage) ? Math.max(1, Math.trunc(initialPage)) : 1;
  return {
    page,
    rightPage: undefined,
    pageCount: undefined,
    layout: "single",
    doubleEvenLeft: false,
    jump: { page, seq: 1, behavior: "instant" },
    pageText: String(page),
  };
}

/** The page a typed or received value asks for: its whole part, or 1 when it
 *  is not a finite number, below 1 or beyond the known page count. */
export function targetPage(value: unknown, pageCount: number | undefined): number {
  let n: number;
  if (typeof value === "number") n = value;
  else if (typeof value === "string") n = value.trim() === "" ? Number.NaN : Number(value.trim());
  else n = Number.NaN;
  if (!Number.isFinite(n)) return 1;
  const whole = Math.trunc(n);
  if (whole < 1) return 1;
  if (pageCount !== undefined && whole > pageCount) return 1;
  return whole;
}

export interface JumpOptions {
  behavior?: JumpBehavior;
  /** Keep the current two-page pairing instead of opening the target on the left. */
  keepPairing?: boolean;
}

export function jumpTo(state: NavState, value: unknown, options: JumpOptions = {}): NavState {
  const page = targetPage(value, state.pageCount);
  const doubleEvenLeft = state.layout === "double" && !options.keepPairing ? page % 2 === 0 : state.doubleEvenLeft;
  return {
    ...state,
    page,
    doubleEvenLeft,
    pageText: String(page),
    jump: { page, seq: state.jump.seq + 1, behavior: options.behavior ?? "instant" },
  };
}

/** Re-requests the current page (after a resize of the frame or a fullscreen change). */
export function repeatJump(state: NavState): NavState {
  return { ...state, jump: { page: state.page, seq: state.jump.seq + 1, behavior: "instant" } };
}

function lastShown(state: NavState): number {
  return state.layout === "double" ? (state.rightPage ?? state.page) : state.page;
}

export function canGoPrev(state: NavState): boolean {
  return state.page > 1;
}

export function canGoNext(state: NavState): boolean {
  return state.pageCount === undefined || lastShown(state) < state.pageCount;
}

export function goPrev(state: NavState): NavState {
  if (state.page <= 1) return state;
  const target = state.layout === "double" ? (state.page === 2 ? 1 : state.page - 2) : state.page - 1;
  return jumpTo(state, Math.max(1, target), { behavior: "smooth", keepPairing: true });
}

export function goNext(state: NavState): NavState {
  if (!canGoNext(state)) return state;
  return jumpTo(state, lastShown(state) + 1, { behavior: "smooth", keepPairing: true });
}

export function switchLayout(state: NavState, layout: LayoutMode): NavState {
  if (layout === state.layout) return state;
  const next: NavState =
    layout === "double"
      ? { ...state, layout, doubleEvenLeft: state.page % 2 === 0 }
      : { ...state, layout, rightPage: undefined };
  return repeatJump(next);
}

/** The viewer reports the pages in view; the field follows unless it is being edited. */
export function pagesShown(state: NavState, left: number, right: number | undefined, fieldFocused: boolean): NavState {
  return { ...state, page: left, rightPage: right, pageText: fieldFocused ? state.pageText : String(left) };
}

/** The viewer reports the page count; an impossible current page becomes 1. */
export function pageCountKnown(state: NavState, count: number): NavState {
  const withCount = { ...state, pageCount: count };
  if (state.page >= 1 && state.page <= count) return withCount;
  return {
    ...withCount,
    page: 1,
    doubleEvenLeft: false,
    pageText: "1",
    jump: { page: 1, seq: state.jump.seq + 1, behavior: "instant" },
  };
}

/** A new document: nothing of the old one's pages is kept but the counter. */
export function documentChanged(state: NavState, page: number, isPdf: boolean): NavState {
  return {
    ...state,
    page,
    rightPage: undefined,
    pageCount: undefined,
    layout: isPdf ? state.layout : "single",
    // The page opens on the left of a spread, as after any other jump.
    doubleEvenLeft: isPdf && state.layout === "double" && page % 2 === 0,
    pageText: String(page),
    jump: { page, seq: state.jump.seq + 1, behavior: "instant" },
  };
}
