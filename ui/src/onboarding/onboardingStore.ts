// The first-run gate of the running page: the consent read once at start
// (unless the page was opened with onboarding=1) and whether the user asked
// to run the wizard again. The wizard shows while there is no current
// consent, the wizard was never completed, or it was reopened.
import { useSyncExternalStore } from "react";
import { updatePrefs, usePrefs } from "../prefs/prefsStore";
import { clearConsent, isCurrentConsent, isForcedOnboarding, readConsent, writeConsent, type ConsentRecord } from "./consent";

interface GateState {
  consent: ConsentRecord | undefined;
  reopened: boolean;
}

let state: GateState | undefined;
const listeners = new Set<() => void>();

function current(): GateState {
  if (!state) state = { consent: isForcedOnboarding() ? undefined : readConsent(), reopened: false };
  return state;
}

function set(next: GateState): void {
  state = next;
  for (const l of Array.from(listeners)) l();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Accepting the terms: stored when storage allows, in force for this run either way. */
export function acceptConsent(consent: ConsentRecord): void {
  writeConsent(consent);
  set({ ...current(), consent });
}

/** Re-running the welcome setup from the terms: the consent is cleared and the wizard not completed. */
export function rerunOnboarding(): void {
  clearConsent();
  set({ ...current(), consent: undefined });
  updatePrefs((p) => ({ ...p, completedWizard: false }));
}

/** Opening the wizard again from the home menu, keeping the consent. */
export function reopenWizard(): void {
  set({ ...current(), reopened: true });
}

export function endWizardRun(): void {
  if (current().reopened) set({ ...current(), reopened: false });
}

/** Re-reads the stored consent (tests, a restored backup). */
export function resetOnboardingGate(): void {
  set({ consent: isForcedOnboarding() ? undefined : readConsent(), reopened: false });
}

export function useConsent(): ConsentRecord | undefined {
  return useSyncExternalStore(subscribe, () => current().consent, () => current().consent);
}

export type GateMode = "fresh" | "resumed" | "reopened";

export interface OnboardingGate {
  showing: boolean;
  /** A new wizard instance starts whenever this changes. */
  mode: GateMode;
  consent: ConsentRecord | undefined;
}

export function gateOf(consent: ConsentRecord | undefined, completedWizard: boolean, reopened: boolean): OnboardingGate {
  const valid = isCurrentConsent(consent);
  return {
    showing: !valid || !completedWizard || reopened,
    mode: reopened ? "reopened" : valid ? "resumed" : "fresh",
    consent: valid ? consent : undefined,
  };
}

export function useOnboardingGate(): OnboardingGate {
  const prefs = usePrefs();
  const gate = useSyncExternalStore(subscribe, current, current);
  return gateOf(gate.consent, prefs.completedWizard, gate.reopened);
}
