// The bank revision: a counter raised after every successful load, install
// or update of a bank and after a restore. Views that cache data per bank
// (question pool, locale overlays, document lists) include it in their keys.
import { useSyncExternalStore } from "react";

let revision = 0;
const listeners = new Set<() => void>();

export function bankRevision(): number {
  return revision;
}

export function raiseBankRevision(): number {
  revision += 1;
  for (const l of Array.from(listeners)) l();
  return revision;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useBankRevision(): number {
  return useSyncExternalStore(subscribe, bankRevision, bankRevision);
}
