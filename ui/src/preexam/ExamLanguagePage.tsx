// The first pre-exam page, in the interface language: the exam language
// of the mock exam. Japanese is always there; a translated language is
// selectable when the paper already carries it whole, or when a locale pack
// in that language is published for the exam and its overlay completes it.
import { useEffect, useRef, useState, type ReactNode } from "react";
import type { Paper } from "../bank/types";
import { bankOfCategory, OFFICIAL_EXAM_LANGUAGES } from "../catalog";
import { loadLocaleCatalogCached } from "../documents/useExamDocuments";
import { isUiLanguage, type UiLanguage } from "../locale/uiLanguages";
import { uiText } from "../locale/uiText";
import { hasTranslation } from "../overlays/localize";
import { loadLocaleContent } from "../overlays/useLocaleContent";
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

/** The languages the paper can be taken in at once, and those a locale pack may complete. */
async function languageAvailability(paper: Paper, offered: readonly string[]): Promise<{ complete: Set<string>; packs: Set<string> }> {
  const complete = new Set<string>(["ja"]);
  const packs = new Set<string>();
  for (const code of offered) if (code !== "ja" && (await hasTranslation(paper, code))) complete.add(code);
  const group = bankOfCategory(paper.categoryId)?.groupId;
  const wanted = offered.filter((code) => !complete.has(code) && isUiLanguage(code));
  if (group && wanted.length) {
    const catalog = await loadLocaleCatalogCached();
    for (const entry of catalog) if (entry.examId === group && wanted.includes(entry.locale)) packs.add(entry.locale);
  }
  return { complete, packs };
}

export function ExamLanguagePage(props: ExamLanguagePageProps) {
  const { paper, uiLang } = props;
  const t = uiText(uiLang);
  const offered = offeredLanguages(officialExamLanguages(paper));
  const offeredKey = offered.join(",");
  const [avail, setAvail] = useState<{ complete: Set<string>; packs: Set<string> }>({ complete: new Set(["ja"]), packs: new Set() });
  const selectable = (code: string) => avail.complete.has(code) || avail.packs.has(code);
  const [chosen, setChosen] = useState<string | undefined>(undefined);
  const selected = chosen !== undefined && selectable(chosen) ? chosen : preselectedLanguage(props.preselected, offered, selectable);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const request = useRef(0);

  useEffect(() => {
    let live = true;
    void languageAvailability(paper, offeredKey.split(",")).then((found) => live && setAvail(found));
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
    if (code === "ja" || avail.complete.has(code)) {
      props.onNext(code);
      return;
    }
    setBusy(true);
    void loadLocaleContent(paper.categoryId, code)
      .then((content) => (content ? hasTranslation(paper, code, content.overlay) : false))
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
      testName={paper.testName}
      candidateName={props.candidateName}
      language={uiLang}
      onEditCandidate={props.onEditCandidate}
      footerLeft={
        <FooterButton tone="green" onClick={props.onBack}>
          {t.back}
        </FooterButton>
      }
      footerRight={
        <FooterButton tone="green" onClick={next} disabled={busy} aria-busy={busy} data-testid="preexam-next">
          {t.next}
        </FooterButton>
      }
    >
      <section className="zv-preexam-card zv-lang-card">
        <h1 className="zv-lang-title">{t.languageSelect}</h1>
        <p className="zv-lang-paper">{paper.fullName}</p>
        {body}
      </section>
    </PreExamFrame>
  );
}
