// The first pre-exam page, in the interface language: the exam language
// of the mock exam. Japanese is always there; a translated language is
// selectable when the paper already carries it whole, or when a locale pack
// in that language is published for the exam and its overlay completes it.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { fullNameFor, testNameFor } from "../bank/paperTitle";
import type { Paper } from "../bank/types";
import { bankOfCategory, OFFICIAL_EXAM_LANGUAGES } from "../catalog";
import { isUiLanguage, type UiLanguage } from "../locale/uiLanguages";
import { uiText } from "../locale/uiText";
import { hasTranslation } from "../overlays/localize";
import { catalogEntriesOfExam, useLocaleCatalog } from "../overlays/useLocaleCatalog";
import { paperAvailableIn } from "../overlays/useLocaleContent";
import { FooterButton } from "../shell/buttons";
import { LocaleSelect } from "../shell/LocaleSelect";
import { officialExamLanguages } from "../session/activeExam";
import { PreExamFrame } from "./PreExamFrame";
import { offeredLanguages, preselectedLanguage } from "./preExamModel";

export interface ExamLanguagePageProps {
  paper: Paper;
  preselected: string;
  uiLang: UiLanguage;
  onUiLangChange: (language: UiLanguage) => void;
  candidateName: string;
  onEditCandidate: () => void;
  breadcrumb: ReactNode;
  onLogo: () => void;
  onNext: (language: string) => void;
  onBack: () => void;
}

/** The languages the paper already carries whole. */
async function completeLanguages(paper: Paper, offered: readonly string[]): Promise<Set<string>> {
  const complete = new Set<string>(["ja"]);
  for (const code of offered) if (code !== "ja" && (await hasTranslation(paper, code))) complete.add(code);
  return complete;
}

export function ExamLanguagePage(props: ExamLanguagePageProps) {
  const { paper, uiLang } = props;
  const t = uiText(uiLang);
  const offered = offeredLanguages(officialExamLanguages(paper));
  const offeredKey = offered.join(",");
  const [complete, setComplete] = useState<Set<string>>(() => new Set(["ja"]));
  const group = bankOfCategory(paper.categoryId)?.groupId ?? "";
  const catalog = useLocaleCatalog(offered.some((code) => code !== "ja" && isUiLanguage(code)));
  const packs = new Set(catalogEntriesOfExam(catalog, group).map((e) => e.locale as string));
  // An interface language with a published locale pack may be completed by its overlay.
  const selectable = (code: string) => complete.has(code) || (isUiLanguage(code) && packs.has(code));
  const [chosen, setChosen] = useState<string | undefined>(undefined);
  const selected = chosen !== undefined && selectable(chosen) ? chosen : preselectedLanguage(props.preselected, offered, selectable);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const request = useRef(0);

  useEffect(() => {
    let live = true;
    void completeLanguages(paper, offeredKey.split(",")).then((found) => live && setComplete(found));
    return () => {
      live = false;
    };
  }, [paper, offeredKey]);
  // A result that arrives after the page closed is ignored.
  useEffect(() => () => void (request.current += 1), []);

  const next = () => {
    const code = selected;
    const id = ++request.current;
    setFailed(false);
    if (complete.has(code)) {
      props.onNext(code);
      return;
    }
    setBusy(true);
    void paperAvailableIn(paper, code)
      .catch(() => false)
      .then((ok) => {
        if (id !== request.current) return;
        setBusy(false);
        if (ok) props.onNext(code);
        else setFailed(true);
      });
  };

  const nativeOnly = offered.length === 1;
  const jaLabel = uiLang === "zh-TW" ? "僅日語" : "日本語のみ";
  let body: ReactNode;
  if (nativeOnly) {
    body = (
      <>
        <p className="zv-lang-notice">{t.japaneseOnlyHelp}</p>
        <div className="zv-lang-grid zv-lang-cols-1">
          <button type="button" className="zv-lang-btn zv-lang-selected" aria-pressed="true" data-testid="exam-lang-ja">
            <span className="zv-lang-main">日本語</span>
          </button>
        </div>
      </>
    );
  } else {
    const cols = Math.min(3, offered.length);
    body = (
      <>
        <p className="zv-lang-notice">{t.officialLanguageNotice}</p>
        <div className={`zv-lang-grid zv-lang-cols-${cols}`}>
          {offered.map((code) => {
            const info = OFFICIAL_EXAM_LANGUAGES.find((l) => l.code === code);
            const enabled = selectable(code);
            const main = code === "ja" ? jaLabel : (info?.native ?? code);
            const sub = code === "ja" ? t.noTranslation : uiLang === "ja" ? (info?.ja ?? code) : (info?.native ?? code);
            return (
              <button
                key={code}
                type="button"
                className={`zv-lang-btn ${selected === code ? "zv-lang-selected" : ""}`}
                aria-pressed={selected === code}
                disabled={!enabled || busy}
                data-testid={`exam-lang-${code}`}
                onClick={() => {
                  setChosen(code);
                  setFailed(false);
                }}
              >
                <span className="zv-lang-main">{main}</span>
                <span className="zv-lang-sub">{sub}</span>
                {!enabled ? <span className="zv-lang-tag">{t.unavailable}</span> : null}
              </button>
            );
          })}
        </div>
        <p className="zv-lang-help">{t.languageHelp}</p>
        <p className="zv-lang-help">{t.unavailableHelp}</p>
        {failed ? (
          <p className="zv-lang-status" role="status">
            {t.unavailable}
          </p>
        ) : null}
      </>
    );
  }

  return (
    <PreExamFrame
      testId="preexam-language"
      breadcrumb={props.breadcrumb}
      onLogo={props.onLogo}
      headerRight={<LocaleSelect variant="dark" value={uiLang} onChange={props.onUiLangChange} />}
      testName={testNameFor(paper, uiLang)}
      candidateName={props.candidateName}
      language={uiLang}
      onEditCandidate={props.onEditCandidate}
      footerLeft={
        <FooterButton tone="green" onClick={props.onBack} data-step="">
          {t.back}
        </FooterButton>
      }
      footerRight={
        <FooterButton tone="green" onClick={next} disabled={busy} aria-busy={busy} data-step="" data-testid="preexam-next">
          {t.next}
        </FooterButton>
      }
    >
      <section className="zv-preexam-card zv-lang-card">
        <h1 className="zv-lang-title">{t.languageSelect}</h1>
        <p className="zv-lang-paper">{fullNameFor(paper, uiLang)}</p>
        {body}
      </section>
    </PreExamFrame>
  );
}
