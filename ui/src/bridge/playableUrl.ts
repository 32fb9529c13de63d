// Turns a content path into an address an <audio> element can play.
// WebKitGTK cannot play media from a custom scheme, so inside the shell the
// file is fetched through the scheme and played from a blob address; users of
// the same file share one blob, revoked when the last of them releases it.
// Outside the shell the path is played as it is.
import { failureText, isDesktopShell, schemeOrigin, toSchemeUrl } from "./backendBridge";

export interface PlayableUrl {
  url: string;
  /** Gives the address back; call once when it is no longer played. */
  release(): void;
}

interface Entry {
  pending: Promise<string>;
  refs: number;
  blobUrl?: string;
}

const entries = new Map<string, Entry>();

/** Outside addresses play as they are; the scheme's own addresses (pack
 *  media come that way from the bank loader) go through a blob like paths. */
function playsDirectly(path: string): boolean {
  if (path.startsWith(`${schemeOrigin()}/`)) return false;
  return /^(https?:|blob:|data:)/i.test(path);
}

function releaseEntry(key: string, entry: Entry): void {
  entry.refs -= 1;
  if (entry.refs > 0) return;
  if (entries.get(key) === entry) entries.delete(key);
  if (entry.blobUrl) URL.revokeObjectURL(entry.blobUrl);
}

export async function acquirePlayableUrl(path: string): Promise<PlayableUrl> {
  if (!isDesktopShell() || path === "" || playsDirectly(path)) {
    return { url: path, release: () => undefined };
  }
  const key = toSchemeUrl(path);
  let entry = entries.get(key);
  if (!entry) {
    const created: Entry = { refs: 0, pending: Promise.resolve("") };
    created.pending = (async () => {
      const response = await fetch(key);
      if (!response.ok) throw `Audio request failed (HTTP ${response.status})`;
      const blob = await response.blob();
      created.blobUrl = URL.createObjectURL(blob);
      // Everyone may have released it while the fetch ran.
      if (created.refs <= 0) URL.revokeObjectURL(created.blobUrl);
      return created.blobUrl;
    })();
    entries.set(key, created);
    entry = created;
  }
  const held = entry;
  held.refs += 1;
  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    releaseEntry(key, held);
  };
  try {
    return { url: await held.pending, release };
  } catch (err) {
    release();
    if (entries.get(key) === held) entries.delete(key);
    throw failureText(err);
  }
}

/** Forgets every address made so far: after a pack is repaired its files are
 *  fetched anew, while the holders of an old blob keep it until they release it. */
export function forgetPlayableUrls(): void {
  entries.clear();
}

/** Number of blob addresses currently held (for tests and diagnostics). */
export function heldPlayableUrls(): number {
  return entries.size;
}
