// The strip of the exam screens: test name on the left, candidate on the
// right, filling from the left in the tone colour to show progress.
import { homeText, uiText } from "../locale/uiText";
import { useAppLocale } from "../prefs/prefsStore";
import { DEFAULT_CANDIDATE_NAME } from "../prefs/userPrefs";
import type { Tone } from "./theme";

export interface CandidateStripProps {
  tone: Tone;
  /** 0 to 1. */
  progress: number;
  testName?: string;
  candidateName?: string;
  language?: string;
  onEdit?: () => void;
}

export function CandidateStrip({ tone, progress, testName = "CBT Practice", candidateName = DEFAULT_CANDIDATE_NAME, language, onEdit }: CandidateStripProps) {
  const appLocale = useAppLocale();
  const lang = language ?? appLocale;
  const t = uiText(lang);
  const fraction = Math.min(1, Math.max(0, Number.isFinite(progress) ? progress : 0));
  const { editCandidateTip: editTip, editCandidateShort: editText } = homeText(lang);
  return (
    <div className={`zv-candidate-strip zv-tone-${tone}`}>
      <div className="zv-candidate-fill" style={{ width: `${fraction * 100}%` }} />
      <span className="zv-candidate-test">
        {t.test}: {testName}
      </span>
      <span className="zv-candidate-name">
        {t.candidate}: {candidateName}
        {onEdit && (
          <button type="button" className="zv-candidate-edit" onClick={onEdit} title={editTip}>
            {editText}
          </button>
        )}
      </span>
    </div>
  );
}
