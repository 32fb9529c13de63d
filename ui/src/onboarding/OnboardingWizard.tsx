// The first-run wizard: terms, what the app offers, the main exam, ready, and
// the exam date and candidate (the schedule form, embedded). Its step, choices
// and search live only while it is shown.
import { Fragment, useMemo, useState, type ReactNode } from "react";
import { categoryDisplayName, industryDisplayName } from "../catalog";
import { CountdownChip } from "../countdown/CountdownChip";
import { CountdownForm } from "../countdown/CountdownForm";
import type { StoredCandidate } from "../countdown/formModel";
import { formatText, homeText, uiText } from "../locale/uiText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { CountdownRecord } from "../prefs/userPrefs";
import type { ConsentRecord } from "./consent";
import { OnboardingFrame } from "./OnboardingFrame";
import { TermsModal } from "./TermsModal";
import {
  JFT_INDUSTRY,
  WIZARD_EXAMS,
  WIZARD_STEPS,
  chooseIndustry,
  filterIndustries,
  nextStep,
  previousStep,
  stepNumber,
  type ExamChoice,
  type WizardDestination,
  type WizardIndustry,
  type WizardStep,
} from "./wizardModel";

export interface OnboardingWizardProps {
  initialStep: WizardStep;
  uiLang: UiLanguage;
  existingConsent?: ConsentRecord | undefined;
  countdown: CountdownRecord;
  candidateName: string;
  candidateId: string;
  onLangChange: (language: UiLanguage) => void;
  onConsentComplete: (consent: ConsentRecord) => void;
  onOpenCountdownModal: () => void;
  onSaveCountdown: (countdown: CountdownRecord) => void;
  onSaveCandidate: (candidate: StoredCandidate) => void;
  onClearCountdown: () => void;
  onComplete: (result: { examId: string; destination: WizardDestination }) => void;
}

const PROFILE_FORM_ID = "zv-onboarding-profile";

function productName(uiLang: string): string {
  return uiLang === "zh" || uiLang === "zh-TW" ? "岚途 ZORVIK" : "ZORVIK";
}

