// The English pre-exam pages a test centre shows: the candidate details to
// confirm, the rules, and the overview of the test. The sound check has a
// file of its own.
import { useState, type ReactNode } from "react";
import { fullNameFor, testNameFor } from "../bank/paperTitle";
import type { Paper } from "../bank/types";
import { uiText } from "../locale/uiText";
import { STATE_COLORS } from "../runner/runnerLook";
import { chromeModeText } from "../runner/runnerText";
import { ModalDialog } from "../shell/ModalDialog";
import { DialogActionButton, FooterButton } from "../shell/buttons";
import { BlackBar, PreExamFrame } from "./PreExamFrame";
import { confirmTimeText, examLanguageLabel, listeningRule, navigationRule, overviewRows, hasListeningSection, questionCount, soundCheckText } from "./preExamModel";

/** What the English pages share: the header's breadcrumb, logo and exit button, and the candidate. */

/** "1 section", "3 sections". */
export function countText(n: number, noun: string): string {
  return `${n} ${noun}${n === 1 ? "" : "s"}`;
}

export interface EnglishPageBase {
  paper: Paper;
  examLang: string;
  candidateName: string;
  candidateId: string;
  breadcrumb: ReactNode;
  onLogo: () => void;
  onExit: () => void;
  onBack: () => void;
}

function ExitButton({ onExit }: { onExit: () => void }) {
  return (
    <button type="button" className="zv-preexam-exit" onClick={onExit} data-testid="preexam-exit">
      Exit Exam
    </button>
  );
}

/** The frame of the timed English pages: the exit button, the clock, Back and the forward button. */
export function TimedFrame(props: {
  testId: string;
  testName: string;
  candidateName: string;
  breadcrumb: ReactNode;
  remaining?: number;
  onLogo: () => void;
  onExit: () => void;
  onBack: () => void;
  forward: ReactNode;
  children: ReactNode;
}) {
  return (
    <PreExamFrame
      testId={props.testId}
      breadcrumb={props.breadcrumb}
      onLogo={props.onLogo}
      remaining={props.remaining}
      headerRight={<ExitButton onExit={props.onExit} />}
      testName={props.testName}
      candidateName={props.candidateName}
      language="en"
      footerLeft={
        <FooterButton tone="green" onClick={props.onBack} data-step="" data-testid="preexam-back">
          Back
        </FooterButton>
      }
      footerRight={props.forward}
    >
      {props.children}
    </PreExamFrame>
  );
}

