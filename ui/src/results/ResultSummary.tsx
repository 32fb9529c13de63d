// The result of a finished mock exam: counts, accuracy, time used, the pass
// verdict and a table per section, with the ways on: review the wrong or all
// answers, redo the paper in practice, or retake it.
import type { Paper } from "../bank/types";
import { scoreFigures } from "../checking/passRules";
import type { HomeNav } from "../home/homeModel";
import { appText, formatText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { AttemptRecord } from "../progress/types";
import { FooterButton } from "../shell/buttons";
import { PageFrame } from "../shell/PageFrame";
import { Breadcrumb } from "./Breadcrumb";
import { sectionName } from "../bank/sectionName";
import { attemptBreadcrumb, examMenu, formatDuration, paperTitleFor, resultSubtitle, verdictBadge, type ReviewFilter } from "./resultModel";
import "./results.css";

export interface ResultSummaryProps {
  /** The attempt just finished (its paper with texts). */
  attempt: AttemptRecord;
  language: UiLanguage;
  onLanguageChange?: (language: UiLanguage) => void;
  goHomeTo: (nav: HomeNav) => void;
  openReview: (attempt: AttemptRecord, filter: ReviewFilter) => void;
  redoInPractice: (attempt: AttemptRecord) => void;
  /** Starts the same paper again as a mock exam (the flow asks to confirm the retake). */
  startSession: (paper: Paper, mode: "exam") => void;
}

export function ResultSummary(props: ResultSummaryProps) {
  const { attempt, language } = props;
  const paper = attempt.paper;
  const app = appText(language);
  const t = uiText(language);
  const figures = scoreFigures(paper, attempt.answers);
  const badge = verdictBadge(paper, attempt.answers, language);
  const crumbs = attemptBreadcrumb(paper.categoryId, "exam", "scope", [paperTitleFor(paper.title, language)], language);
  const examHome = examMenu(paper.categoryId, "exam");
  const hasWrong = figures.incorrect > 0;

  const tiles = [
    { key: "correct", label: app.correctLabel, value: String(figures.correct) },
    { key: "incorrect", label: app.incorrectLabel, value: String(figures.incorrect) },
    { key: "unanswered", label: app.unansweredLabel, value: String(figures.unanswered) },
    { key: "accuracy", label: app.accuracyLabel, value: `${figures.accuracy}%` },
  ];

  return (
    <PageFrame
      breadcrumb={<Breadcrumb crumbs={crumbs} onNavigate={props.goHomeTo} />}
      title={app.mockResultTitle}
      subtitle={resultSubtitle(attempt, language)}
      mode="exam"
      language={language}
      onLanguageChange={props.onLanguageChange}
      onModeSwitch={() => props.goHomeTo(examMenu(paper.categoryId, "practice"))}
      onHome={() => props.goHomeTo({ industryId: "", examId: "", menu: "scope" })}
      onBack={() => props.goHomeTo(examHome)}
      noScroll
      footerRight={
        <FooterButton tone="green" onClick={() => props.goHomeTo(examHome)}>
          {t.goBack}
        </FooterButton>
      }
    >
      <div className="zv-result" data-testid="result-summary">
        <div className="zv-result-tiles">
          {tiles.map((tile) => (
            <div key={tile.key} className={`zv-result-tile zv-result-tile-${tile.key}`}>
              <span className="zv-result-tile-value">{tile.value}</span>
              <span className="zv-result-tile-label">{tile.label}</span>
            </div>
          ))}
        </div>
        <div className="zv-result-info">
          <span>
            {app.elapsedLabel}
            <strong>{formatDuration(attempt.usedSec, language)}</strong>
          </span>
          {attempt.flags.length > 0 && (
            <span>
              {app.flaggedCountLabel}
              <strong>
                {attempt.flags.length} {app.questionUnit}
              </strong>
            </span>
          )}
          {badge && (
            <span className={`zv-verdict zv-verdict-${badge.kind}`} data-testid="verdict">
              {badge.text}
            </span>
          )}
        </div>
        {paper.sections.length > 0 && (
          <div className="zv-result-sections">
            <table className="zv-result-table">
              <thead>
                <tr>
                  <th>{app.sectionTopicCol}</th>
                  <th>{app.questionCountCol}</th>
                  <th>{app.correctLabel}</th>
                  <th>{app.incorrectLabel}</th>
                  <th>{app.unansweredLabel}</th>
                  <th>{app.accuracyLabel}</th>
                </tr>
              </thead>
              <tbody>
                {paper.sections.map((section, i) => {
                  const row = figures.sections[i]!;
                  return (
                    <tr key={i}>
                      <td className="zv-result-section">{sectionName(section, language)}</td>
                      <td>{row.questions}</td>
                      <td className="zv-num-correct">{row.correct}</td>
                      <td className="zv-num-incorrect">{row.incorrect}</td>
                      <td className="zv-num-unanswered">{row.unanswered}</td>
                      <td>
                        <span className="zv-result-bar" aria-hidden="true">
                          <span style={{ width: `${row.accuracy}%` }} />
                        </span>
                        {row.accuracy}%
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        )}
        <div className="zv-result-actions">
          {hasWrong && (
            <button type="button" className="zv-btn zv-btn-green" onClick={() => props.openReview(attempt, "wrong")}>
              {formatText(app.reviewWrongCount, { n: figures.incorrect })}
            </button>
          )}
          <button
            type="button"
            className={hasWrong ? "zv-btn zv-result-outline" : "zv-btn zv-btn-green"}
            onClick={() => props.openReview(attempt, "all")}
          >
            {formatText(app.reviewAllCount, { n: figures.total })}
          </button>
          <button type="button" className="zv-btn zv-result-outline zv-result-outline-blue" onClick={() => props.redoInPractice(attempt)}>
            {app.redoInPracticeBtn}
          </button>
          <button type="button" className="zv-btn zv-btn-neutral" onClick={() => props.startSession(paper, "exam")}>
            {app.retakeMockBtn}
          </button>
        </div>
      </div>
    </PageFrame>
  );
}
