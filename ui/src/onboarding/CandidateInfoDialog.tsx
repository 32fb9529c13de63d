// Editing the candidate's name and id before a mock exam: the id must match
// one of the accepted forms; an empty name keeps the placeholder only when the
// placeholder is what was there.
import { useEffect, useState } from "react";
import { homeText } from "../locale/uiText";
import { updatePrefs, usePrefs } from "../prefs/prefsStore";
import { DEFAULT_CANDIDATE_ID, DEFAULT_CANDIDATE_NAME } from "../prefs/userPrefs";
import { ModalDialog } from "../shell/ModalDialog";
import { CANDIDATE_ID_MAX, CANDIDATE_NAME_MAX, candidateNameToSave, normalizeCandidateId, randomCandidateId, validateCandidateId } from "./candidate";
import "../countdown/countdown.css";
import "./onboarding.css";

export interface CandidateInfoDialogProps {
  candidateName: string;
  candidateId: string;
  uiLang: string;
  willReconfirm: boolean;
  onSave: (candidate: { candidateName: string; candidateId: string }) => void;
  onClose: () => void;
}

export function CandidateInfoDialog(props: CandidateInfoDialogProps) {
  const t = homeText(props.uiLang);
  const [name, setName] = useState(props.candidateName === "" || props.candidateName === DEFAULT_CANDIDATE_NAME ? "" : props.candidateName);
  const [id, setId] = useState(props.candidateId || DEFAULT_CANDIDATE_ID);
  const [nameError, setNameError] = useState("");
  const [idError, setIdError] = useState("");

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") props.onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [props.onClose]);

  const save = () => {
    const checked = validateCandidateId(id, props.uiLang);
    const savedName = candidateNameToSave(name, props.candidateName, DEFAULT_CANDIDATE_NAME);
    setIdError(checked.ok ? "" : checked.error);
    setNameError(savedName ? "" : t.candidateNameEmptyErr);
    if (!checked.ok || !savedName) return;
    props.onSave({ candidateName: savedName, candidateId: checked.value });
    props.onClose();
  };

  return (
    <ModalDialog title={t.editCandidateTitle} width={520} language={props.uiLang} onBackdrop={props.onClose} className="zv-ob-candidate">
      <div className="zv-ob-candidate-body">
        <label className="zv-cd-field">
          <span className="zv-cd-field-label">{t.candidateIdLabel}</span>
          <span className="zv-cd-id">
            <input
              className={`zv-cd-input zv-cd-mono ${idError ? "zv-invalid" : ""}`}
              value={id}
              maxLength={CANDIDATE_ID_MAX}
              placeholder="JP1234567"
              aria-invalid={idError !== ""}
              onChange={(e) => {
                setId(e.target.value);
                setIdError("");
              }}
              onBlur={() => setId(normalizeCandidateId(id))}
              data-testid="candidate-id"
            />
            <button
              type="button"
              className="zv-btn zv-btn-neutral"
              onClick={() => {
                setId(randomCandidateId());
                setIdError("");
              }}
            >
              {t.randomBtn}
            </button>
          </span>
        </label>
        <p className="zv-cd-hint">{t.candidateIdHint}</p>
        {idError ? <p className="zv-cd-error">{idError}</p> : null}
        <label className="zv-cd-field">
          <span className="zv-cd-field-label">{t.nameLabel}</span>
          <input
            className="zv-cd-input"
            value={name}
            maxLength={CANDIDATE_NAME_MAX}
            placeholder={t.candidateNamePlaceholder}
            onChange={(e) => {
              setName(e.target.value);
              setNameError("");
            }}
            data-testid="candidate-name"
          />
        </label>
        {nameError ? <p className="zv-cd-error">{nameError}</p> : null}
        <p className="zv-ob-candidate-notice">{props.willReconfirm ? t.reconfirmNotice : t.savedLocallyNotice}</p>
        <div className="zv-cd-actions">
          <button
            type="button"
            className="zv-cd-link-btn"
            onClick={() => {
              setId(DEFAULT_CANDIDATE_ID);
              setName("");
              setIdError("");
              setNameError("");
            }}
          >
            {t.restoreDefault}
          </button>
          <span className="zv-cd-grow" />
          <button type="button" className="zv-btn zv-btn-neutral" onClick={props.onClose}>
            {t.cancel}
          </button>
          <button type="button" className="zv-btn zv-btn-blue" onClick={save} data-testid="candidate-save">
            {t.save}
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}

/** The dialog bound to the user's settings, as the pre-exam pages open it. */
export function PrefsCandidateDialog({ uiLang, willReconfirm, onSaved, onClose }: { uiLang: string; willReconfirm: boolean; onSaved?: () => void; onClose: () => void }) {
  const prefs = usePrefs();
  return (
    <CandidateInfoDialog
      candidateName={prefs.candidateName}
      candidateId={prefs.candidateId}
      uiLang={uiLang}
      willReconfirm={willReconfirm}
      onSave={(candidate) => {
        updatePrefs((p) => ({ ...p, ...candidate }));
        onSaved?.();
      }}
      onClose={onClose}
    />
  );
}
