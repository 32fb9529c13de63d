// The practice menus of one exam: how to practise, by topic, saved and missed
// questions, finished mock papers, and record management. They read the
// progress record and the question pool and report starts, reviews and
// record changes to their owner; their only state is the screen's choices
// and the unanswered-only switch, which lasts for the page's life.
import { BankMissingLine } from "../updates/BankMissingLine";
import { useMemo, useState, type ReactNode } from "react";
import type { QuestionPool } from "../bank/loader";
import { paperQuestionCount } from "../bank/papers";
import { paperStatusLabel } from "../bank/paperStatus";
import { poolTopicName } from "../bank/sectionName";
import type { Paper } from "../bank/types";
import { scoreFigures } from "../checking/passRules";
import { paperTitleFor } from "../results/resultModel";
import { categoryDisplayName } from "../catalog";
import type { HomeNav } from "../home/homeModel";
import { MenuCard } from "../home/MenuCard";
import { formatDateTime, type UiLanguage } from "../locale/uiLanguages";
import { appText, formatText, homeText, menuText, uiText } from "../locale/uiText";
import type { AttemptRecord, ProgressStore } from "../progress/types";
import { DialogActionButton } from "../shell/buttons";
import { ModalDialog } from "../shell/ModalDialog";
import { OptionSelect } from "../shell/OptionSelect";
import { ExamTextbookReader } from "../documents/ExamTextbookReader";
import { useExamDocuments } from "../documents/useExamDocuments";
import { useLocaleContent } from "../overlays/useLocaleContent";
import {
  SAVED_TABS,
  attemptCards,
  deleteCandidates,
  documentCounts,
  documentSummary,
  entryTopics,
  examAttemptCount,
  examEntries,
  finishedMockCount,
  mockPapersOf,
  practicePaperOf,
  resetCandidates,
  savedCounts,
  savedList,
  savedStart,
  scopeQuestionIds,
  scopeSummary,
  sequentialStart,
  topicCards,
  topicStart,
  topicTitle,
  type DeleteKind,
  type PracticeStart,
  type ResetKind,
  type SavedTab,
} from "./practiceModel";
import "./practice.css";

export interface PracticeMenusProps {
  nav: HomeNav;
  language: UiLanguage;
  progress: ProgressStore;
  pool: QuestionPool;
  /** The exam's bank is loading. */
  loading: boolean;
  onNavigate: (nav: HomeNav) => void;
  onStart: (start: PracticeStart) => void;
  /** Switches to the exam in mock mode and starts the paper. */
  onStartMock: (paper: Paper) => void;
  /** Opens the review of a finished mock attempt with every question. */
  onOpenAttempt: (attempt: AttemptRecord) => void;
  onOpenQuestion: (questionId: string) => void;
  onReset: (ids: string[]) => void;
  onDelete: (ids: string[]) => void;
  onClearMock: (paper: Paper) => void;
  /** The backup manager's export and restore panel. */
  backupPanel?: ReactNode;
}

// One switch for the scope and topic menus, kept while the page lives.
let onlyUnpractisedSwitch = false;

// The saved menu's tab and topic of the exam last looked at: a question opened
// from the list comes back to the list the learner left.
let savedView: { examId: string; tab: SavedTab; topic: string } = { examId: "", tab: "favorites", topic: "" };

function useSavedView(examId: string): [SavedTab, (tab: SavedTab) => void, string, (topic: string) => void] {
  const kept = savedView.examId === examId ? savedView : { examId, tab: "favorites" as SavedTab, topic: "" };
  const [tab, setTab] = useState(kept.tab);
  const [topic, setTopic] = useState(kept.topic);
  return [
    tab,
    (next) => {
      savedView = { examId, tab: next, topic };
      setTab(next);
    },
    topic,
    (next) => {
      savedView = { examId, tab, topic: next };
      setTopic(next);
    },
  ];
}

function useOnlyUnpractised(): [boolean, (on: boolean) => void] {
  const [on, setOn] = useState(onlyUnpractisedSwitch);
  return [
    on,
    (next) => {
      onlyUnpractisedSwitch = next;
      setOn(next);
    },
  ];
}

