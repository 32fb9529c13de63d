// The frame of the terms screen and the wizard: black header with the logo
// and a label, a grey status bar, the content, and a black footer with step
// dots in the middle.
import type { ReactNode } from "react";
import { BrandLogo } from "../shell/BrandLogo";
import { HeaderBar } from "../shell/HeaderBar";
import { LocaleSelect } from "../shell/LocaleSelect";
import type { UiLanguage } from "../locale/uiLanguages";
import "./onboarding.css";

export interface OnboardingFrameProps {
  label: ReactNode;
  center: ReactNode;
  headerRight?: ReactNode;
  language: UiLanguage;
  onLanguageChange: (language: UiLanguage) => void;
  status: ReactNode;
  statusRight: ReactNode;
  children: ReactNode;
  footerLeft?: ReactNode;
  footerRight?: ReactNode;
  /** Step dots: the number of steps and the current one (1-based). */
  dots?: { count: number; current: number };
}

export function OnboardingFrame(props: OnboardingFrameProps) {
  return (
    <div className="zv-ob-frame">
      <HeaderBar
        left={
          <>
            <BrandLogo height={38} />
            <span className="zv-crumb-sep" aria-hidden="true">
              /
            </span>
            <span className="zv-ob-label">{props.label}</span>
          </>
        }
        center={<span className="zv-ob-center">{props.center}</span>}
        right={
          <>
            {props.headerRight}
            <LocaleSelect variant="dark" value={props.language} onChange={props.onLanguageChange} />
          </>
        }
      />
      <div className="zv-ob-status">
        <span className="zv-ob-status-text">{props.status}</span>
        <span className="zv-ob-status-right">{props.statusRight}</span>
      </div>
      <main className="zv-ob-main">{props.children}</main>
      <footer className="zv-ob-footer">
        <div className="zv-ob-footer-side">{props.footerLeft}</div>
        <div className="zv-ob-dots" aria-hidden="true">
          {props.dots
            ? Array.from({ length: props.dots.count }, (_, i) => <span key={i} className={i + 1 === props.dots!.current ? "zv-current" : ""} />)
            : null}
        </div>
        <div className="zv-ob-footer-side zv-ob-footer-right">{props.footerRight}</div>
      </footer>
    </div>
  );
}
