// The explanation shown under a checked question: the reason of the correct
// answer in the language (else Japanese, else English), or the no-explanation
// text. A short form until the shared explanation panel takes its place.
import type { Question } from "../bank/types";
import { uiText } from "../locale/uiText";

export interface ExplanationBlockProps {
  question: Question;
  value: unknown;
  language: string;
  showAllOptions: boolean;
  tone: "green" | "blue";
}

export function ExplanationBlock({ question, language, tone }: ExplanationBlockProps) {
  const t = uiText(language);
  const all = question.explanations;
  const texts = (all as Record<string, { reason: string } | undefined> | undefined)?.[language] ?? all?.ja ?? all?.en ?? all?.zh;
  return (
    <div className={`zv-runner-explanation zv-tone-${tone}`}>
      <strong>{t.explanation}</strong>
      <p>{texts?.reason ? `${t.correctReason}：${texts.reason}` : t.noExplanation}</p>
    </div>
  );
}
