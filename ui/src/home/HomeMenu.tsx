// The first screen: the choice of practice or mock exam, the industries and
// exams of the catalogues, the mock papers of an exam, and for practice the
// exam's own menus. It draws the screen of a navigation record and reports
// every choice to its owner; its only state is the screen's local choices,
// which every navigation clears.
import { BankMissingLine } from "../updates/BankMissingLine";
import { useState, type ReactNode } from "react";
import type { CatalogExam } from "../catalog";
import { categoryDisplayName } from "../catalog";
import type { QuestionPool } from "../bank/loader";
import type { Paper } from "../bank/types";
import { appText, formatText, homeText, uiText } from "../locale/uiText";
import { feedbackText } from "../feedback/feedbackTexts";
import { chromeModeText } from "../runner/runnerText";
import type { UiLanguage } from "../locale/uiLanguages";
import type { ProgressStore } from "../progress/types";
import { CrumbTrail } from "./CrumbTrail";
import type { LiveExam } from "../session/activeExam";
import { PageFrame } from "../shell/PageFrame";
import {
  activeMockBanner,
  examCards,
  homeBackTarget,
  homeBreadcrumb,
  homeTitle,
  industryRows,
  modeLabel,
  paperCards,
  plannedIndustries,
  supportedExamCount,
  switchedMode,
  type HomeMode,
  type HomeNav,
} from "./homeModel";
import { MenuCard } from "./MenuCard";
import { TargetExamPicker } from "./TargetExamPicker";
import "./home.css";

export type HomeDialog = "backup" | "terms" | "countdown" | "packUpdates" | "appUpdate" | "feedback" | "onboarding";

export interface HomeActiveRun {
  mode: HomeMode;
  categoryId: string;
  /** Present when the run is a mock exam: the banner shows it. */
  exam?: LiveExam;
}

export interface HomeMenuProps {
  nav: HomeNav;
  language: UiLanguage;
  progress: ProgressStore;
  activeRun?: HomeActiveRun | undefined;
  /** The time the banner's remaining time is measured at. */
  now: number;
  pool: QuestionPool;
  /** The chosen exam's bank is loading. */
  loading: boolean;
  targetExamIds: readonly string[];
  examList: readonly CatalogExam[];
  packUpdateCount: number;
  appUpdate?: { latestVersion: string } | undefined;
  isDesktop: boolean;
  appVersion: string;
  /** The exam countdown chip of the header. */
  countdownChip?: ReactNode;
  /** The practice menus of a chosen exam. */
  renderPracticeMenu?: (nav: HomeNav) => ReactNode;
  onNavigate: (nav: HomeNav) => void;
  onLanguageChange: (language: UiLanguage) => void;
  onStartMock: (paper: Paper) => void;
  onStartPractice?: (paper: Paper) => void;
  onResume: () => void;
  onDiscardActive: () => void;
  onOpenDialog: (dialog: HomeDialog) => void;
  onToggleTarget: (examId: string) => void;
}

function navKey(nav: HomeNav): string {
  return [nav.mode ?? "", nav.industryId, nav.examId, nav.menu].join("|");
}

export function HomeMenu(props: HomeMenuProps) {
  // Keyed by the navigation record, so every navigation starts with fresh local choices.
  return <HomeMenuScreen key={navKey(props.nav)} {...props} />;
}

