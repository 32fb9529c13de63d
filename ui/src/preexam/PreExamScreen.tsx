// The pre-exam page of the flow's current phase, with its inputs taken from
// the flow (the paper being prepared or the live exam, the chosen language,
// the preparation deadline, the volume) and its moves handed back to it.
import { useState } from "react";
import { testNameFor } from "../bank/paperTitle";
import type { Paper } from "../bank/types";
import { examOfCategory } from "../catalog";
import { playLimit } from "../listening/audioRules";
import type { UiLanguage } from "../locale/uiLanguages";
import { PrefsCandidateDialog } from "../onboarding/CandidateInfoDialog";
import { setAppLocale, usePrefs } from "../prefs/prefsStore";
import { DEFAULT_CANDIDATE_ID, DEFAULT_CANDIDATE_NAME } from "../prefs/userPrefs";
import { sessionCrumbs } from "../session/breadcrumbs";
import { Breadcrumb } from "../shell/Breadcrumb";
import type { FlowAction, FlowState } from "../session/sessionFlow";
import { CandidateConfirmPage, ExamOverviewPage, ExamRulesPage, type EnglishPageBase } from "./EnglishPages";
import { ExamLanguagePage } from "./ExamLanguagePage";
import { usePrepClock } from "./PreExamFrame";
import type { PreExamMove } from "./preExamModel";
import { SoundCheck } from "./SoundCheck";

function Crumbs({ paper, language }: { paper: Paper; language: string }) {
  return <Breadcrumb items={sessionCrumbs(paper, "exam", language)} />;
}

export interface PreExamScreenProps {
  state: FlowState;
  dispatch: (action: FlowAction) => void;
  uiLang: UiLanguage;
}

/** The pre-exam page of the current phase; nothing when the phase is not one of them. */
export function PreExamScreen({ state, dispatch, uiLang }: PreExamScreenProps) {
  const prefs = usePrefs();
  const [editing, setEditing] = useState(false);
  const live = state.live?.mode === "exam" ? state.live : undefined;
  const phase = state.phase;
  const preparing = phase === "rules" || phase === "sound" || phase === "overview";
  const paper = preparing ? live?.paper : state.pending?.paper;
  const move = (m: PreExamMove, extra: { lang?: string; volume?: number } = {}) => dispatch({ type: "preExam", move: m, uiLang, now: Date.now(), ...extra });
  const remaining = usePrepClock(preparing ? live?.deadline : undefined, () => move("timeUp"));
  if (!paper) return null;

  const candidateName = prefs.candidateName || DEFAULT_CANDIDATE_NAME;
  const candidateId = prefs.candidateId || DEFAULT_CANDIDATE_ID;
  const english = <Crumbs paper={paper} language="en" />;
  const base: EnglishPageBase = {
    paper,
    examLang: live?.lang ?? state.examLang,
    candidateName,
    candidateId,
    breadcrumb: english,
    onLogo: () => move("exit"),
    onExit: () => move("exit"),
    onBack: () => move("back"),
  };
  const limit = playLimit(examOfCategory(paper.categoryId));
  const edit = () => setEditing(true);

  let page;
  switch (phase) {
    case "language":
      page = (
        <ExamLanguagePage
          paper={paper}
          preselected={state.examLang}
          uiLang={uiLang}
          onUiLangChange={setAppLocale}
          candidateName={candidateName}
          onEditCandidate={edit}
          breadcrumb={<Crumbs paper={paper} language={uiLang} />}
          onLogo={() => move("exit")}
          onNext={(lang) => move("next", { lang })}
          onBack={() => move("back")}
        />
      );
      break;
    case "confirm":
      page = <CandidateConfirmPage {...base} reconfirm={state.reconfirm} onEditCandidate={edit} onOk={() => move("next")} />;
      break;
    case "rules":
      page = <ExamRulesPage {...base} remaining={remaining} playLimit={limit} onNext={() => move("next")} />;
      break;
    case "sound":
      page = (
        <SoundCheck
          testName={testNameFor(paper, "en")}
          candidateName={candidateName}
          initialVolume={live?.volume ?? 0.8}
          remaining={remaining}
          breadcrumb={english}
          onLogo={base.onLogo}
          onExit={base.onExit}
          onBack={base.onBack}
          onVolume={(volume) => dispatch({ type: "volume", volume })}
          onNext={(volume) => move("next", { volume })}
        />
      );
      break;
    case "overview":
      page = <ExamOverviewPage {...base} remaining={remaining} volume={live?.volume ?? 0.8} soundChecked={true} playLimit={limit} onStart={() => move("start")} />;
      break;
    default:
      return null;
  }
  return (
    <>
      {page}
      {editing ? (
        <PrefsCandidateDialog
          uiLang={phase === "language" ? uiLang : "en"}
          willReconfirm={phase === "confirm"}
          onSaved={() => {
            setEditing(false);
            dispatch({ type: "candidateEdited" });
          }}
          onClose={() => setEditing(false)}
        />
      ) : null}
    </>
  );
}