export function OnboardingWizard(props: OnboardingWizardProps) {
  const { uiLang } = props;
  const t = homeText(uiLang);
  const ui = uiText(uiLang);
  const [step, setStep] = useState<WizardStep>(props.initialStep);
  const [choice, setChoice] = useState<ExamChoice>({ industryId: "", examId: "" });
  const [query, setQuery] = useState("");
  const examName = choice.examId ? categoryDisplayName(choice.examId, uiLang) : "";

  if (step === "terms") {
    return (
      <TermsModal
        uiLang={uiLang}
        existingConsent={props.existingConsent}
        onLangChange={props.onLangChange}
        onComplete={(consent) => {
          props.onConsentComplete(consent);
          setStep("benefits");
        }}
      />
    );
  }

  const finish = (destination: WizardDestination) => props.onComplete({ examId: choice.examId, destination });

  let status: string;
  let body: ReactNode;
  let buttons: ReactNode;
  const prev = (
    <button type="button" className="zv-ob-btn zv-ob-btn-ghost" onClick={() => setStep(previousStep(step, choice.examId))}>
      {t.wizardPrevStep}
    </button>
  );
  const next = (
    <button type="button" className="zv-ob-btn zv-ob-btn-primary" onClick={() => setStep(nextStep(step, choice.examId))} data-testid="wizard-next">
      {ui.next}
    </button>
  );

  switch (step) {
    case "benefits":
      status = t.wizardStep2Sub;
      body = <BenefitsStep uiLang={uiLang} />;
      buttons = (
        <>
          {prev}
          {next}
        </>
      );
      break;
    case "exam":
      status = choice.examId ? formatText(t.wizardSelectedExam, { exam: examName }) : t.wizardStep3Sub;
      body = <ExamStep uiLang={uiLang} choice={choice} query={query} onQuery={setQuery} onChoose={setChoice} />;
      buttons = (
        <>
          {prev}
          <button
            type="button"
            className="zv-ob-btn zv-ob-btn-ghost"
            onClick={() => {
              setChoice({ industryId: "", examId: "" });
              setStep("profile");
            }}
          >
            {t.wizardSkipStep}
          </button>
          {next}
        </>
      );
      break;
    case "ready":
      status = examName;
      body = (
        <div className="zv-ob-step zv-ob-ready">
          <h1>
            {t.wizardStep4Title} · {examName}
          </h1>
          <p className="zv-ob-sub">{t.wizardStep3Sub}</p>
          <div className="zv-ob-ready-buttons">
            <button type="button" className="zv-ob-mode zv-ob-mode-practice" onClick={() => finish("practice")} data-testid="wizard-practice">
              <strong>{ui.mode}</strong>
              <span>{ui.practiceDescription}</span>
            </button>
            <button type="button" className="zv-ob-mode zv-ob-mode-exam" onClick={() => finish("exam")} data-testid="wizard-exam">
              <strong>{ui.examMode}</strong>
              <span>{ui.examDescription}</span>
            </button>
          </div>
        </div>
      );
      buttons = (
        <>
          {prev}
          {next}
        </>
      );
      break;
    default:
      status = t.wizardStep5Sub;
      body = (
        <div className="zv-ob-step zv-ob-profile">
          <h1>{t.wizardStep5Title}</h1>
          <p className="zv-ob-sub">{t.wizardStep5Sub}</p>
          <div className="zv-ob-profile-form">
            <CountdownForm
              embedded
              formId={PROFILE_FORM_ID}
              countdown={props.countdown}
              uiLang={uiLang}
              candidateName={props.candidateName}
              candidateId={props.candidateId}
              canEditCandidate
              onSave={props.onSaveCountdown}
              onSaveCandidate={props.onSaveCandidate}
              onClear={props.onClearCountdown}
              onSubmitted={() => finish("home")}
            />
          </div>
        </div>
      );
      buttons = (
        <>
          {prev}
          <button type="button" className="zv-ob-btn zv-ob-btn-ghost" onClick={() => finish("home")} data-testid="wizard-skip">
            {t.wizardSkipStep}
          </button>
          <button type="submit" form={PROFILE_FORM_ID} className="zv-ob-btn zv-ob-btn-primary" data-testid="wizard-save">
            {t.wizardSaveAndEnter}
          </button>
        </>
      );
  }

  return (
    <OnboardingFrame
      label={t.wizardTitle}
      center={`${ui.onboarding} · ${stepNumber(step)}/${WIZARD_STEPS.length}`}
      headerRight={
        <CountdownChip
          countdown={props.countdown}
          uiLang={uiLang}
          examLabel={examName}
          candidateName={props.candidateName}
          candidateId={props.candidateId}
          canEditCandidate
          onOpen={props.onOpenCountdownModal}
        />
      }
      language={uiLang}
      onLanguageChange={props.onLangChange}
      status={status}
      statusRight={productName(uiLang)}
      dots={{ count: WIZARD_STEPS.length, current: stepNumber(step) }}
      // Keyed by step: a click that moves on must not land on the next step's button in the
      // same place (the exam step's Next would otherwise become the profile form's submit).
      footerRight={<Fragment key={step}>{buttons}</Fragment>}
    >
      <div key={step} className="zv-ob-step-wrap" data-testid={`wizard-${step}`}>
        {body}
      </div>
    </OnboardingFrame>
  );
}

function BenefitsStep({ uiLang }: { uiLang: string }) {
  const t = homeText(uiLang);
  const ui = uiText(uiLang);
  const cards = [
    { tone: "blue", badge: ui.mode, tag: t.instantCheck, heading: `${ui.inOrder} · ${ui.byTopic}`, text: ui.practiceDescription },
    { tone: "green", badge: ui.examMode, tag: t.cbtAuthentic, heading: ui.examMode, text: ui.examDescription },
    { tone: "amber", badge: ui.textbooks, tag: t.officialOriginal, heading: ui.textbooks, text: t.textbookEntry },
  ];
  return (
    <div className="zv-ob-step">
      <h1>{t.wizardStep2Title}</h1>
      <p className="zv-ob-sub">{t.wizardStep2Sub}</p>
      <div className="zv-ob-benefits">
        {cards.map((c) => (
          <article key={c.tone} className={`zv-ob-benefit zv-ob-${c.tone}`}>
            <div className="zv-ob-benefit-top">
              <span className="zv-ob-benefit-badge">{c.badge}</span>
              <span className="zv-ob-benefit-tag">{c.tag}</span>
            </div>
            <h2>{c.heading}</h2>
            <p>{c.text}</p>
          </article>
        ))}
      </div>
    </div>
  );
}

