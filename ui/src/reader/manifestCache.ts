// Audio manifests by address, fetched once for the life of the page and
// shared by every reader. A failed fetch is not kept, so a later reader tries
// again.
import { toSchemeUrl } from "../bridge/backendBridge";

const manifests = new Map<string, Promise<unknown>>();

export function loadAudioManifest(address: string): Promise<unknown> {
  const known = manifests.get(address);
  if (known) return known;
  const pending = (async () => {
    const response = await fetch(toSchemeUrl(address));
    if (!response.ok) throw new Error(`Audio manifest request failed (HTTP ${response.status})`);
    return (await response.json()) as unknown;
  })();
  manifests.set(address, pending);
  pending.catch(() => {
    if (manifests.get(address) === pending) manifests.delete(address);
  });
  return pending;
}
