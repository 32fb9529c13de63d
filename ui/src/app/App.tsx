// Picks the page's root from its address: the standalone textbook reader for
// standalone=textbook, else the main application on the fixed stage.
import { useDocumentLanguage } from "../locale/useLocale";
import { useAppLocale } from "../prefs/prefsStore";
import { FixedStage } from "../shell/FixedStage";
import { StatusToast } from "../shell/statusToast";
import { StandaloneTextbookRoot } from "./StandaloneTextbookRoot";
import { SessionFlow } from "../session/SessionFlow";

export function isStandaloneTextbook(search: string): boolean {
  return new URLSearchParams(search).get("standalone") === "textbook";
}

function MainRoot() {
  const language = useAppLocale();
  useDocumentLanguage(language);
  return (
    <FixedStage>
      <SessionFlow />
      <StatusToast />
    </FixedStage>
  );
}

export function App({ search }: { search: string }) {
  if (isStandaloneTextbook(search)) return <StandaloneTextbookRoot query={new URLSearchParams(search)} />;
  return <MainRoot />;
}
