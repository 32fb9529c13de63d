// The header chip: days left to the exam (or an invitation to set it up) and,
// while the pointer is over it, a card summarising time, venue and candidate.
import { useState } from "react";
import { formatText, homeText } from "../locale/uiText";
import { DEFAULT_CANDIDATE_ID, DEFAULT_CANDIDATE_NAME, type CountdownRecord } from "../prefs/userPrefs";
import { DEFAULT_EXAM_TIME, daysUntil, formatExamDate, parseTime, timeMinus } from "./dates";
import { venueSummary } from "./venues";
import "./countdown.css";

export interface CountdownChipProps {
  countdown: CountdownRecord;
  uiLang: string;
  examLabel?: string;
  otherExamLabels?: readonly string[];
  candidateName: string;
  candidateId: string;
  canEditCandidate: boolean;
  onOpen: () => void;
  now?: () => Date;
}

export function CountdownChip(props: CountdownChipProps) {
  const { countdown, uiLang } = props;
  const t = homeText(uiLang);
  const [hover, setHover] = useState(false);
  const days = daysUntil(countdown.examDate, props.now?.() ?? new Date());
  const time = parseTime(countdown.examTime) ? countdown.examTime.trim() : DEFAULT_EXAM_TIME;
  const others = props.otherExamLabels ?? [];
  const open = () => {
    setHover(false);
    props.onOpen();
  };

  const candidate = (
    <section className="zv-cd-card-section">
      <h4>
        {t.step3Candidate}
        {!props.canEditCandidate ? <span className="zv-cd-tag zv-cd-tag-lock">{t.lockedInExam}</span> : null}
      </h4>
      <p>
        <span className="zv-cd-card-key">{t.nameLabel}</span> {props.candidateName || DEFAULT_CANDIDATE_NAME}
      </p>
      <p>
        <span className="zv-cd-card-key">{t.candidateIdShort}</span> <span className="zv-cd-mono">{props.candidateId || DEFAULT_CANDIDATE_ID}</span>
      </p>
      {others.length > 0 ? (
        <div className="zv-cd-others">
          <span>{formatText(t.otherExamsAdded, { n: others.length })}</span>
          {others.map((name) => (
            <span key={name} className="zv-cd-tag">{name}</span>
          ))}
        </div>
      ) : null}
    </section>
  );

  return (
    <div className="zv-cd-chip-wrap" onMouseEnter={() => setHover(true)} onMouseLeave={() => setHover(false)}>
      <button type="button" className={`zv-cd-chip ${countdown.isSet ? "zv-set" : ""}`} onClick={open} data-testid="countdown-chip">
        <svg viewBox="0 0 24 24" width="15" height="15" aria-hidden="true">
          <rect x="3.5" y="5" width="17" height="15" rx="2" fill="none" stroke="currentColor" strokeWidth="1.8" />
          <path d="M3.5 10h17M8 3v4M16 3v4" stroke="currentColor" strokeWidth="1.8" />
        </svg>
        {countdown.isSet ? formatText(t.daysUntilExam, { n: days }) : t.setSchedule}
      </button>
      {hover ? (
        <div className="zv-cd-card" role="tooltip" data-testid="countdown-card">
          <div className="zv-cd-card-head">
            <div>
              <strong>{t.scheduleHeader}</strong>
              <span>{props.examLabel || (countdown.isSet ? t.scheduleHeader : t.scheduleNotSet)}</span>
            </div>
            <span className="zv-cd-badge">{countdown.isSet ? (days === 0 ? t.examToday : formatText(t.daysLeftBadge, { n: days })) : t.unsetBadge}</span>
          </div>
          <section className="zv-cd-card-section">
            <h4>
              {t.step1Time}
              {countdown.isSet ? <span className="zv-cd-tag">{t.cbtSlotBadge}</span> : null}
            </h4>
            {countdown.isSet ? (
              <>
                <p className="zv-cd-strong">{formatText(t.examStartTimeDisplay, { date: formatExamDate(countdown.examDate, uiLang), time })}</p>
                <p className="zv-cd-note">{formatText(t.doorArriveHint, { a: timeMinus(time, 45), b: timeMinus(time, 30) })}</p>
              </>
            ) : (
              <p className="zv-cd-muted">{t.timeNotSet}</p>
            )}
          </section>
          <section className="zv-cd-card-section">
            <h4>
              {t.step2Venue}
              {countdown.isSet ? <span className="zv-cd-tag">{countdown.region === "overseas" ? t.overseasBadge : t.jpBadge}</span> : null}
            </h4>
            {countdown.isSet ? (
              <>
                <p className="zv-cd-strong">{venueSummary(countdown, uiLang)}</p>
                <p className="zv-cd-note">{countdown.region === "overseas" ? t.overseasDocsRequired : t.jpDocsRequired}</p>
              </>
            ) : (
              <p className="zv-cd-muted">{t.venueNotSet}</p>
            )}
          </section>
          {candidate}
          <div className="zv-cd-card-foot">
            <button type="button" onClick={open}>{countdown.isSet ? t.modify : t.setup}</button>
          </div>
        </div>
      ) : null}
    </div>
  );
}
