// The runner's footer: settings, list, help, favourite, reset or clear,
// exit and zoom on the left; flag, Back, Submit and Next on the right.
import type { Question } from "../bank/types";
import { isAnswered } from "../checking/answerCheck";
import { appText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { RunnerContext, RunnerState } from "./runnerModel";
import { EXAM_CHROME, runnerText } from "./runnerText";
import type { Dispatch } from "./runnerLook";

export interface FooterProps {
  ctx: RunnerContext;
  state: RunnerState;
  live: boolean;
  review: boolean;
  locked: boolean;
  tone: "blue" | "green";
  uiLang: UiLanguage;
  hints: boolean;
  question: Question | undefined;
  favorite: boolean;
  nextLabel: string;
  /** The forward button's tooltip with bilingual hints. */
  nextHint?: string;
  canBack: boolean;
  listHidden: boolean;
  hasImage: boolean;
  canClear: boolean;
  dispatch: Dispatch;
  onToggleFavorite?: (id: string) => void;
  onExit: () => void;
  onZoom: () => void;
}

function favoriteLabel(language: string, saved: boolean): string {
  if (language === "ja") return saved ? "お気に入り済" : "お気に入り";
  if (language === "zh") return saved ? "已收藏" : "收藏";
  const app = appText(language);
  return saved ? app.favorited : app.favorite;
}

export function RunnerFooter(p: FooterProps) {
  const { live, state, question, dispatch } = p;
  const t = uiText(p.uiLang);
  const rt = runnerText(p.uiLang);
  const tip = (text: string) => (p.hints ? text : undefined);
  const practice = p.ctx.mode === "practice";
  const value = question ? state.progress.answers[question.id] : undefined;
  const checked = question ? state.progress.checked.includes(question.id) : false;
  const btn = `zv-footer-btn zv-tone-${p.tone}`;
  return (
    <footer className={`zv-footer zv-tone-${p.tone} zv-runner-footer`}>
      <div className="zv-footer-group">
        <button type="button" className={btn} title={tip(t.settings)} onClick={() => dispatch({ type: "openDialog", dialog: "settings" })}>
          {live ? EXAM_CHROME.settings : t.settings}
        </button>
        {!p.listHidden ? (
          <button type="button" className={btn} title={tip(t.navigation)} onClick={() => dispatch({ type: "openDialog", dialog: "review" })}>
            {live ? EXAM_CHROME.navigation : t.overview}
          </button>
        ) : null}
        <button type="button" className={btn} title={tip(t.help)} onClick={() => dispatch({ type: "openDialog", dialog: "help" })}>
          {live ? EXAM_CHROME.help : t.help}
        </button>
        {!live && p.onToggleFavorite && question ? (
          <button type="button" className={`${btn} zv-runner-fav-btn`} onClick={() => p.onToggleFavorite?.(question.id)}>
            {p.favorite ? "★" : "☆"} {favoriteLabel(p.uiLang, p.favorite)}
          </button>
        ) : null}
        {p.review && p.canClear ? (
          <button type="button" className={btn} onClick={() => dispatch({ type: "openDialog", dialog: "clearConfirm" })}>
            {rt.clearMockRecord}
          </button>
        ) : null}
        {practice ? (
          <button
            type="button"
            className={btn}
            disabled={!question || (!checked && !isAnswered(value))}
            onClick={() => question && dispatch({ type: "reset", ids: [question.id] })}
          >
            {rt.resetThisQuestion}
          </button>
        ) : null}
        <button type="button" className={btn} title={tip(runnerText(p.uiLang).menuShort)} onClick={p.onExit}>
          {live ? EXAM_CHROME.menuShort : p.review ? appText(p.uiLang).backToList : rt.menuShort}
        </button>
        {p.hasImage ? (
          <button type="button" className={btn} title={tip(rt.zoomImageBtn)} onClick={p.onZoom}>
            {live ? EXAM_CHROME.zoomImage : rt.zoomImageBtn}
          </button>
        ) : null}
      </div>
      <div className="zv-footer-group zv-footer-right">
        {live && !p.listHidden ? (
          <button
            type="button"
            className={`${btn} ${question && state.progress.flags.includes(question.id) ? "zv-runner-flagged" : ""}`}
            disabled={p.locked}
            title={p.hints ? t.flag : EXAM_CHROME.flag}
            onClick={() => dispatch({ type: "flag" })}
          >
            <span className="zv-mark">⚑</span> {EXAM_CHROME.flag}
          </button>
        ) : null}
        {!p.listHidden ? (
          <button type="button" className={btn} disabled={!p.canBack} title={tip(t.backQuestion)} onClick={() => dispatch({ type: "back" })}>
            {live ? EXAM_CHROME.back : t.goBack}
          </button>
        ) : null}
        {practice ? (
          <button
            type="button"
            className={`${btn} zv-runner-submit`}
            data-step="" data-testid="runner-submit"
            disabled={!question || checked || !isAnswered(value)}
            onClick={() => dispatch({ type: "check" })}
          >
            {checked ? rt.submittedTag : rt.submitShort}
          </button>
        ) : null}
        <button type="button" className={`${btn} zv-runner-next`} data-step="" data-testid="runner-next" disabled={p.locked} title={tip(p.nextHint ?? p.nextLabel)} onClick={() => dispatch({ type: "next" })}>
          {p.nextLabel}
        </button>
      </div>
    </footer>
  );
}