export function PracticeMenus(props: PracticeMenusProps) {
  const { nav, pool } = props;
  const app = appText(props.language);
  const practice = practicePaperOf(pool, nav.examId);
  if (nav.menu === "attempts") return <AttemptsMenu {...props} />;
  if (!practice) {
    return (
      <BankMissingLine
        categoryId={nav.examId}
        name={categoryDisplayName(nav.examId, props.language)}
        language={props.language}
        loading={Boolean(props.loading)}
        loadingText={app.loadingPractice}
      />
    );
  }
  switch (nav.menu) {
    case "topics":
      return <TopicsMenu {...props} practice={practice} />;
    case "saved":
      return <SavedMenu {...props} practice={practice} />;
    case "manage":
      return <ManageMenu {...props} practice={practice} />;
    default:
      return <ScopeMenu {...props} practice={practice} />;
  }
}

function UnpractisedSwitch({ on, onChange, all, open, language }: { on: boolean; onChange: (on: boolean) => void; all?: number; open?: number; language: string }) {
  const app = appText(language);
  const home = homeText(language);
  const labels = all === undefined ? [home.allQuestions, home.onlyUnanswered] : [formatText(app.allQuestionsCount, { n: all }), formatText(app.onlyUnansweredCount, { n: open ?? 0 })];
  return (
    <div className="zv-pr-switch" role="radiogroup">
      {labels.map((label, i) => (
        <button
          key={i}
          type="button"
          role="radio"
          aria-checked={on === (i === 1)}
          className={on === (i === 1) ? "zv-pr-switch-on" : ""}
          data-testid={i === 1 ? "switch-unpractised" : "switch-all"}
          onClick={() => onChange(i === 1)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

type WithPractice = PracticeMenusProps & { practice: Paper };

function ScopeMenu(props: WithPractice) {
  const { language, progress, practice, pool, nav } = props;
  const app = appText(language);
  const menu = menuText(language);
  const [only, setOnly] = useOnlyUnpractised();
  const summary = scopeSummary(progress, practice);
  const entries = useMemo(() => examEntries(pool, nav.examId), [pool, nav.examId]);
  const counts = savedCounts(progress, entries);
  const mocks = mockPapersOf(pool, nav.examId);
  const start = sequentialStart(progress, practice, only, language);
  const label = only ? app.seqPracticeUnanswered : summary.hasProgress ? app.seqPracticeContinue : app.seqPracticeStart;
  const line = only && summary.unpractised === 0 ? app.noUnansweredHint : formatText(menu.answeredProgress, { n: summary.practised, total: summary.total });
  const go = (menuPage: HomeNav["menu"]) => props.onNavigate({ ...nav, menu: menuPage });
  const docs = useExamDocuments(nav.examId, language, true);
  const [readerOpen, setReaderOpen] = useState(false);
  const docSummary = documentSummary(menu.textbookSummary, documentCounts(docs));
  return (
    <div className="zv-pr-scope">
      <div className="zv-pr-strip">
        <span>{formatText(menu.scopeSummary, { total: summary.total, n: summary.unpractised })}</span>
        <UnpractisedSwitch on={only} onChange={setOnly} all={summary.total} open={summary.unpractised} language={language} />
      </div>
      <button type="button" className="zv-pr-main" data-testid="practice-start" disabled={!start} onClick={() => start && props.onStart(start)}>
        <span className="zv-pr-main-title">{label}</span>
        <span className="zv-pr-main-line">{line}</span>
        <span className="zv-pr-main-arrow" aria-hidden="true">
          ›
        </span>
      </button>
      <div className={docs.length ? "zv-home-grid zv-home-grid-3" : "zv-home-grid zv-home-grid-2"}>
        <MenuCard title={app.byTopicTitle} detail={formatText(menu.topicSectionCount, { n: practice.sections.length })} tone="blue" testId="menu-topics" onClick={() => go("topics")} />
        <MenuCard
          title={app.savedAndWrongTitle}
          detail={formatText(menu.savedStatsSummary, { fav: counts.favorites, wrong: counts.pending, fixed: counts.corrected })}
          tone="blue"
          testId="menu-saved"
          onClick={() => go("saved")}
        />
        <MenuCard
          title={app.reviewCompletedMocksTitle}
          detail={
            mocks.length
              ? formatText(menu.completedMocksFraction, { n: finishedMockCount(progress, mocks), total: mocks.length })
              : formatText(app.mockAttemptCount, { n: examAttemptCount(progress, nav.examId) })
          }
          tone="blue"
          testId="menu-attempts"
          onClick={() => go("attempts")}
        />
        {docs.length ? (
          <MenuCard title={app.textbookAndAudioTitle} detail={docSummary} tone="blue" testId="menu-textbooks" onClick={() => setReaderOpen(true)} />
        ) : null}
        <MenuCard title={app.manageProgressTitle} tone="blue" testId="menu-manage" onClick={() => go("manage")} />
      </div>
      {readerOpen ? <ExamTextbookReader categoryId={nav.examId} lang={language} start="home" onClose={() => setReaderOpen(false)} /> : null}
    </div>
  );
}

function TopicsMenu(props: WithPractice) {
  const { language, progress, practice } = props;
  const app = appText(language);
  const [only, setOnly] = useOnlyUnpractised();
  const content = useLocaleContent(props.nav.examId, language);
  const cards = topicCards(progress, practice, only, language, content?.locale === language ? content.verifiedQuestions : undefined);
  return (
    <div className="zv-pr-topics">
      <div className="zv-pr-strip">
        <span>{app.pickTopicPrompt}</span>
        <UnpractisedSwitch on={only} onChange={setOnly} language={language} />
      </div>
      <div className="zv-home-grid zv-home-grid-2">
        {cards.map((card, i) => {
          const start = topicStart(practice, card, only, language);
          const detail = only
            ? formatText(app.unansweredOfTotal, { n: card.total - card.practised, total: card.total })
            : formatText(app.answeredOfTotal, { n: card.practised, total: card.total });
          return (
            <MenuCard
              key={`${card.section.title}-${i}`}
              title={card.title}
              detail={detail}
              tone={start ? "blue" : "grey"}
              disabled={!start}
              testId={`topic-${i}`}
              onClick={() => start && props.onStart(start)}
            />
          );
        })}
      </div>
    </div>
  );
}

function SavedMenu(props: WithPractice) {
  const { language, progress, practice, pool, nav } = props;
  const app = appText(language);
  const home = homeText(language);
  const [tab, setTab, topic, setTopic] = useSavedView(nav.examId);
  const entries = useMemo(() => examEntries(pool, nav.examId), [pool, nav.examId]);
  const topics = useMemo(() => entryTopics(entries, language), [entries, language]);
  const list = savedList(progress, entries, tab, topic);
  const start = list.length ? savedStart(practice, list, tab, language) : undefined;
  const tabLabel: Record<SavedTab, string> = { favorites: home.favoritesTab, pending: home.wrongPendingTab, corrected: home.wrongCorrectedTab };
  return (
    <div className="zv-pr-saved">
      <div className="zv-pr-toolbar">
        <Tabs tabs={SAVED_TABS.map((t) => ({ key: t, label: tabLabel[t] }))} value={tab} onChange={setTab} testPrefix="saved-tab" />
        <OptionSelect
          className="zv-pr-select"
          tone="blue"
          compact
          value={topic}
          onChange={setTopic}
          options={[{ value: "", label: app.allTopicsOption }, ...topics.map((t) => ({ value: t.topic, label: t.name }))]}
        />
      </div>
      {list.length ? (
        <>
          <ul className="zv-pr-list" data-testid="saved-list">
            {list.map((entry) => {
              const q = entry.question;
              const audio = Boolean(q.audio || q.audioSegments?.length);
              const line = [poolTopicName(entry, language), audio ? paperTitleFor(entry.paper.title, language) : "", `#${q.id.slice(-4)}`].filter((s) => s).join(" · ");
              return (
                <li key={q.id}>
                  <button type="button" className="zv-pr-row" onClick={() => props.onOpenQuestion(q.id)}>
                    <span className="zv-pr-row-stem" lang="ja">
                      {q.text}
                    </span>
                    {language === "zh" && q.tr ? <span className="zv-pr-row-tr">{q.tr}</span> : null}
                    <span className="zv-pr-row-line">{line}</span>
                  </button>
                </li>
              );
            })}
          </ul>
          {start ? (
            <div className="zv-pr-actions">
              <button type="button" className="zv-btn zv-btn-blue" data-testid="saved-practice" onClick={() => props.onStart(start)}>
                {formatText(app.practiceListCount, { n: list.length })}
              </button>
            </div>
          ) : null}
        </>
      ) : (
        <p className="zv-pr-empty">{app.noMatchingQuestions}</p>
      )}
    </div>
  );
}

function Tabs<K extends string>({ tabs, value, onChange, testPrefix }: { tabs: { key: K; label: string }[]; value: K; onChange: (key: K) => void; testPrefix: string }) {
  return (
    <div className="zv-pr-tabs" role="tablist">
      {tabs.map((t) => (
        <button
          key={t.key}
          type="button"
          role="tab"
          aria-selected={t.key === value}
          className={t.key === value ? "zv-pr-tab zv-pr-tab-on" : "zv-pr-tab"}
          data-testid={`${testPrefix}-${t.key}`}
          onClick={() => onChange(t.key)}
        >
          {t.label}
        </button>
      ))}
    </div>
  );
}

function AttemptsMenu(props: PracticeMenusProps) {
  const { language, progress, pool, nav } = props;
  const app = appText(language);
  const t = uiText(language);
  const [asking, setAsking] = useState<{ kind: "clear" | "take"; paper: Paper } | undefined>(undefined);
  const papers = mockPapersOf(pool, nav.examId);
  if (papers.length === 0) return <p className="zv-home-muted">{props.loading ? app.loadingMock : app.noMockAvailable}</p>;
  const close = () => setAsking(undefined);
  return (
    <div className="zv-home-grid zv-home-grid-2">
      {attemptCards(progress, papers).map(({ paper, latest, abandoned }) => {
        if (latest) {
          const figures = scoreFigures(latest.paper, latest.answers);
          const detail = `${formatDateTime(latest.at, language)} · ${formatText(app.correctOfTotal, { correct: figures.correct, total: figures.total })}`;
          return (
            <div key={paper.id} className="zv-pr-attempt">
              <MenuCard
                title={paperTitleFor(paper.title, language)}
                tag={
                  <>
                    <span className="zv-pr-tag-done">{app.completedBadge}</span>
                    {abandoned ? <span className="zv-pr-tag-amber">{app.abandonedBadge}</span> : null}
                  </>
                }
                detail={detail}
                tone="blue"
                testId={`attempt-${paper.id}`}
                onClick={() => props.onOpenAttempt(latest)}
              />
              <button type="button" className="zv-pr-clear" data-testid={`clear-${paper.id}`} onClick={() => setAsking({ kind: "clear", paper })}>
                {app.clearMockShort}
              </button>
            </div>
          );
        }
        const detail = `${paperStatusLabel(paper, language)} · ${paperQuestionCount(paper)} ${app.questionUnit} · ${app.untakenClickMock}`;
        return (
          <MenuCard
            key={paper.id}
            title={paperTitleFor(paper.title, language)}
            tag={abandoned ? <span className="zv-pr-tag-amber">{app.abandonedBadge}</span> : <span className="zv-pr-tag-open">{app.untakenStatus}</span>}
            detail={detail}
            tone="blue"
            testId={`attempt-${paper.id}`}
            onClick={() => setAsking({ kind: "take", paper })}
          />
        );
      })}
      {asking?.kind === "clear" ? (
        <ModalDialog title={app.clearMockHistoryTitle} language={language} tone="blue" onBackdrop={close}>
          <p>{formatText(app.clearMockHistoryBody, { title: paperTitleFor(asking.paper.title, language) })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{t.cancel}</DialogActionButton>
            <DialogActionButton
              look="blue"
              data-testid="clear-mock-confirm"
              onClick={() => {
                close();
                props.onClearMock(asking.paper);
              }}
            >
              {app.clearAllConfirmBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
      {asking?.kind === "take" ? (
        <ModalDialog title={app.mockNotTakenTitle} language={language} tone="blue" onBackdrop={close}>
          <p>{app.mockNotTakenBody}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={close}>{t.cancel}</DialogActionButton>
            <DialogActionButton
              look="green"
              data-testid="take-mock-confirm"
              onClick={() => {
                close();
                props.onStartMock(asking.paper);
              }}
            >
              {app.startAction}
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
    </div>
  );
}

type ManageTab = "reset" | "delete" | "backup";

interface ManageAsk {
  kind: "reset" | "delete";
  ids: string[];
  records: number;
  label: string;
}

function ManageMenu(props: WithPractice) {
  const { language, progress, practice } = props;
  const app = appText(language);
  const home = homeText(language);
  const t = uiText(language);
  const [tab, setTab] = useState<ManageTab>("reset");
  const [scope, setScope] = useState(-1);
  const [asking, setAsking] = useState<ManageAsk | undefined>(undefined);
  const [done, setDone] = useState<ManageAsk | undefined>(undefined);
  const ids = scopeQuestionIds(practice, scope);
  const scopeLabel = scope < 0 ? app.allExamQuestionsLabel : topicTitle(practice.sections[scope]!, language);
  const options = [
    { value: "-1", label: formatText(app.allQuestionsWithTotal, { n: scopeQuestionIds(practice, -1).length }) },
    ...practice.sections.map((s, i) => ({ value: String(i), label: `${topicTitle(s, language)}（${s.questions.length}）` })),
  ];

  const resets: { kind: ResetKind; title: string; desc: string }[] = [
    { kind: "all", title: app.resetAllTitle, desc: app.resetAllDesc },
    { kind: "wrong", title: app.resetWrongTitle, desc: app.resetWrongDesc },
    { kind: "saved", title: app.resetFavTitle, desc: app.resetFavDesc },
  ];
  const deletes: { kind: DeleteKind; title: string; desc: string }[] = [
    { kind: "all", title: app.deleteAllTitle, desc: app.deleteAllDesc },
    { kind: "wrong", title: app.deleteWrongTitle, desc: app.deleteWrongDesc },
  ];

  const confirm = () => {
    if (!asking) return;
    if (asking.kind === "reset") props.onReset(asking.ids);
    else props.onDelete(asking.ids);
    setDone(asking);
    setAsking(undefined);
  };

  return (
    <div className="zv-pr-manage">
      <Tabs
        tabs={[
          { key: "reset" as const, label: home.resetTab },
          { key: "delete" as const, label: home.deleteTab },
          { key: "backup" as const, label: home.backupTab },
        ]}
        value={tab}
        onChange={setTab}
        testPrefix="manage-tab"
      />
      {tab === "backup" ? (
        <div className="zv-pr-backup">{props.backupPanel}</div>
      ) : (
        <>
          <div className="zv-pr-scope-row">
            <span className="zv-pr-scope-label">{app.targetScopeLabel}</span>
            <OptionSelect className="zv-pr-select zv-pr-select-wide" tone="blue" compact value={String(scope)} onChange={(v) => setScope(Number(v))} options={options} />
          </div>
          <div className={tab === "reset" ? "zv-pr-cards" : "zv-pr-cards zv-pr-cards-2"}>
            {tab === "reset"
              ? resets.map((r) => {
                  const picked = resetCandidates(progress, ids, r.kind);
                  return (
                    <ManageCard
                      key={r.kind}
                      title={r.title}
                      desc={r.desc}
                      count={formatText(app.resettableCount, { n: picked.length })}
                      disabled={picked.length === 0}
                      testId={`reset-${r.kind}`}
                      onClick={() => setAsking({ kind: "reset", ids: picked, records: 0, label: scopeLabel })}
                    />
                  );
                })
              : deletes.map((d) => {
                  const hit = deleteCandidates(progress, ids, d.kind);
                  return (
                    <ManageCard
                      key={d.kind}
                      title={d.title}
                      desc={d.desc}
                      count={formatText(app.deleteAffectCount, { n: hit.ids.length, records: hit.records })}
                      disabled={hit.records === 0}
                      danger
                      testId={`delete-${d.kind}`}
                      onClick={() => setAsking({ kind: "delete", ids: hit.ids, records: hit.records, label: scopeLabel })}
                    />
                  );
                })}
          </div>
        </>
      )}
      {asking ? (
        <ModalDialog title={asking.kind === "reset" ? app.confirmResetTitle : app.confirmDeleteTitle} language={language} tone="blue" onBackdrop={() => setAsking(undefined)}>
          <p>
            {formatText(asking.kind === "reset" ? app.confirmResetBody : app.confirmDeleteBody, { label: asking.label, n: asking.ids.length, records: asking.records })}
          </p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton onClick={() => setAsking(undefined)}>{t.cancel}</DialogActionButton>
            <DialogActionButton look="blue" data-testid="manage-confirm" onClick={confirm}>
              {asking.kind === "reset" ? app.confirmResetBtn : app.confirmDeleteBtn}
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
      {done ? (
        <ModalDialog title={done.kind === "reset" ? app.resetDoneTitle : app.deleteDoneTitle} language={language} tone="blue" onBackdrop={() => setDone(undefined)}>
          <p>{formatText(done.kind === "reset" ? app.resetDoneBody : app.deleteDoneBody, { n: done.ids.length, records: done.records })}</p>
          <div className="zv-runner-dialog-actions">
            <DialogActionButton look="blue" data-testid="manage-done" onClick={() => setDone(undefined)}>
              {t.ok}
            </DialogActionButton>
          </div>
        </ModalDialog>
      ) : null}
    </div>
  );
}

function ManageCard(props: { title: string; desc: string; count: string; disabled: boolean; danger?: boolean; testId: string; onClick: () => void }) {
  return (
    <button type="button" className={`zv-pr-manage-card${props.danger ? " zv-pr-danger" : ""}`} disabled={props.disabled} data-testid={props.testId} onClick={props.onClick}>
      <span className="zv-pr-manage-title">{props.title}</span>
      <span className="zv-pr-manage-desc">{props.desc}</span>
      <span className="zv-pr-manage-count">{props.count}</span>
    </button>
  );
}
