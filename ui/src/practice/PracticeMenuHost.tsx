// The practice menus as the home screen shows them: starts and question
// reviews go through the session flow's operations, record changes and
// attempt reviews through the actions the flow hands the home screen.
import type { ReactNode } from "react";
import type { QuestionPool } from "../bank/loader";
import type { Paper } from "../bank/types";
import { examMenuNav } from "../session/sessionFlow";
import type { HomeNav } from "../home/homeModel";
import type { UiLanguage } from "../locale/uiLanguages";
import type { AttemptRecord, ProgressStore } from "../progress/types";
import { useSessionOps } from "../session/sessionOps";
import { PracticeMenus } from "./PracticeMenus";

/** What the practice menus change through the session flow. */
export interface PracticeActions {
  openAttempt: (attempt: AttemptRecord) => void;
  resetPractice: (ids: string[]) => void;
  deletePracticeRecords: (ids: string[]) => void;
  clearMockPaper: (paper: Paper) => void;
}

export interface PracticeMenuHostProps {
  nav: HomeNav;
  language: UiLanguage;
  progress: ProgressStore;
  pool: QuestionPool;
  loading: boolean;
  actions: PracticeActions;
  backupPanel?: ReactNode;
  onNavigate: (nav: HomeNav) => void;
}

export function PracticeMenuHost({ actions, ...props }: PracticeMenuHostProps) {
  const ops = useSessionOps();
  return (
    <PracticeMenus
      {...props}
      onStart={(start) => ops.startSession(start)}
      onStartMock={(paper) => {
        props.onNavigate(examMenuNav(paper, "exam"));
        ops.startSession({ paper, mode: "exam" });
      }}
      onOpenAttempt={actions.openAttempt}
      onOpenQuestion={ops.openQuestionReview}
      onReset={actions.resetPractice}
      onDelete={actions.deletePracticeRecords}
      onClearMock={actions.clearMockPaper}
    />
  );
}
