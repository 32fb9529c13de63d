// The explanation block shared by the runner (practice and review) and the
// single-question review: why the answer is right, why the given answer is
// wrong or a note per option, key vocabulary, grammar and textbook pages.
import type { Question } from "../bank/types";
import { checkAnswer, optionLetter } from "../checking/answerCheck";
import { appText, uiText } from "../locale/uiText";
import { isUiLanguage } from "../locale/uiLanguages";
import type { Tone } from "../shell/theme";
import { explanationFor, givenAnswerNote, optionNote, referenceSummary } from "./explanationModel";
import "./results.css";

export interface ExplanationPanelProps {
  question: Question;
  /** The answer value given (Part of the attempt or the session). */
  answer: unknown;
  language: string;
  /** List every option's note instead of the note for the given answer. */
  showAllOptions?: boolean;
  tone: Tone;
}

export function ExplanationPanel({ question, answer, language, showAllOptions = false, tone }: ExplanationPanelProps) {
  const t = uiText(language);
  const app = appText(isUiLanguage(language) ? language : "zh");
  const explanation = explanationFor(question, language);
  const reason = explanation?.reason?.trim();

  const optionLines =
    showAllOptions && question.type === "choice"
      ? (question.options ?? [])
          .map((_, i) => ({ i, text: optionNote(explanation, question, i, true) }))
          .filter((line): line is { i: number; text: string } => line.text !== undefined)
      : [];
  const check = checkAnswer(question, answer);
  const showWrong = optionLines.length === 0 && check.answered && !check.correct;
  const wrongNote = showWrong ? givenAnswerNote(explanation, question, answer) : undefined;
  const vocabulary = (question.vocabulary ?? []).slice(0, 8);
  const grammar = (question.grammar ?? []).slice(0, 6);
  const references = referenceSummary(question.textbookRefs, language);

  return (
    <section className={`zv-expl zv-expl-${tone}`} aria-label={t.explanation}>
      <h3 className="zv-expl-title">{t.explanation}</h3>
      <p className="zv-expl-line">
        <strong>{t.correctReason}：</strong>
        {reason ? reason : <span className="zv-expl-none">{t.noExplanation}</span>}
      </p>
      {optionLines.length > 0 && (
        <div className="zv-expl-block">
          <h4>{app.optionExplanationsTitle}</h4>
          <ul className="zv-expl-options">
            {optionLines.map(({ i, text }) => (
              <li key={i}>
                <span className={i === question.answer ? "zv-expl-letter zv-expl-letter-correct" : "zv-expl-letter"}>{optionLetter(i)}.</span>{" "}
                {text}
              </li>
            ))}
          </ul>
        </div>
      )}
      {showWrong && (
        <p className="zv-expl-line zv-expl-wrong">
          <strong>{t.wrongReason}：</strong>
          {wrongNote ?? <span className="zv-expl-none">{t.noWrongReason}</span>}
        </p>
      )}
      {vocabulary.length > 0 && (
        <div className="zv-expl-block">
          <h4>{app.contextVocabTitle}</h4>
          <ul className="zv-expl-list">
            {vocabulary.map((v, i) => (
              <li key={i}>
                <span lang="ja" className="zv-expl-word">
                  {v.word}
                </span>
                {v.reading ? <span className="zv-expl-reading">（{v.reading}）</span> : null}
                {v.contextMeanings.length > 0 ? <span> {v.contextMeanings.join("；")}</span> : null}
              </li>
            ))}
          </ul>
        </div>
      )}
      {grammar.length > 0 && (
        <div className="zv-expl-block">
          <h4>{app.grammarPointsTitle}</h4>
          <ul className="zv-expl-list">
            {grammar.map((g, i) => (
              <li key={i}>
                <span lang="ja" className="zv-expl-word">
                  {g.pattern}
                </span>{" "}
                {g.meaning}
                {g.note ? <span className="zv-expl-reading">（{g.note}）</span> : null}
              </li>
            ))}
          </ul>
        </div>
      )}
      {references.length > 0 && (
        <p className="zv-expl-line zv-expl-refs">
          <strong>{app.textbookRefPrefix}</strong>
          {references.join(" · ")}
        </p>
      )}
    </section>
  );
}
