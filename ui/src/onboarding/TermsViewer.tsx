// The read-only terms dialog of the home menu: which version was accepted and
// when, the document, and a way to run the welcome setup again from the terms.
import { homeText, uiText } from "../locale/uiText";
import { formatDateTime } from "../locale/uiLanguages";
import { ModalDialog } from "../shell/ModalDialog";
import type { ConsentRecord } from "./consent";
import { TERMS_VERSION } from "./consentKeys";
import { TermsDocumentView } from "./TermsDocumentView";
import { termsDocument } from "./termsDocuments";
import "./onboarding.css";

export interface TermsViewerProps {
  uiLang: string;
  consent: ConsentRecord | undefined;
  onRerun: () => void;
  onClose: () => void;
}

export function TermsViewer({ uiLang, consent, onRerun, onClose }: TermsViewerProps) {
  const t = homeText(uiLang);
  return (
    <ModalDialog title={t.termsModalTitle} width={920} language={uiLang} onBackdrop={onClose} className="zv-ob-viewer">
      <div className="zv-ob-viewer-bar">
        <span>
          {t.signedVersion} <strong>{consent?.termsVersion ?? TERMS_VERSION}</strong>
        </span>
        {consent ? (
          <span>
            {t.signedAt} <strong>{formatDateTime(consent.agreedAt, uiLang)}</strong>
          </span>
        ) : null}
      </div>
      <div className="zv-ob-viewer-scroll">
        <TermsDocumentView doc={termsDocument(uiLang)} compact />
      </div>
      <div className="zv-ob-viewer-actions">
        <button
          type="button"
          className="zv-btn zv-btn-neutral"
          onClick={() => {
            onClose();
            onRerun();
          }}
          data-testid="terms-rerun"
        >
          {t.rerunOnboarding}
        </button>
        <button type="button" className="zv-btn zv-btn-blue" onClick={onClose}>
          {uiText(uiLang).close}
        </button>
      </div>
    </ModalDialog>
  );
}