function HomeMenuScreen(props: HomeMenuProps) {
  const { nav, language } = props;
  const t = uiText(language);
  const home = homeText(language);
  const app = appText(language);
  const [pickerOpen, setPickerOpen] = useState(false);
  const tone = nav.mode === "exam" ? "green" : nav.mode === "practice" ? "blue" : "grey";
  const isHome = !nav.mode;
  const back = homeBackTarget(nav);
  const crumbs = homeBreadcrumb(nav, language);

  const breadcrumb = <CrumbTrail crumbs={crumbs} onNavigate={props.onNavigate} />;

  const headerRight = (
    <>
      {props.appUpdate ? (
        <button type="button" className="zv-home-badge zv-home-badge-update" onClick={() => props.onOpenDialog("appUpdate")}>
          {formatText(app.appUpdNewBadge, { version: props.appUpdate.latestVersion })}
        </button>
      ) : null}
      {props.packUpdateCount > 0 ? (
        <button type="button" className="zv-home-badge" onClick={() => props.onOpenDialog("packUpdates")}>
          {formatText(home.bankUpdates, { n: props.packUpdateCount })}
        </button>
      ) : null}
      {props.countdownChip}
    </>
  );

  const run = props.activeRun;
  const footerLeft = isHome ? (
    <>
      <FooterLink onClick={() => props.onOpenDialog("backup")}>{home.backupRestore}</FooterLink>
      <FooterLink onClick={() => props.onOpenDialog("onboarding")}>{t.onboarding}</FooterLink>
      {props.isDesktop ? (
        <FooterLink onClick={() => props.onOpenDialog("appUpdate")}>
          {props.appUpdate ? <span className="zv-home-dot" aria-hidden="true" /> : null}
          {app.appUpdCheckBtn} v{props.appVersion}
        </FooterLink>
      ) : null}
    </>
  ) : null;
  const footerRight = (
    <>
      {run ? (
        <button type="button" className={`zv-footer-btn zv-tone-${run.mode === "exam" ? "green" : "blue"} zv-home-resume`} onClick={props.onResume}>
          {formatText(home.resumePrefix, { mode: modeLabel(run.mode, language), exam: categoryDisplayName(run.categoryId, language) })}
        </button>
      ) : null}
      {isHome ? <FooterLink onClick={() => props.onOpenDialog("terms")}>{home.termsAndPrivacy}</FooterLink> : null}
      <FooterLink onClick={() => props.onOpenDialog("feedback")}>{feedbackText(language).feedbackBtn}</FooterLink>
    </>
  );

  const banner = run?.exam ? activeMockBanner(run.exam, props.now, language) : undefined;

  return (
    <PageFrame
      breadcrumb={breadcrumb}
      title={homeTitle(nav, language)}
      subtitle={isHome ? home.homeSubtitle : undefined}
      mode={nav.mode}
      language={language}
      onLanguageChange={props.onLanguageChange}
      onModeSwitch={nav.mode ? () => props.onNavigate(switchedMode(nav)) : undefined}
      onHome={() => props.onNavigate({ industryId: "", examId: "", menu: "scope" })}
      onBack={back ? () => props.onNavigate(back) : undefined}
      headerRight={headerRight}
      footerLeft={footerLeft}
      footerRight={footerRight}
    >
      {banner ? (
        <div className="zv-home-banner" data-testid="active-mock-banner">
          <div className="zv-home-banner-text">
            <strong>{banner.title}</strong>
            <span>{banner.status}</span>
          </div>
          <div className="zv-home-banner-actions">
            <button type="button" className="zv-btn zv-btn-neutral" onClick={props.onDiscardActive}>
              {chromeModeText(language).discardInterruptedMock}
            </button>
            <button type="button" className="zv-btn zv-btn-green" onClick={props.onResume}>
              {home.resumeMockNow}
            </button>
          </div>
        </div>
      ) : null}
      <HomeBody {...props} tone={tone} onOpenPicker={() => setPickerOpen(true)} />
      {pickerOpen ? (
        <TargetExamPicker
          exams={props.examList}
          selected={props.targetExamIds}
          language={language}
          onToggle={props.onToggleTarget}
          onClose={() => setPickerOpen(false)}
        />
      ) : null}
    </PageFrame>
  );
}

function FooterLink({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" className="zv-footer-btn zv-tone-grey zv-home-footer-link" onClick={onClick}>
      {children}
    </button>
  );
}

