// The frame of the home menu and the result summary: header with logo,
// breadcrumb, mode and language; a label strip in the mode colour; a white
// card with title, subtitle and body; and a footer.
import type { ReactNode } from "react";
import { homeText, uiText } from "../locale/uiText";
import { uiLanguageInfo, type UiLanguage } from "../locale/uiLanguages";
import { useAppLocale } from "../prefs/prefsStore";
import { BrandLogo } from "./BrandLogo";
import { FooterBar } from "./buttons";
import { HeaderBar } from "./HeaderBar";
import { LocaleSelect } from "./LocaleSelect";
import { toneOfMode, type FrameMode } from "./theme";

export interface PageFrameProps {
  breadcrumb?: ReactNode;
  title: ReactNode;
  subtitle?: ReactNode;
  mode?: FrameMode;
  language?: UiLanguage;
  onLanguageChange?: (language: UiLanguage) => void;
  onModeSwitch?: () => void;
  onHome?: () => void;
  onBack?: () => void;
  headerRight?: ReactNode;
  children?: ReactNode;
  footerLeft?: ReactNode;
  footerRight?: ReactNode;
  centered?: boolean;
  noScroll?: boolean;
}

export function PageFrame(props: PageFrameProps) {
  const appLocale = useAppLocale();
  const language = props.language ?? appLocale;
  const t = uiText(language);
  const tone = toneOfMode(props.mode);
  const modeLabel = (mode: FrameMode) => (mode === "exam" ? t.examMode : t.mode);

  let center: ReactNode;
  if (props.mode && props.onModeSwitch) {
    const other: FrameMode = props.mode === "exam" ? "practice" : "exam";
    center = (
      <button type="button" className={`zv-mode-switch zv-tone-${tone}`} onClick={props.onModeSwitch} title={modeLabel(other)}>
        {modeLabel(props.mode)} <span aria-hidden="true">⇄</span>
      </button>
    );
  } else if (props.mode) {
    center = <span className={`zv-mode-badge zv-tone-${tone}`}>{modeLabel(props.mode)}</span>;
  } else {
    center = <span className="zv-mode-badge zv-tone-grey">ZORVIK</span>;
  }

  return (
    <div className={`zv-page-frame zv-tone-${tone}`}>
      <HeaderBar
        left={
          <>
            <button type="button" className="zv-logo-btn" onClick={props.onHome} disabled={!props.onHome}>
              <BrandLogo height={38} />
            </button>
            <span className="zv-crumb-sep" aria-hidden="true">
              /
            </span>
            <nav className="zv-breadcrumb" aria-label={homeText(language).breadcrumbAria}>
              {props.breadcrumb}
            </nav>
          </>
        }
        center={center}
        right={
          <>
            {props.headerRight}
            <LocaleSelect variant="dark" value={language} onChange={props.onLanguageChange} />
          </>
        }
      />
      <div className={`zv-label-strip zv-tone-${tone}`}>
        <span className="zv-label-title">{props.title}</span>
        <span className="zv-label-lang">
          {t.appLanguage} · {uiLanguageInfo(language).nativeName}
        </span>
      </div>
      <main className={`zv-frame-main ${props.noScroll ? "zv-no-scroll" : ""} ${props.centered ? "zv-centered" : ""}`}>
        <section className="zv-card">
          <div className="zv-card-head">
            {props.onBack && (
              <button type="button" className="zv-back-btn" onClick={props.onBack}>
                <span aria-hidden="true">←</span> {t.goBack}
              </button>
            )}
            <h1>{props.title}</h1>
            {props.subtitle && <p className="zv-subtitle">{props.subtitle}</p>}
          </div>
          <div className="zv-card-body">{props.children}</div>
        </section>
      </main>
      <FooterBar tone={tone} left={props.footerLeft} right={props.footerRight} />
    </div>
  );
}
