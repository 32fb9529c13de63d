// Audio tracks printed in textbooks: the manifest that lists them, the book
// resolved for one document, and the search of a page's text for track codes
// (two digits, a hyphen, two digits) that places a round play badge beside
// each code. Pure functions over pdf.js text items and viewport transforms.
import { toSchemeUrl } from "../bridge/backendBridge";

export interface ManifestTrack {
  file: string;
  labelZh: string;
  labelJa: string;
}

export interface BadgeGeometry {
  cxOffsetRatio: number;
  cyOffsetRatio: number;
  playerDiameterRatio?: number;
}

export type AudioTone = "blue" | "green";

/** The manifest resolved for one document. */
export interface AudioBook {
  baseUrl: string;
  tracks: Readonly<Record<string, ManifestTrack>>;
  codePattern?: string;
  badgeGeometry?: BadgeGeometry;
  tone?: AudioTone;
}

/** Where a document's audio is described (the catalogue's audioOverlay). */
export interface AudioOverlay {
  manifestUrl: string;
  baseUrl: string;
  bookKey?: string;
  tone?: AudioTone;
}

export interface AudioTrack {
  code: string;
  url: string;
  labelZh: string;
  labelJa: string;
}

export interface TrackHotspot {
  track: AudioTrack;
  leftPct: number;
  topPct: number;
  widthPct: number;
  heightPct: number;
  sortY: number;
  sortX: number;
}

export interface PageAudio {
  hotspots: TrackHotspot[];
  uniqueTracks: AudioTrack[];
}

export const DEFAULT_BADGE_GEOMETRY: Required<BadgeGeometry> = {
  cxOffsetRatio: -1.432,
  cyOffsetRatio: 0.37,
  playerDiameterRatio: 1.98,
};

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

function readTracks(raw: unknown): Record<string, ManifestTrack> | undefined {
  if (!isObject(raw)) return undefined;
  const tracks: Record<string, ManifestTrack> = {};
  for (const [code, value] of Object.entries(raw)) {
    if (!isObject(value) || typeof value.file !== "string" || value.file === "") continue;
    tracks[code] = {
      file: value.file,
      labelZh: typeof value.labelZh === "string" ? value.labelZh : "",
      labelJa: typeof value.labelJa === "string" ? value.labelJa : "",
    };
  }
  return tracks;
}

function readGeometry(raw: unknown): BadgeGeometry | undefined {
  if (!isObject(raw)) return undefined;
  const { cxOffsetRatio: cx, cyOffsetRatio: cy, playerDiameterRatio: d } = raw;
  if (typeof cx !== "number" || typeof cy !== "number" || !Number.isFinite(cx) || !Number.isFinite(cy)) return undefined;
  const geometry: BadgeGeometry = { cxOffsetRatio: cx, cyOffsetRatio: cy };
  if (typeof d === "number" && Number.isFinite(d) && d > 0) geometry.playerDiameterRatio = d;
  return geometry;
}

/** Builds the audio book of a document from its manifest; undefined when the
 *  manifest holds no usable book for it. */
export function resolveAudioBook(manifest: unknown, overlay: AudioOverlay | undefined): AudioBook | undefined {
  if (!overlay || !isObject(manifest)) return undefined;
  const tone = overlay.tone;
  if (overlay.bookKey !== undefined) {
    // A book is its tracks object ({"01-01": {file, ...}}), or holds it
    // under "tracks" as a single-book manifest does.
    const book = manifest[overlay.bookKey];
    const tracks = isObject(book) ? readTracks(isObject(book.tracks) ? book.tracks : book) : undefined;
    if (!tracks) return undefined;
    return { baseUrl: toSchemeUrl(overlay.baseUrl), tracks, ...(tone ? { tone } : {}) };
  }
  const tracks = readTracks(manifest.tracks);
  if (!tracks) return undefined;
  // Only a pack path may replace the document's base: a manifest cannot send
  // the player to another origin.
  const own = manifest.audioBaseUrl;
  const base = typeof own === "string" && own.startsWith("/zv-banks/") && !own.split("/").includes("..") ? own : overlay.baseUrl;
  const book: AudioBook = { baseUrl: toSchemeUrl(base), tracks };
  if (typeof manifest.codePattern === "string" && manifest.codePattern !== "") book.codePattern = manifest.codePattern;
  const geometry = readGeometry(manifest.badgeGeometry);
  if (geometry) book.badgeGeometry = geometry;
  if (tone) book.tone = tone;
  return book;
}

export function trackUrl(baseUrl: string, file: string): string {
  return `${baseUrl.replace(/\/$/, "")}/${encodeURIComponent(file)}`;
}

function trackOf(book: AudioBook, code: string): AudioTrack | undefined {
  const entry = Object.prototype.hasOwnProperty.call(book.tracks, code) ? book.tracks[code] : undefined;
  if (!entry) return undefined;
  return { code, url: trackUrl(book.baseUrl, entry.file), labelZh: entry.labelZh, labelJa: entry.labelJa };
}

/** A pdf.js text item as far as the search reads it. */
export interface TextItemLike {
  str?: unknown;
  transform?: unknown;
  width?: unknown;
  height?: unknown;
}

