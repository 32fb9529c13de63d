// The terms screen: the terms document of the interface language, accepted
// only after it was read to the end and three seconds have passed. Declining
// shows why the app cannot be used (and closes the window in the shell).
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, useState } from "react";
import { isDesktopShell } from "../bridge/backendBridge";
import { formatText, homeText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import { isCurrentConsent, newConsent, type ConsentRecord } from "./consent";
import { OnboardingFrame } from "./OnboardingFrame";
import { TermsDocumentView } from "./TermsDocumentView";
import { termsDocument } from "./termsDocuments";
import { canTick, hasReadToEnd, initialTermsState, reduceTerms } from "./termsModel";

export interface TermsModalProps {
  uiLang: UiLanguage;
  existingConsent?: ConsentRecord | undefined;
  onLangChange: (language: UiLanguage) => void;
  onComplete: (consent: ConsentRecord) => void;
  now?: () => number;
}

function closeShellWindow(): void {
  try {
    window.close();
  } catch {
    // The declined step stays on screen.
  }
}

export function TermsModal({ uiLang, existingConsent, onLangChange, onComplete, now = Date.now }: TermsModalProps) {
  const t = homeText(uiLang);
  const doc = termsDocument(uiLang);
  const existing = isCurrentConsent(existingConsent) ? existingConsent : undefined;
  const [terms, dispatch] = useReducer(reduceTerms, existing !== undefined, initialTermsState);
  const [declined, setDeclined] = useState(false);
  const scrollRef = useRef<HTMLDivElement>(null);
  const allowed = canTick(terms);

  useEffect(() => {
    if (declined || terms.wait === 0) return;
    const timer = window.setInterval(() => dispatch({ type: "tick" }), 1000);
    return () => window.clearInterval(timer);
  }, [declined, terms.wait === 0]);

  const checkRead = useCallback(() => {
    const box = scrollRef.current;
    if (box) dispatch({ type: "read", read: hasReadToEnd(box) });
  }, []);
  useLayoutEffect(checkRead, [checkRead, uiLang, declined]);

  const accept = () => {
    if (!allowed || !terms.ticked) return;
    onComplete(existing ?? newConsent(uiLang, now()));
  };
  const decline = () => {
    setDeclined(true);
    if (isDesktopShell()) closeShellWindow();
  };

  const frame = {
    label: uiText(uiLang).onboarding,
    language: uiLang,
    onLanguageChange: onLangChange,
    statusRight: doc.versionLabel,
  };

  if (declined) {
    return (
      <OnboardingFrame {...frame} center={t.disagreeStepTitle} status={t.disagreeDesc}>
        <div className="zv-ob-declined" data-testid="terms-declined">
          <div className="zv-ob-declined-icon" aria-hidden="true">
            !
          </div>
          <h1>{t.disagreeTitle}</h1>
          <p>{t.disagreeDesc}</p>
          <button type="button" className="zv-btn zv-btn-blue" onClick={() => setDeclined(false)}>
            {t.backToTerms}
          </button>
        </div>
      </OnboardingFrame>
    );
  }

  return (
    <OnboardingFrame
      {...frame}
      center={t.termsModalTitle}
      status={t.termsStatusBar}
      footerLeft={
        <button type="button" className="zv-ob-btn zv-ob-btn-ghost" onClick={decline}>
          {doc.disagreeBtn}
        </button>
      }
      footerRight={
        <>
          {!allowed || !terms.ticked ? <span className="zv-ob-footer-hint">{doc.agreeHint}</span> : null}
          <button type="button" className="zv-ob-btn zv-ob-btn-primary" disabled={!allowed || !terms.ticked} onClick={accept} data-testid="terms-continue">
            {doc.continueBtn}
          </button>
        </>
      }
    >
      <div className="zv-ob-terms" data-testid="terms-screen">
        <div className="zv-ob-terms-head">
          <div>
            <h1>{doc.documentTitle}</h1>
            <span className="zv-ob-terms-date">{doc.updatedLabel}</span>
          </div>
          <div className="zv-ob-terms-badges">
            <span className={`zv-ob-badge ${terms.wait === 0 ? "zv-done" : ""}`} data-testid="terms-wait">{terms.wait > 0 ? formatText(t.agreeWait, { s: terms.wait }) : t.termsWaitDone}</span>
            <span className={`zv-ob-badge ${terms.read ? "zv-done" : ""}`} data-testid="terms-read">
              {terms.read ? doc.readStatusDone : doc.readStatusReading}
            </span>
          </div>
        </div>
        <div ref={scrollRef} className="zv-ob-terms-scroll" onScroll={checkRead} data-testid="terms-scroll">
          <TermsDocumentView doc={doc} />
        </div>
        <label className={`zv-ob-check ${allowed ? "" : "zv-disabled"}`}>
          <input type="checkbox" checked={terms.ticked} disabled={!allowed} onChange={(e) => dispatch({ type: "toggle", checked: e.target.checked })} />
          <span>{doc.checkboxTerms}</span>
        </label>
        {!allowed ? <p className="zv-ob-check-hint">{terms.wait > 0 ? formatText(t.agreeWait, { s: terms.wait }) : t.agreeScrollFirst}</p> : null}
      </div>
    </OnboardingFrame>
  );
}
