// The runner's dialogs: the finish confirmations, the section time-up
// notice, the question list with its pick reset, help, settings and the
// clearing of a reviewed mock record.
import type { ReactNode } from "react";
import { answerState, countAnswerStates } from "../checking/answerCheck";
import { appText, formatText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import { LocaleSelect } from "../shell/LocaleSelect";
import { ModalDialog } from "../shell/ModalDialog";
import { DialogActionButton } from "../shell/buttons";
import type { ChromeMode } from "./chromeMode";
import { testNameFor } from "../bank/paperTitle";
import { sectionName } from "../bank/sectionName";
import { isListHidden, isLocked, isNoReturn, sectionNumber, type RunnerContext, type RunnerState } from "./runnerModel";
import { EXAM_CHROME, bilingualHints, chromeModeText, runnerText } from "./runnerText";
import { STATE_COLORS, type Dispatch } from "./runnerLook";

export interface DialogsProps {
  ctx: RunnerContext;
  state: RunnerState;
  live: boolean;
  review: boolean;
  uiLang: UiLanguage;
  hints: boolean;
  chromeMode: ChromeMode;
  overall: ReturnType<typeof countAnswerStates>;
  sectionCounts: ReturnType<typeof countAnswerStates>;
  favorites: ReadonlySet<string>;
  dispatch: Dispatch;
  onChromeMode: (mode: ChromeMode) => void;
  onLocaleChange?: (language: UiLanguage) => void;
  onLeave: () => void;
  onClearExam?: () => void;
}

function CountsLine({ counts, hints, uiLang }: { counts: { unanswered: number; answered: number }; hints: boolean; uiLang: string }) {
  const t = uiText(uiLang);
  return (
    <p className="zv-runner-counts">
      <span>
        {EXAM_CHROME.unanswered}
        {hints ? `（${t.unanswered}）` : ""}: {counts.unanswered}
      </span>
      <span>
        {EXAM_CHROME.answered}
        {hints ? `（${t.answered}）` : ""}: {counts.answered}
      </span>
    </p>
  );
}

function Hint({ show, children }: { show: boolean; children: ReactNode }) {
  return show ? <p className="zv-runner-hint-line">{children}</p> : null;
}

export function RunnerDialogs(p: DialogsProps) {
  const { state, dispatch, live, ctx } = p;
  const paper = ctx.paper;
  const t = uiText(p.uiLang);
  const app = appText(p.uiLang);
  const rt = runnerText(p.uiLang);
  const hintTexts = bilingualHints(p.uiLang);
  const close = () => dispatch({ type: "closeDialog" });
  const sec = state.progress.sec;
  const nextGroupChanges = paper.sections[sec + 1] !== undefined && paper.sections[sec + 1]?.railGroup !== paper.sections[sec]?.railGroup;
  switch (state.dialog) {
    case "sec1":
      return (
        <ModalDialog title={EXAM_CHROME.confirmFinishSectionTitle} width={620} language="en" tone="green" onBackdrop={close}>
          <p>{p.sectionCounts.unanswered > 0 ? EXAM_CHROME.confirmFinishSectionUnanswered : EXAM_CHROME.confirmFinishSectionTimeRemaining}</p>
          <p>{EXAM_CHROME.confirmFinishSectionWarn}</p>
          {nextGroupChanges && paper.sections[sec + 1]?.railGroup ? (
            <>
              <p className="zv-runner-stage-note">{EXAM_CHROME.confirmFinishStageTransition}</p>
              <Hint show={p.hints}>{hintTexts.stageTransition}</Hint>
            </>
          ) : null}
          <p>{EXAM_CHROME.confirmFinishSectionAsk}</p>
          <Hint show={p.hints}>{t.sectionPrompt}</Hint>
          <CountsLine counts={p.sectionCounts} hints={p.hints} uiLang={p.uiLang} />
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{EXAM_CHROME.confirmFinishSectionNo}</DialogActionButton>
            <DialogActionButton look="green" data-step="" data-testid="finish-section-yes" onClick={() => dispatch({ type: "nextSection", fromSec: sec })}>
              {EXAM_CHROME.confirmFinishSectionYes}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "test1":
      if (live) {
        return (
          <ModalDialog title={EXAM_CHROME.confirmFinishTestTitle} width={720} language="en" tone="green" onBackdrop={close}>
            <p>{p.overall.unanswered > 0 ? EXAM_CHROME.confirmFinishTestUnanswered : EXAM_CHROME.confirmFinishTestTimeRemaining}</p>
            <p>{EXAM_CHROME.confirmFinishTestWarn}</p>
            <p>{EXAM_CHROME.confirmFinishTestAsk}</p>
            <Hint show={p.hints}>{t.submitPrompt}</Hint>
            <CountsLine counts={p.overall} hints={p.hints} uiLang={p.uiLang} />
            <div className="zv-runner-dialog-actions">
              <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{EXAM_CHROME.questionList}</DialogActionButton>
              <DialogActionButton onClick={close}>{EXAM_CHROME.confirmFinishTestNo}</DialogActionButton>
              <DialogActionButton look="green" data-step="" data-testid="finish-test-yes" onClick={() => dispatch({ type: "finish", byClock: false })}>
                {EXAM_CHROME.confirmFinishTestYes}
              </DialogActionButton>
            </div>
          </ModalDialog>
        );
      }
      return (
        <ModalDialog title={t.finishSummary} width={560} language={p.uiLang} tone="blue" onBackdrop={close}>
          <p>{t.finishHelp}</p>
          <PracticeCounts counts={p.overall} uiLang={p.uiLang} total={paper.sections.reduce((n, s) => n + s.questions.length, 0)} />
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{t.overview}</DialogActionButton>
            <DialogActionButton look="blue" data-testid="practice-leave-now" onClick={p.onLeave}>
              {rt.directReturn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "sectimeup":
      return (
        <ModalDialog title={EXAM_CHROME.sectionTimeUpTitle} width={560} language="en" tone="green">
          <p>{EXAM_CHROME.sectionTimeUpBody}</p>
          <Hint show={p.hints}>{t.sectionExpired}</Hint>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton look="green" onClick={() => dispatch({ type: "nextSection", fromSec: sec })}>
              {EXAM_CHROME.nextSection}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "review":
      return <QuestionList {...p} />;
    case "help": {
      const limit = paper.examConfig?.maxAudioPlays ?? 1;
      const hasListening = paper.sections.some((s) => s.listening);
      let body: ReactNode;
      if (p.review) body = [rt.helpExamReview1, rt.helpExamReview2].map((x) => <p key={x}>{x}</p>);
      else if (!live) body = [rt.helpPracticeTip, t.helpPractice].map((x) => <p key={x}>{x}</p>);
      else {
        const listHidden = isListHidden(ctx, sec);
        const first = listHidden ? EXAM_CHROME.helpListeningNoBack : EXAM_CHROME.helpFlag;
        let second: string;
        let secondHint: string;
        if (paper.sections.length === 1) {
          second = (hasListening ? formatText(EXAM_CHROME.helpSingleSectionPlays, { n: limit, unit: limit === 1 ? "time" : "times" }) : "") + EXAM_CHROME.helpExamSingleSection;
          secondHint = hintTexts.singleSection;
        } else if (limit > 1) {
          second = formatText(EXAM_CHROME.helpExamPlays, { n: limit });
          secondHint = formatText(hintTexts.plays, { n: limit });
        } else {
          second = EXAM_CHROME.helpExam;
          secondHint = t.helpExam;
        }
        body = (
          <>
            <p>{first}</p>
            <Hint show={p.hints}>{listHidden ? hintTexts.listeningNoBack : t.flagHelp}</Hint>
            <p>{second}</p>
            <Hint show={p.hints}>{secondHint}</Hint>
          </>
        );
      }
      return (
        <ModalDialog title={live ? EXAM_CHROME.helpTitle : t.help} width={560} language={live ? "en" : p.uiLang} onBackdrop={close}>
          {body}
        </ModalDialog>
      );
    }
    case "settings": {
      const cm = chromeModeText(p.uiLang);
      const zoom = state.progress.zoom;
      return (
        <ModalDialog title={live ? EXAM_CHROME.settings : t.settings} width={560} language={live ? "en" : p.uiLang} onBackdrop={close}>
          {live ? <p className="zv-runner-muted">{cm.midExamLockedNote}</p> : null}
          {live && p.uiLang !== "en" ? (
            <div className="zv-runner-setting-row">
              <span>{cm.toggleLabel}</span>
              <div className="zv-runner-seg">
                {(["strict", "bilingual"] as const).map((m) => (
                  <button key={m} type="button" className={p.chromeMode === m ? "zv-seg-on" : ""} onClick={() => p.onChromeMode(m)}>
                    {m === "strict" ? cm.strictLabel : cm.bilingualLabel}
                  </button>
                ))}
              </div>
            </div>
          ) : null}
          {!live && p.onLocaleChange ? (
            <div className="zv-runner-setting-row">
              <span>{t.appLanguage}</span>
              <LocaleSelect value={p.uiLang} onChange={p.onLocaleChange} />
            </div>
          ) : null}
          <div className="zv-runner-setting-row">
            <span>{live ? EXAM_CHROME.textSize : t.textSize}</span>
            <div className="zv-runner-seg">
              <button type="button" className={zoom <= 1.05 ? "zv-seg-on" : ""} onClick={() => dispatch({ type: "zoom", zoom: 1 })}>
                {live ? EXAM_CHROME.standard : t.standard}
              </button>
              <button type="button" className={zoom > 1.05 ? "zv-seg-on" : ""} onClick={() => dispatch({ type: "zoom", zoom: 1.18 })}>
                {live ? EXAM_CHROME.large : t.large}
              </button>
            </div>
          </div>
        </ModalDialog>
      );
    }
    case "pickConfirm":
      return (
        <ModalDialog title={rt.confirmPickResetTitle} language={p.uiLang} onBackdrop={() => dispatch({ type: "openDialog", dialog: "review" })}>
          <p>{formatText(rt.confirmPickResetBody, { count: state.picked.length })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{uiText(p.uiLang).cancel}</DialogActionButton>
            <DialogActionButton look="blue" onClick={() => dispatch({ type: "resetPicked" })}>
              {app.confirmResetBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "clearConfirm":
      return (
        <ModalDialog title={app.clearMockHistoryTitle} language={p.uiLang} tone="green" onBackdrop={() => dispatch({ type: "openDialog", dialog: "review" })}>
          <p>{formatText(app.clearMockHistoryBody, { title: testNameFor(paper, p.uiLang) })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>{t.cancel}</DialogActionButton>
            <DialogActionButton look="green" data-testid="clear-mock-confirm" onClick={p.onClearExam}>
              {app.clearAllConfirmBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    case "pickDone":
      return (
        <ModalDialog title={app.resetDoneTitle} language={p.uiLang} onBackdrop={close}>
          <p>{formatText(app.resetDoneBody, { n: state.pickDoneCount, count: state.pickDoneCount })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton look="blue" onClick={close}>
              {t.ok}
            </DialogActionButton>
          </div>
        </ModalDialog>
      );
    default:
      return null;
  }
}

function PracticeCounts({ counts, uiLang, total }: { counts: ReturnType<typeof countAnswerStates>; uiLang: string; total: number }) {
  const app = appText(uiLang);
  return (
    <p className="zv-runner-counts">
      <span>{formatText(app.bankOverviewLabel, { correct: counts.correct, wrong: counts.incorrect, blank: counts.unanswered })}</span>
      <span>{formatText(app.totalQuestionsCount, { n: total })}</span>
    </p>
  );
}

function QuestionList(p: DialogsProps) {
  const { state, dispatch, live, ctx } = p;
  const paper = ctx.paper;
  const t = uiText(p.uiLang);
  const rt = runnerText(p.uiLang);
  const practice = ctx.mode === "practice";
  const shownSec = live ? state.progress.sec : state.listSection;
  const section = paper.sections[shownSec];
  const checked = new Set(state.progress.checked);
  const locked = isLocked(ctx, state, Date.now());
  const noReturn = isNoReturn(ctx, shownSec);
  const listHidden = isListHidden(ctx, shownSec);
  const close = () => dispatch({ type: "closeDialog" });
  const items = (section?.questions ?? [])
    .map((q, i) => ({ q, i, st: answerState(q, state.progress.answers[q.id], ctx.mode === "review" || checked.has(q.id)) }))
    .filter(({ q, st }) => !state.onlyWrongOrFav || live || st === "incorrect" || p.favorites.has(q.id));
  const sectionCounts = countAnswerStates(section?.questions ?? [], state.progress.answers, checked);
  const title = live ? EXAM_CHROME.navigation : t.overview;
  return (
    <ModalDialog title={title} width={820} language={live ? "en" : p.uiLang} tone={live ? "green" : practice ? "blue" : "green"} onBackdrop={close}>
      {live ? (
        <>
          <CountsLine counts={sectionCounts} hints={p.hints} uiLang={p.uiLang} />
          <h3 className="zv-runner-list-head">
            {EXAM_CHROME.section} {sectionNumber(ctx, shownSec)} · {section ? sectionName(section, "en") : ""}
          </h3>
        </>
      ) : (
        <>
          <PracticeCounts counts={p.overall} uiLang={p.uiLang} total={paper.sections.reduce((n, s) => n + s.questions.length, 0)} />
          <div className="zv-runner-list-tools">
            <label>
              {rt.switchSection}{" "}
              <select value={shownSec} onChange={(e) => dispatch({ type: "listSection", sec: Number(e.target.value) })}>
                {paper.sections.map((s, i) => {
                  const c = countAnswerStates(s.questions, state.progress.answers, checked);
                  return (
                    <option key={i} value={i}>
                      {sectionName(s, p.uiLang)} ({c.answered}/{s.questions.length})
                    </option>
                  );
                })}
              </select>
            </label>
            <label>
              <input type="checkbox" checked={state.onlyWrongOrFav} onChange={(e) => dispatch({ type: "onlyWrongOrFav", on: e.target.checked })} /> {rt.onlyWrongOrFav}
            </label>
            {practice ? (
              state.pickMode ? (
                <>
                  <button type="button" className="zv-btn zv-btn-neutral" disabled={state.picked.length === 0} onClick={() => dispatch({ type: "openDialog", dialog: "pickConfirm" })}>
                    {rt.resetPickedBtn}
                  </button>
                  <button type="button" className="zv-btn zv-btn-neutral" onClick={() => dispatch({ type: "pickMode", on: false })}>
                    {rt.exitResetMode}
                  </button>
                </>
              ) : (
                <button type="button" className="zv-btn zv-btn-neutral" onClick={() => dispatch({ type: "pickMode", on: true })}>
                  {rt.pickReset}
                </button>
              )
            ) : null}
            {p.review && p.onClearExam ? (
              <button type="button" className="zv-btn zv-btn-neutral" onClick={() => dispatch({ type: "openDialog", dialog: "clearConfirm" })}>
                {rt.clearMockRecord}
              </button>
            ) : null}
          </div>
        </>
      )}
      {items.length ? (
        <div className="zv-runner-list-grid">
          {items.map(({ q, i, st }) => {
            const current = shownSec === state.progress.sec && i === state.progress.qi;
            const color = live ? (st === "unanswered" ? STATE_COLORS.unanswered : STATE_COLORS.answered) : st === "unchecked" ? STATE_COLORS.unanswered : STATE_COLORS[st];
            const disabled = live && (locked || (noReturn && (listHidden ? !current : i < state.progress.qi)));
            const picked = state.picked.includes(q.id);
            return (
              <button
                key={q.id}
                type="button"
                className={`zv-runner-list-btn ${current ? "zv-runner-list-current" : ""} ${picked ? "zv-runner-picked" : ""} ${!live && p.favorites.has(q.id) ? "zv-runner-fav" : ""}`}
                style={{ background: color }}
                disabled={disabled}
                onClick={() => (state.pickMode ? dispatch({ type: "pick", id: q.id }) : dispatch({ type: "goto", sec: shownSec, qi: i }))}
              >
                {!live && st === "correct" ? "✓ " : null}
                {!live && st === "incorrect" ? <span className="zv-mark">✕ </span> : null}
                {i + 1}
                {(live || p.review) && state.progress.flags.includes(q.id) ? <span className="zv-runner-flagmark">⚑</span> : null}
              </button>
            );
          })}
        </div>
      ) : (
        <p className="zv-runner-muted">{rt.noWrongOrFavInSection}</p>
      )}
      <div className="zv-runner-dialog-actions">
        {p.review ? (
          <DialogActionButton onClick={close}>{rt.closeOverview}</DialogActionButton>
        ) : practice ? (
          <DialogActionButton look="blue" disabled={locked} onClick={() => dispatch({ type: "openDialog", dialog: "test1" })}>
            {t.finish}
          </DialogActionButton>
        ) : (
          <DialogActionButton onClick={close}>{EXAM_CHROME.back}</DialogActionButton>
        )}
      </div>
    </ModalDialog>
  );
}