function ExamStep({
  uiLang,
  choice,
  query,
  onQuery,
  onChoose,
}: {
  uiLang: string;
  choice: ExamChoice;
  query: string;
  onQuery: (q: string) => void;
  onChoose: (c: ExamChoice) => void;
}) {
  const t = homeText(uiLang);
  const shown = useMemo(() => filterIndustries(query, uiLang), [query, uiLang]);
  const jft = shown.find((i) => i.id === JFT_INDUSTRY);
  const others = shown.filter((i) => i.id !== JFT_INDUSTRY);
  const chosenIndustry = shown.find((i) => i.id === choice.industryId);
  const chosenExam = choice.examId ? WIZARD_EXAMS.get(choice.examId) : undefined;

  const industryCard = (industry: WizardIndustry) => (
    <button
      key={industry.id}
      type="button"
      className={`zv-ob-industry ${choice.industryId === industry.id ? "zv-active" : ""}`}
      aria-pressed={choice.industryId === industry.id}
      onClick={() => onChoose(chooseIndustry(choice, industry.id))}
      data-testid={`wizard-industry-${industry.id}`}
    >
      <span className="zv-ob-industry-name">
        {industryDisplayName(industry.id, uiLang)}
        <span className="zv-ob-count">{industry.exams.length}</span>
      </span>
      {industry.id !== JFT_INDUSTRY ? <span className="zv-ob-industry-exams">{industry.exams.map((e) => categoryDisplayName(e.categoryId, uiLang)).join(" / ")}</span> : null}
    </button>
  );

  return (
    <div className="zv-ob-step">
      <div className="zv-ob-exam-head">
        <div>
          <h1>{t.wizardStep3Title}</h1>
          <p className="zv-ob-sub">{t.wizardStep3Sub}</p>
        </div>
        <input className="zv-ob-search" type="search" value={query} placeholder={t.searchExamPlaceholder} onChange={(e) => onQuery(e.target.value)} />
      </div>
      {shown.length > 0 ? (
        // Counted as the home menu counts its list: every sector shown, JFT-Basic included.
        <h2 className="zv-ob-industry-total" data-testid="wizard-industry-count">
          {formatText(t.supportedIndustries, { a: shown.length, b: shown.reduce((n, i) => n + i.exams.length, 0) })}
        </h2>
      ) : null}
      {jft ? (
        <div className="zv-ob-block">
          <h2>{industryDisplayName(jft.id, uiLang)}</h2>
          <div className="zv-ob-industries zv-ob-jft">{industryCard(jft)}</div>
        </div>
      ) : null}
      {others.length > 0 ? (
        <div className="zv-ob-block">
          <div className="zv-ob-industries">{others.map(industryCard)}</div>
        </div>
      ) : null}
      {shown.length === 0 ? <p className="zv-ob-empty">{t.noMatch}</p> : null}
      {chosenIndustry && chosenIndustry.exams.length > 1 ? (
        <div className="zv-ob-block">
          <h2>{industryDisplayName(chosenIndustry.id, uiLang)}</h2>
          <div className="zv-ob-exams">
            {chosenIndustry.exams.map((e) => (
              <button
                key={e.categoryId}
                type="button"
                className={`zv-ob-exam ${choice.examId === e.categoryId ? "zv-active" : ""}`}
                aria-pressed={choice.examId === e.categoryId}
                onClick={() => onChoose({ industryId: chosenIndustry.id, examId: e.categoryId })}
                data-testid={`wizard-exam-${e.categoryId}`}
              >
                <strong>{categoryDisplayName(e.categoryId, uiLang)}</strong>
                <span>{e.examNames.ja}</span>
              </button>
            ))}
          </div>
        </div>
      ) : null}
      {chosenExam ? (
        <p className="zv-ob-chosen" data-testid="wizard-chosen">
          ✓ {categoryDisplayName(chosenExam.categoryId, uiLang)} · {industryDisplayName(chosenExam.industryId, uiLang)}
        </p>
      ) : null}
    </div>
  );
}