export function CandidateConfirmPage(props: EnglishPageBase & { reconfirm: boolean; onEditCandidate: () => void; onOk: () => void }) {
  const { paper } = props;
  const [incorrect, setIncorrect] = useState(false);
  const edit = (
    <button type="button" className="zv-confirm-edit" onClick={props.onEditCandidate}>
      Edit
    </button>
  );
  return (
    <PreExamFrame
      testId="preexam-confirm"
      breadcrumb={props.breadcrumb}
      onLogo={props.onLogo}
      headerRight={<ExitButton onExit={props.onExit} />}
      testName={testNameFor(paper, "en")}
      candidateName={props.candidateName}
      language="en"
    >
      <section className="zv-preexam-card zv-confirm-card">
        <BlackBar>Candidate details</BlackBar>
        {props.reconfirm ? (
          <p className="zv-confirm-notice" role="status">
            Candidate ID / name updated. Please verify the details below before clicking OK.
          </p>
        ) : null}
        <table className="zv-confirm-table">
          <tbody>
            <tr>
              <th>Candidate ID</th>
              <td>
                <span data-testid="confirm-candidate-id">{props.candidateId}</span>
                {edit}
              </td>
            </tr>
            <tr>
              <th>Name</th>
              <td>
                <span data-testid="confirm-candidate-name">{props.candidateName}</span>
                {edit}
              </td>
            </tr>
            <tr>
              <th>Test</th>
              <td>{fullNameFor(paper, "en")}</td>
            </tr>
            <tr>
              <th>Questions</th>
              <td>{questionCount(paper)}</td>
            </tr>
            <tr>
              <th>Time</th>
              <td>{confirmTimeText(paper)}</td>
            </tr>
            <tr>
              <th>Language</th>
              <td>{examLanguageLabel(props.examLang)}</td>
            </tr>
          </tbody>
        </table>
        <p className="zv-confirm-line">If the details above are correct, select OK. Otherwise select Cancel.</p>
        <div className="zv-confirm-actions">
          <button type="button" className="zv-preexam-btn zv-preexam-btn-primary" onClick={props.onOk} data-step="" data-testid="confirm-ok">
            OK
          </button>
          <button type="button" className="zv-preexam-btn" onClick={() => setIncorrect(true)} data-testid="confirm-cancel">
            Cancel
          </button>
        </div>
      </section>
      {incorrect ? (
        <ModalDialog title="Information Incorrect" width={520} language="en" tone="green" onBackdrop={() => setIncorrect(false)}>
          <p>Raise your hand and notify the test administrator.</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton
              onClick={() => {
                setIncorrect(false);
                props.onEditCandidate();
              }}
            >
              Edit Candidate Info
            </DialogActionButton>
            <DialogActionButton onClick={() => setIncorrect(false)}>OK</DialogActionButton>
            <DialogActionButton look="green" onClick={props.onBack}>
              Back
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
    </PreExamFrame>
  );
}

export function ExamRulesPage(props: EnglishPageBase & { remaining?: number; playLimit: number; onNext: () => void }) {
  const { paper } = props;
  const [read, setRead] = useState(false);
  const en = uiText("en");
  const listening = listeningRule(paper, props.playLimit);
  const over = props.remaining !== undefined && props.remaining <= 0;
  const legend: [string, string, boolean, boolean][] = [
    ["Unanswered", STATE_COLORS.unanswered, false, false],
    ["Current Question", STATE_COLORS.unanswered, true, false],
    ["Answered", STATE_COLORS.answered, false, false],
    ["Flag", STATE_COLORS.unanswered, false, true],
  ];
  return (
    <TimedFrame
      {...props}
      testId="preexam-rules"
      testName={testNameFor(paper, "en")}
      forward={
        <FooterButton tone="green" onClick={props.onNext} disabled={!read || over} data-step="" data-testid="preexam-next">
          Next
        </FooterButton>
      }
    >
      <section className="zv-preexam-card zv-rules-card">
        <BlackBar>Exam Rules &amp; Instructions</BlackBar>
        <div className="zv-rules-body">
          <div className="zv-rules-notice">
            <p>{en.officialLanguageNotice}</p>
            <p>{chromeModeText("en").preExamChromeNotice}</p>
          </div>
          <h2>1. Exam Room Conduct</h2>
          <ul>
            <li>Copying, photographing, screenshotting, or sharing questions, as well as checking outside materials, is prohibited.</li>
            <li>Raise your hand right away if you have hardware issues or questions (issues cannot be handled after finishing).</li>
            <li>The exam timer continues running during brief restroom breaks.</li>
            <li>Answers and explanations appear after submission in the review screen.</li>
          </ul>
          <h2>2. Using the Exam Screen</h2>
          <ul>
            <li>Left-click an option once to select your answer.</li>
            <li>{navigationRule(paper)}</li>
            <li>Adjust text size or open Help at the bottom-left. Use Translation if your chosen language has translations.</li>
          </ul>
          {listening ? (
            <p className="zv-rules-listening" data-testid="rules-listening">
              {listening}
            </p>
          ) : null}
          <div className="zv-rules-legend">
            <span className="zv-rules-legend-title">Question Button Colors</span>
            {legend.map(([label, color, current, flag], i) => (
              <span key={label} className="zv-rules-legend-item">
                <span className={`zv-runner-qbtn zv-rules-sample ${current ? "zv-runner-qbtn-current" : ""}`} style={{ background: color }}>
                  {i + 1}
                  {flag ? <span className="zv-runner-flagmark">⚑</span> : null}
                </span>
                {label}
              </span>
            ))}
          </div>
          <label className="zv-rules-check">
            <input type="checkbox" checked={read} onChange={(e) => setRead(e.target.checked)} data-testid="rules-read" />
            I have read and understood the exam rules above
          </label>
        </div>
      </section>
    </TimedFrame>
  );
}

export function ExamOverviewPage(props: EnglishPageBase & { remaining?: number; volume: number; soundChecked: boolean; playLimit: number; onStart: () => void }) {
  const { paper } = props;
  const listening = hasListeningSection(paper);
  const rows = overviewRows(paper, props.playLimit);
  const over = props.remaining !== undefined && props.remaining <= 0;
  const facts: [string, string][] = [
    ["Candidate ID", props.candidateId],
    ["Name", props.candidateName],
    ["Language", examLanguageLabel(props.examLang)],
    ["Sound check", soundCheckText(props.volume, listening)],
  ];
  return (
    <TimedFrame
      {...props}
      testId="preexam-overview"
      testName={testNameFor(paper, "en")}
      forward={
        <FooterButton tone="green" onClick={props.onStart} disabled={over} data-step="" data-testid="preexam-start">
          Start exam
        </FooterButton>
      }
    >
      <section className="zv-preexam-card zv-overview-card">
        <h1 className="zv-overview-title">Exam Overview</h1>
        <p className="zv-overview-paper">{fullNameFor(paper, "en")}</p>
        <p className="zv-overview-sums">
          {countText(paper.sections.length, "section")} · {countText(questionCount(paper), "question")} · {paper.minutes} min
        </p>
        <div className="zv-overview-facts">
          {facts.map(([label, value]) => (
            <div key={label} className="zv-overview-fact">
              <span className="zv-overview-fact-label">{label}</span>
              <span className="zv-overview-fact-value" data-testid={label === "Sound check" ? "overview-sound" : undefined}>
                {value}
              </span>
            </div>
          ))}
        </div>
        <table className="zv-overview-table">
          <thead>
            <tr>
              <th>Section</th>
              <th>Title</th>
              <th>Questions</th>
              <th>Time</th>
              <th>Note</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row, i) => (
              <tr key={i}>
                <td>{row.label}</td>
                <td>{row.title}</td>
                <td>{row.questions}</td>
                <td>{row.time}</td>
                <td data-testid={`overview-note-${i}`}>{row.note}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <p className="zv-overview-line">
          Review the structure above. Clicking &quot;Start exam&quot; begins Question 1 and starts the timer immediately.
        </p>
      </section>
    </TimedFrame>
  );
}
