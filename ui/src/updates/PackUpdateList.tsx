// The list of available pack updates, or, right after an update, what it
// changed and how to handle the mock papers the learner has already taken.
import { createPortal } from "react-dom";
import type { ChangedMockPaperDto, PackUpdateOffer } from "../bridge/types";
import { appText, formatText, uiText } from "../locale/uiText";
import { useStage } from "../shell/FixedStage";
import type { ReconcilePrompt } from "./packFlow";
import "./updates.css";
import { paperTitleFor } from "../bank/paperTitle";
import { useEscapeKey } from "../shell/escapeKey";
import { ToastDock } from "../shell/statusToast";

export interface PackUpdateListProps {
  visible: boolean;
  updates: readonly PackUpdateOffer[];
  reconcilePrompt: ReconcilePrompt | undefined;
  uiLang: string;
  labelExam: (categoryId: string, language: string) => string;
  onStartUpdate: (categoryId: string) => void;
  onRedoChangedQuestions: (categoryId: string, paper: ChangedMockPaperDto) => void;
  onRedoFullMockPaper: (categoryId: string, paper: ChangedMockPaperDto) => void;
  onDismissPromptPaper: (paperId: string) => void;
  onClose: () => void;
}

export function PackUpdateList(props: PackUpdateListProps) {
  const { overlayRoot } = useStage();
  useEscapeKey(props.visible, props.onClose);
  if (!props.visible) return null;
  const t = appText(props.uiLang);
  const close = uiText(props.uiLang).close;
  const prompt = props.reconcilePrompt;
  const title = prompt ? formatText(t.updReconcileTitle, { exam: props.labelExam(prompt.categoryId, props.uiLang) }) : t.updAvailableTitle;

  const body = prompt ? (
    <>
      <p className="zv-upd-notice">
        {formatText(t.updReconcileNotice, { n: prompt.changedPracticeCount })}
        {prompt.untakenCount > 0 ? formatText(t.updReconcileUntaken, { m: prompt.untakenCount }) : ""}
      </p>
      {prompt.takenMockPrompts.length === 0 ? (
        <p className="zv-upd-muted">{t.updNoMockImpact}</p>
      ) : (
        <>
          <p className="zv-upd-lead">{t.updTakenMocksPrompt}</p>
          {prompt.takenMockPrompts.map((paper) => (
            <div key={paper.paperId} className="zv-upd-card" data-testid={`reconcile-${paper.paperId}`}>
              <div className="zv-upd-card-head">
                <strong>{paperTitleFor(paper.paperTitle, props.uiLang)}</strong>
                <span className="zv-upd-badge zv-upd-badge-amber">{formatText(t.updChangedCountBadge, { n: paper.changedCount })}</span>
              </div>
              {paper.summary ? <p className="zv-upd-summary">{paper.summary}</p> : null}
              <div className="zv-upd-card-actions">
                <button type="button" className="zv-btn zv-btn-blue" onClick={() => props.onRedoChangedQuestions(prompt.categoryId, paper)}>
                  {t.updRedoChangedBtn}
                </button>
                <button type="button" className="zv-btn zv-btn-green" onClick={() => props.onRedoFullMockPaper(prompt.categoryId, paper)}>
                  {t.updRedoFullMockBtn}
                </button>
                <button type="button" className="zv-btn zv-btn-neutral" onClick={() => props.onDismissPromptPaper(paper.paperId)}>
                  {t.dlLater}
                </button>
              </div>
            </div>
          ))}
        </>
      )}
    </>
  ) : props.updates.length === 0 ? (
    <p className="zv-upd-empty">{t.updAllUpToDate}</p>
  ) : (
    props.updates.map((offer) => (
      <div key={offer.categoryId} className="zv-upd-card zv-upd-row" data-testid={`pack-update-${offer.categoryId}`}>
        <div className="zv-upd-row-text">
          <div className="zv-upd-card-head">
            <strong>{props.labelExam(offer.categoryId, props.uiLang)}</strong>
            <span className="zv-upd-badge">v{offer.latestVersion}</span>
          </div>
          {offer.changelog ? <p className="zv-upd-summary">{offer.changelog}</p> : null}
          <p className="zv-upd-muted">
            {formatText(t.updChangeSummary, {
              n: Number(offer.changedPracticeCount) || 0,
              m: Array.isArray(offer.changedMockPapers) ? offer.changedMockPapers.length : 0,
            })}
          </p>
        </div>
        <button type="button" className="zv-btn zv-btn-blue" onClick={() => props.onStartUpdate(offer.categoryId)}>
          {t.updStartBtn}
        </button>
      </div>
    ))
  );

  const dialog = (
    <div
      className="zv-upd-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
    >
      <div className="zv-upd-panel" style={{ maxWidth: 580 }} role="dialog" aria-modal="true" aria-label={t.updAriaLabel}>
        <div className="zv-upd-head">
          <h2>{title}</h2>
          <button type="button" className="zv-upd-x zv-mark" aria-label={close} title={close} onClick={props.onClose}>
            ✕
          </button>
        </div>
        <div className="zv-upd-body zv-upd-scroll">{body}</div>
        <ToastDock />
        <div className="zv-upd-foot">
          <button type="button" className="zv-btn zv-btn-neutral" onClick={props.onClose}>
            {close}
          </button>
        </div>
      </div>
    </div>
  );
  return createPortal(dialog, overlayRoot ?? document.body);
}
