// The result of a finished mock exam in short: the counts, the accuracy and
// the time used, with the review, redo and retake actions. Stands in until
// the full result summary takes its place.
import { scoreFigures } from "../checking/passRules";
import type { Paper } from "../bank/types";
import type { HomeNav } from "../home/homeModel";
import { appText, formatText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { AttemptRecord } from "../progress/types";
import { PageFrame } from "../shell/PageFrame";
import { examMenuNav } from "./sessionFlow";

export interface FlowSummaryProps {
  attempt: AttemptRecord;
  language: UiLanguage;
  goHomeTo: (nav: HomeNav) => void;
  openReview: (filter: "wrong" | "all") => void;
  redoInPractice: (attempt: AttemptRecord) => void;
  retake: (paper: Paper) => void;
}

export function FlowSummary({ attempt, language, goHomeTo, openReview, redoInPractice, retake }: FlowSummaryProps) {
  const app = appText(language);
  const t = uiText(language);
  const figures = scoreFigures(attempt.paper, attempt.answers);
  const minutes = Math.floor(attempt.usedSec / 60);
  const seconds = attempt.usedSec % 60;
  const used = minutes ? formatText(app.durationMinSec, { m: minutes, s: String(seconds).padStart(2, "0") }) : formatText(app.durationSec, { s: seconds, n: seconds });
  return (
    <PageFrame
      title={app.mockResultTitle}
      subtitle={`${attempt.repeated ? app.repeatMockTag : app.firstMockTag}${attempt.timedOut ? app.timedOutTag : ""}`}
      mode="exam"
      language={language}
      onHome={() => goHomeTo({ industryId: "", examId: "", menu: "scope" })}
      onBack={() => goHomeTo(examMenuNav(attempt.paper, "exam"))}
      footerLeft={
        <button type="button" className="zv-footer-btn zv-tone-green" onClick={() => goHomeTo(examMenuNav(attempt.paper, "exam"))}>
          {t.goBack}
        </button>
      }
    >
      <div className="zv-summary" data-testid="result-summary">
        <div className="zv-summary-tiles">
          <div className="zv-summary-tile zv-summary-ok">
            <span>{app.correctLabel}</span>
            <strong>{figures.correct}</strong>
          </div>
          <div className="zv-summary-tile zv-summary-bad">
            <span>{app.incorrectLabel}</span>
            <strong>{figures.incorrect}</strong>
          </div>
          <div className="zv-summary-tile">
            <span>{app.unansweredLabel}</span>
            <strong>{figures.unanswered}</strong>
          </div>
          <div className="zv-summary-tile">
            <span>{app.accuracyLabel}</span>
            <strong>{figures.accuracy}%</strong>
          </div>
        </div>
        <p className="zv-summary-line">
          {app.elapsedLabel}
          {used}
        </p>
        <div className="zv-summary-actions">
          {figures.incorrect > 0 ? (
            <button type="button" className="zv-btn zv-btn-green" onClick={() => openReview("wrong")}>
              {formatText(app.reviewWrongCount, { n: figures.incorrect })}
            </button>
          ) : null}
          <button type="button" className={`zv-btn ${figures.incorrect > 0 ? "zv-btn-neutral" : "zv-btn-green"}`} onClick={() => openReview("all")}>
            {formatText(app.reviewAllCount, { n: figures.total })}
          </button>
          <button type="button" className="zv-btn zv-btn-neutral" onClick={() => redoInPractice(attempt)}>
            {app.redoInPracticeBtn}
          </button>
          <button type="button" className="zv-btn zv-btn-neutral" onClick={() => retake(attempt.paper)}>
            {app.retakeMockBtn}
          </button>
        </div>
      </div>
    </PageFrame>
  );
}
