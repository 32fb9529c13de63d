// Geometry of the PDF viewer: which pages share a row, how large a page box
// is for the scroll area, which row a scroll position or a page belongs to,
// and the timing of the animated scroll between rows. Pure functions only;
// the viewer component feeds them measured sizes.

export type LayoutMode = "single" | "double";

/** One row of the viewer: one page, or a left page with an optional right one. */
export type PageRow = readonly number[];

export interface PageSize {
  width: number;
  height: number;
}

/** Page size assumed until page 1 of a document has been read. */
export const DEFAULT_PAGE_SIZE: PageSize = { width: 595, height: 842 };

/** Pages around the current row (on each side) that are drawn. */
export const DRAWN_ROW_RADIUS = 2;

export function buildRows(pageCount: number, layout: LayoutMode, doubleEvenLeft: boolean): PageRow[] {
  const rows: PageRow[] = [];
  if (pageCount <= 0) return rows;
  if (layout === "single") {
    for (let p = 1; p <= pageCount; p += 1) rows.push([p]);
    return rows;
  }
  let p = 1;
  if (doubleEvenLeft) {
    rows.push([1]);
    p = 2;
  }
  for (; p <= pageCount; p += 2) rows.push(p + 1 <= pageCount ? [p, p + 1] : [p]);
  return rows;
}

export interface ViewerGeometry {
  /** Size of every page box. */
  box: PageSize;
  /** Height of one row including its gap; the scroll distance between rows. */
  rowStep: number;
}

/** Page boxes and row step for a scroll area of client size width x height. */
export function viewerGeometry(
  layout: LayoutMode,
  area: { width: number; height: number },
  page: PageSize,
  fullscreen: boolean,
): ViewerGeometry {
  const pw = page.width > 0 ? page.width : DEFAULT_PAGE_SIZE.width;
  const ph = page.height > 0 ? page.height : DEFAULT_PAGE_SIZE.height;
  if (layout === "double") {
    const heightRoom = Math.max(260, area.height - 28);
    const halfWidth = Math.max(200, Math.floor((area.width - 60) / 2));
    const scale = Math.min(halfWidth / pw, heightRoom / ph);
    const box = { width: Math.floor(pw * scale), height: Math.floor(ph * scale) };
    return { box, rowStep: Math.max(box.height + 24, area.height) };
  }
  const width = fullscreen ? Math.max(280, Math.min(area.width - 48, 960)) : Math.max(240, area.width - 24);
  const height = Math.round((width * ph) / pw);
  return { box: { width, height }, rowStep: height + 16 };
}

/** Index of the first row holding the page on either side; 0 when none does. */
export function rowOfPage(rows: readonly PageRow[], page: number): number {
  const index = rows.findIndex((row) => row.includes(page));
  return index < 0 ? 0 : index;
}

/** The row a scroll position shows, clamped to the rows. */
export function rowAtScroll(layout: LayoutMode, scrollTop: number, viewHeight: number, rowStep: number, rowCount: number): number {
  if (rowCount <= 0 || rowStep <= 0) return 0;
  const raw =
    layout === "double"
      ? Math.round(scrollTop / rowStep)
      : Math.floor((scrollTop + Math.min(0.3 * viewHeight, 0.45 * rowStep)) / rowStep);
  return Math.min(rowCount - 1, Math.max(0, raw));
}

/** Whether a row is close enough to the current one to hold drawn pages. */
export function isRowDrawn(row: number, currentRow: number): boolean {
  return Math.abs(row - currentRow) <= DRAWN_ROW_RADIUS;
}

/** Duration in ms of the animated scroll over a distance in pixels. */
export function scrollAnimationMs(distance: number, rowStep: number): number {
  const rows = rowStep > 0 ? Math.abs(distance) / rowStep : 0;
  return Math.round(Math.max(240, Math.min(420, 260 + rows * 80)));
}

/** Quadratic ease-in-out over t in [0, 1]. */
export function easeInOutQuad(t: number): number {
  return t < 0.5 ? 2 * t * t : 1 - (-2 * t + 2) ** 2 / 2;
}

/** Wheel turns in two-page layout: small flicks and turns too soon after the
 *  last accepted one move nothing; otherwise one row in deltaY's direction. */
export const WHEEL_MIN_DELTA = 4;
export const WHEEL_INTERVAL_MS = 260;

export function wheelTargetRow(
  deltaY: number,
  now: number,
  lastTurnAt: number | undefined,
  currentRow: number,
  rowCount: number,
): number | undefined {
  if (Math.abs(deltaY) < WHEEL_MIN_DELTA) return undefined;
  if (lastTurnAt !== undefined && now - lastTurnAt < WHEEL_INTERVAL_MS) return undefined;
  const target = Math.min(rowCount - 1, Math.max(0, currentRow + (deltaY > 0 ? 1 : -1)));
  return target === currentRow ? undefined : target;
}

/** Canvas pixel ratio: the device's, at least 1 and at most 2. */
export function canvasPixelRatio(devicePixelRatio: number | undefined): number {
  const r = typeof devicePixelRatio === "number" && Number.isFinite(devicePixelRatio) ? devicePixelRatio : 1;
  return Math.min(2, Math.max(1, r));
}
