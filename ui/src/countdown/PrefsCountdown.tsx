// The countdown chip and dialog bound to the user's settings: they read the
// record, the exams and the candidate from UserPrefs and save into it.
import { categoryDisplayName } from "../catalog";
import { updatePrefs, usePrefs } from "../prefs/prefsStore";
import { defaultCountdown, type CountdownRecord, type UserPrefs } from "../prefs/userPrefs";
import type { StoredCandidate } from "./formModel";
import { CountdownChip } from "./CountdownChip";
import { CountdownDialog } from "./CountdownDialog";

export function saveCountdown(countdown: CountdownRecord): void {
  updatePrefs((p) => ({ ...p, countdown }));
}

export function saveCandidate(candidate: StoredCandidate): void {
  updatePrefs((p) => ({ ...p, candidateName: candidate.candidateName, candidateId: candidate.candidateId }));
}

export function clearCountdown(): void {
  updatePrefs((p) => ({ ...p, countdown: defaultCountdown() }));
}

/** The exam the chip names: the one shown, else the primary exam, else the first target exam; the other targets beside it. */
export function chipExamLabels(prefs: Pick<UserPrefs, "primaryExamId" | "targetExamIds">, shownExamId: string, language: string): { examLabel: string; otherLabels: string[] } {
  const examId = shownExamId || prefs.primaryExamId || prefs.targetExamIds[0] || "";
  return {
    examLabel: examId ? categoryDisplayName(examId, language) : "",
    otherLabels: prefs.targetExamIds.filter((id) => id !== examId).map((id) => categoryDisplayName(id, language)),
  };
}

export function PrefsCountdownChip({ language, shownExamId = "", locked = false, onOpen }: { language: string; shownExamId?: string; locked?: boolean; onOpen: () => void }) {
  const prefs = usePrefs();
  const { examLabel, otherLabels } = chipExamLabels(prefs, shownExamId, language);
  return (
    <CountdownChip
      countdown={prefs.countdown}
      uiLang={language}
      examLabel={examLabel}
      otherExamLabels={otherLabels}
      candidateName={prefs.candidateName}
      candidateId={prefs.candidateId}
      canEditCandidate={!locked}
      onOpen={onOpen}
    />
  );
}

export function PrefsCountdownDialog({ language, locked = false, onClose }: { language: string; locked?: boolean; onClose: () => void }) {
  const prefs = usePrefs();
  return (
    <CountdownDialog
      countdown={prefs.countdown}
      uiLang={language}
      candidateName={prefs.candidateName}
      candidateId={prefs.candidateId}
      canEditCandidate={!locked}
      onSave={saveCountdown}
      onSaveCandidate={saveCandidate}
      onClear={clearCountdown}
      onClose={onClose}
    />
  );
}
