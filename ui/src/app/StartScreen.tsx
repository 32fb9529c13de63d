// The main window's first screen until the home menu takes its place: the
// industries and exams the app covers, in the interface language.
import { PLANNED_INDUSTRIES, SUPPORTED_INDUSTRIES, catalogExamList, industryDisplayName } from "../catalog";
import { formatText, homeText, uiText } from "../locale/uiText";
import { useAppLocale } from "../prefs/prefsStore";
import { PageFrame } from "../shell/PageFrame";

export function StartScreen() {
  const language = useAppLocale();
  const t = uiText(language);
  const home = homeText(language);
  const exams = catalogExamList(language);
  return (
    <PageFrame
      breadcrumb={<span>{t.home}</span>}
      title={t.home}
      subtitle={home.homeSubtitle}
      footerLeft={<span className="zv-footer-note">岚途 ZORVIK · v{__APP_VERSION__}</span>}
    >
      <h2 className="zv-section-title">{formatText(home.supportedIndustries, { a: SUPPORTED_INDUSTRIES.length, b: exams.length })}</h2>
      <ul className="zv-industry-grid" data-testid="industry-grid">
        {SUPPORTED_INDUSTRIES.map((industry) => (
          <li key={industry.id} className="zv-industry-card">
            <div className="zv-industry-head">
              <span className="zv-industry-name">{industryDisplayName(industry.id, language)}</span>
              <span className="zv-industry-count">{exams.filter((e) => e.industryId === industry.id).length}</span>
            </div>
            <div className="zv-industry-exams">
              {exams
                .filter((e) => e.industryId === industry.id)
                .map((e) => e.name)
                .join(" / ")}
            </div>
          </li>
        ))}
      </ul>
      <h2 className="zv-section-title zv-muted">{home.plannedIndustriesNote}</h2>
      <ul className="zv-planned-list">
        {PLANNED_INDUSTRIES.map((industry) => (
          <li key={industry.id}>{industryDisplayName(industry.id, language)}</li>
        ))}
      </ul>
    </PageFrame>
  );
}
