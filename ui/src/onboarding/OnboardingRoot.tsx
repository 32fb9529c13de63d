// The wizard as the root shows it while onboarding is not complete: bound to
// the user's settings and the consent, hosting the schedule dialog its chip
// opens, and reporting where to go once it is finished.
import { useState } from "react";
import { isDesktopShell } from "../bridge/backendBridge";
import { CATEGORY_RECORDS } from "../catalog";
import { PrefsCountdownDialog, clearCountdown, saveCandidate, saveCountdown } from "../countdown/PrefsCountdown";
import type { HomeNav } from "../home/homeModel";
import { HOME_START } from "../home/homeModel";
import { setAppLocale, updatePrefs, useAppLocale, usePrefs } from "../prefs/prefsStore";
import { ensureCategoryReady } from "../updates/packFlow";
import { acceptConsent, endWizardRun, useOnboardingGate } from "./onboardingStore";
import { OnboardingWizard } from "./OnboardingWizard";
import { finishedPrefs, type WizardDestination } from "./wizardModel";

/** Where finishing the wizard leads: an exam's scope menu in the chosen mode, else the home screen. */
export function navAfterWizard(examId: string, destination: WizardDestination): HomeNav {
  const record = examId ? CATEGORY_RECORDS.get(examId) : undefined;
  if (!record || destination === "home") return HOME_START;
  return { mode: destination, industryId: record.industryId, examId, menu: "scope" };
}

export function OnboardingRoot({ onFinished }: { onFinished: (nav: HomeNav) => void }) {
  const language = useAppLocale();
  const prefs = usePrefs();
  const gate = useOnboardingGate();
  const [countdownOpen, setCountdownOpen] = useState(false);

  const complete = ({ examId, destination }: { examId: string; destination: WizardDestination }) => {
    updatePrefs((p) => finishedPrefs(p, examId));
    endWizardRun();
    const nav = navAfterWizard(examId, destination);
    onFinished(nav);
    if (!nav.mode && examId && isDesktopShell()) void ensureCategoryReady(examId).catch(() => undefined);
  };

  return (
    <>
      <OnboardingWizard
        key={gate.mode}
        initialStep={gate.consent ? "benefits" : "terms"}
        uiLang={language}
        existingConsent={gate.consent}
        countdown={prefs.countdown}
        candidateName={prefs.candidateName}
        candidateId={prefs.candidateId}
        onLangChange={setAppLocale}
        onConsentComplete={acceptConsent}
        onOpenCountdownModal={() => setCountdownOpen(true)}
        onSaveCountdown={saveCountdown}
        onSaveCandidate={saveCandidate}
        onClearCountdown={clearCountdown}
        onComplete={complete}
      />
      {countdownOpen ? <PrefsCountdownDialog language={language} onClose={() => setCountdownOpen(false)} /> : null}
    </>
  );
}