/** The page viewport as far as the search reads it (pdf.js PageViewport). */
export interface ViewportLike {
  transform: readonly number[];
  width: number;
  height: number;
}

type Matrix = [number, number, number, number, number, number];

function multiply(m1: readonly number[], m2: readonly number[]): Matrix {
  const [a1 = 0, b1 = 0, c1 = 0, d1 = 0, e1 = 0, f1 = 0] = m1;
  const [a2 = 0, b2 = 0, c2 = 0, d2 = 0, e2 = 0, f2 = 0] = m2;
  return [
    a1 * a2 + c1 * b2,
    b1 * a2 + d1 * b2,
    a1 * c2 + c1 * d2,
    b1 * c2 + d1 * d2,
    a1 * e2 + c1 * f2 + e1,
    b1 * e2 + d1 * f2 + f1,
  ];
}

const DEFAULT_CODE_SOURCE = "\\b\\d{2}-\\d{2}\\b";
const SPLIT_DASHES = new Set(["-", "\u2212", "\u30fc"]);
const MIN_FONT_SIZE = 4;

interface UsableItem {
  str: string;
  transform: number[];
  width: number;
  height: number;
}

function usable(item: TextItemLike): UsableItem | undefined {
  if (typeof item.str !== "string" || !Array.isArray(item.transform) || item.transform.length < 6) return undefined;
  return {
    str: item.str,
    transform: item.transform as number[],
    width: typeof item.width === "number" && Number.isFinite(item.width) ? item.width : 0,
    height: typeof item.height === "number" && Number.isFinite(item.height) ? item.height : 0,
  };
}

function codePatternOf(book: AudioBook): RegExp | undefined {
  const source = book.codePattern ?? DEFAULT_CODE_SOURCE;
  try {
    return new RegExp(`(${source})`, "g");
  } catch {
    return undefined;
  }
}

export function findTrackHotspots(textItems: readonly TextItemLike[], viewport: ViewportLike, book: AudioBook): PageAudio {
  const items = textItems.map(usable).filter((i): i is UsableItem => i !== undefined);
  const pattern = codePatternOf(book);
  const splitAllowed = book.codePattern === undefined;
  const geometry = { ...DEFAULT_BADGE_GEOMETRY, ...book.badgeGeometry };
  const hotspots: TrackHotspot[] = [];

  const place = (item: UsableItem, code: string, ratio: number) => {
    const track = trackOf(book, code);
    if (!track) return;
    const [, , c, d, e, f] = multiply(viewport.transform, item.transform);
    const m = Math.hypot(c, d) || item.height || 0;
    if (m < MIN_FONT_SIZE) return;
    const cx = e + item.width * ratio + geometry.cxOffsetRatio * m;
    const cy = f - geometry.cyOffsetRatio * m;
    const diameter = geometry.playerDiameterRatio * m;
    const left = Math.min(Math.max(0, cx - diameter / 2), Math.max(0, viewport.width - diameter));
    const top = Math.min(Math.max(0, cy - diameter / 2), Math.max(0, viewport.height - diameter));
    hotspots.push({
      track,
      leftPct: (left / viewport.width) * 100,
      topPct: (top / viewport.height) * 100,
      widthPct: (diameter / viewport.width) * 100,
      heightPct: (diameter / viewport.height) * 100,
      sortY: cy,
      sortX: cx,
    });
  };

  for (let i = 0; i < items.length; i += 1) {
    const item = items[i]!;
    if (item.str.trim() === "") continue;
    let matched = false;
    if (pattern) {
      pattern.lastIndex = 0;
      for (const match of item.str.matchAll(pattern)) {
        matched = true;
        place(item, match[1] ?? match[0], (match.index ?? 0) / Math.max(1, item.str.length));
      }
    }
    if (matched || !splitAllowed) continue;
    const dash = items[i + 1];
    const tail = items[i + 2];
    const head = item.str.trim();
    if (/^\d{2}$/.test(head) && dash && tail && SPLIT_DASHES.has(dash.str.trim()) && /^\d{2}$/.test(tail.str.trim())) {
      if (Math.abs((tail.transform[5] ?? 0) - (item.transform[5] ?? 0)) < 6) {
        place(item, `${head}-${tail.str.trim()}`, 0);
        i += 2;
      }
    }
  }

  hotspots.sort((a, b) => Math.round(a.sortY / 12) - Math.round(b.sortY / 12) || a.sortX - b.sortX);
  const seen = new Set<string>();
  const uniqueTracks: AudioTrack[] = [];
  for (const h of hotspots) {
    if (seen.has(h.track.code)) continue;
    seen.add(h.track.code);
    uniqueTracks.push(h.track);
  }
  return { hotspots, uniqueTracks };
}

/** Tracks of a row: the left page's, then the right page's, codes once. */
export function rowTracks(pages: readonly number[], cache: ReadonlyMap<number, PageAudio>): AudioTrack[] {
  const seen = new Set<string>();
  const out: AudioTrack[] = [];
  for (const page of pages) {
    for (const track of cache.get(page)?.uniqueTracks ?? []) {
      if (seen.has(track.code)) continue;
      seen.add(track.code);
      out.push(track);
    }
  }
  return out;
}
