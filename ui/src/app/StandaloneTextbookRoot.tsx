// The root of the standalone textbook window (query standalone=textbook): it
// fills its window without the stage and speaks the language of its query.
import { useDocumentLanguage } from "../locale/useLocale";
import { appText, uiText } from "../locale/uiText";
import { isUiLanguage } from "../locale/uiLanguages";

export function StandaloneTextbookRoot({ query }: { query: URLSearchParams }) {
  const lang = query.get("lang");
  const language = isUiLanguage(lang) ? lang : "zh";
  useDocumentLanguage(language);
  return (
    <div className="zv-standalone">
      <header className="zv-standalone-head">{uiText(language).textbooks}</header>
      <p className="zv-standalone-empty">{appText(language).noTextbooksConfigured}</p>
    </div>
  );
}
