// The root of the standalone textbook window (query standalone=textbook): it
// fills its window without the stage.
import { appText, uiText } from "../locale/uiText";
import { isUiLanguage } from "../locale/uiLanguages";

export function StandaloneTextbookRoot({ query }: { query: URLSearchParams }) {
  const lang = query.get("lang");
  const language = isUiLanguage(lang) ? lang : "zh";
  return (
    <div className="zv-standalone" lang={language === "zh" ? "zh-CN" : language}>
      <header className="zv-standalone-head">{uiText(language).textbooks}</header>
      <p className="zv-standalone-empty">{appText(language).noTextbooksConfigured}</p>
    </div>
  );
}