function HomeBody(props: HomeMenuProps & { tone: "green" | "blue" | "grey"; onOpenPicker: () => void }) {
  const { nav, language, tone } = props;
  const t = uiText(language);
  const home = homeText(language);
  const app = appText(language);

  if (!nav.mode) {
    const names = new Map(props.examList.map((e) => [e.id, e]));
    const targets = props.targetExamIds.map((id) => names.get(id)).filter((e): e is CatalogExam => e !== undefined);
    return (
      <div className="zv-home-start">
        <div className="zv-home-targets">
          <span className="zv-home-targets-label">{home.myTargetExams}</span>
          {targets.length ? (
            targets.map((exam) => (
              <button
                key={exam.id}
                type="button"
                className="zv-home-target"
                onClick={() => props.onNavigate({ mode: "practice", industryId: exam.industryId, examId: exam.id, menu: "scope" })}
              >
                {exam.name}
              </button>
            ))
          ) : (
            <span className="zv-home-muted">{home.noneAdded}</span>
          )}
          <button type="button" className="zv-home-add-target" onClick={props.onOpenPicker}>
            {home.addMoreExams}
          </button>
        </div>
        <div className="zv-home-modes">
          <button
            type="button"
            className="zv-home-mode zv-home-mode-practice"
            data-testid="home-practice"
            onClick={() => props.onNavigate({ mode: "practice", industryId: "", examId: "", menu: "scope" })}
          >
            <span className="zv-home-mode-label">{t.mode}</span>
            <span className="zv-home-mode-text">{t.practiceDescription}</span>
          </button>
          <button
            type="button"
            className="zv-home-mode zv-home-mode-exam"
            data-testid="home-exam"
            onClick={() => props.onNavigate({ mode: "exam", industryId: "", examId: "", menu: "scope" })}
          >
            <span className="zv-home-mode-label">{t.examMode}</span>
            <span className="zv-home-mode-text">{t.examDescription}</span>
          </button>
        </div>
      </div>
    );
  }

  const mode = nav.mode;
  if (!nav.examId && !nav.industryId) return <IndustryList {...props} mode={mode} />;

  if (!nav.examId) {
    return (
      <div className="zv-home-grid zv-home-grid-2">
        {examCards(nav.industryId, language).map((card) => (
          <MenuCard
            key={card.id}
            title={card.title}
            subtitle={card.subtitle}
            tone={card.enabled ? tone : "grey"}
            disabled={!card.enabled}
            testId={`exam-${card.id}`}
            onClick={() => props.onNavigate({ mode, industryId: nav.industryId, examId: card.id, menu: "scope" })}
          />
        ))}
      </div>
    );
  }

  const missing = (loadingText: string, missingText?: string) => (
    <BankMissingLine
      categoryId={nav.examId}
      name={categoryDisplayName(nav.examId, language)}
      language={language}
      loading={Boolean(props.loading)}
      loadingText={loadingText}
      missingText={missingText}
    />
  );

  if (mode === "practice") {
    if (props.renderPracticeMenu) return <>{props.renderPracticeMenu(nav)}</>;
    const practice = props.pool.practicePapers.find((p) => p.categoryId === nav.examId);
    if (!practice) return missing(app.loadingPractice);
    const count = practice.sections.reduce((n, s) => n + s.questions.length, 0);
    return (
      <div className="zv-home-grid zv-home-grid-2">
        <MenuCard
          title={practice.title}
          detail={`${count} ${app.questionUnit}`}
          tone={tone}
          testId="practice-start"
          onClick={() => props.onStartPractice?.(practice)}
        />
      </div>
    );
  }

  const papers = props.pool.mockPapers.filter((p) => p.categoryId === nav.examId);
  if (papers.length === 0) return missing(app.loadingMock, app.noMockAvailable);
  return (
    <div className="zv-home-grid zv-home-grid-2">
      {paperCards(papers, props.progress, language).map((card) => (
        <MenuCard
          key={card.paper.id}
          title={card.title}
          tag={card.tag}
          subtitle={card.subtitle}
          detail={card.detail}
          tone={tone}
          testId={`paper-${card.paper.id}`}
          onClick={() => props.onStartMock(card.paper)}
        />
      ))}
    </div>
  );
}

function IndustryList(props: HomeMenuProps & { tone: "green" | "blue" | "grey"; mode: HomeMode }) {
  const { language, tone, mode } = props;
  const home = homeText(language);
  const [showPlanned, setShowPlanned] = useState(false);
  const [query, setQuery] = useState("");
  const { lead, rows } = industryRows(language);
  const planned = plannedIndustries(query, language);
  const open = (industryId: string) => props.onNavigate({ mode, industryId, examId: "", menu: "scope" });
  const card = (c: (typeof lead)[number]) => (
    <MenuCard key={c.id} title={c.title} subtitle={c.subtitle} detail={c.detail} tone={tone} testId={`industry-${c.id}`} onClick={() => open(c.id)} />
  );
  return (
    <div className="zv-home-industries">
      <h3 className="zv-home-section-title">
        {formatText(home.supportedIndustries, { a: lead.length + rows.flat().length, b: supportedExamCount() })}
      </h3>
      <div className="zv-home-lead">{lead.map(card)}</div>
      <hr className="zv-home-sep" />
      <div className="zv-home-grid zv-home-grid-3">{rows.flat().map(card)}</div>
      <button type="button" className="zv-home-planned-toggle" onClick={() => setShowPlanned((v) => !v)}>
        {showPlanned ? home.hidePlannedIndustries : formatText(home.viewPlannedIndustries, { n: plannedIndustries("", language).length })}
      </button>
      {showPlanned ? (
        <div className="zv-home-planned">
          <p className="zv-home-muted">{home.plannedIndustriesNote}</p>
          <input
            className="zv-home-search"
            type="search"
            value={query}
            placeholder={home.searchIndustryPlaceholder}
            onChange={(e) => setQuery(e.target.value)}
          />
          {planned.length ? (
            <div className="zv-home-grid zv-home-grid-3">
              {planned.map((c) => (
                <MenuCard key={c.id} title={c.title} subtitle={c.subtitle} tone="grey" disabled />
              ))}
            </div>
          ) : (
            <p className="zv-home-muted">{home.noMatch}</p>
          )}
        </div>
      ) : null}
    </div>
  );
}
