// Entry point: guards the reload keys inside the shell and the step buttons
// against double clicks, asks for the start-up banks (the stored exam's, else
// the ones home shows), applies the stored interface language before the
// first paint, and renders the root into #root once they, the language's
// texts and the first screen's fonts are in, or a short wait has passed.
// Japanese and Chinese text draws with the system's Noto Sans CJK; the
// bundled copy of it loads only where the system lacks it.
import "@fontsource/open-sans/400.css";
import "@fontsource/open-sans/600.css";
import "@fontsource/open-sans/700.css";
import "./shell/shell.css";
import "./app/app.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App, isStandaloneTextbook } from "./app/App";
import { isDesktopShell } from "./bridge/backendBridge";
import { parseStandaloneQuery } from "./documents/standaloneQuery";
import { applyUiLanguage } from "./locale/applyUiLanguage";
import { loadFirstScreenFaces } from "./locale/firstScreenFaces";
import { loadLanguageTables } from "./locale/languageTables";
import { hasSystemFamily } from "./locale/systemFonts";
import { getPrefs } from "./prefs/prefsStore";
import { loadProgressOnce } from "./progress/store";
import { settleStoredExams } from "./session/activeExam";
import { FIRST_DRAW_WAIT_MS, firstBanksIn, startupBanks } from "./session/startupBanks";
import { installReloadGuard } from "./shell/reloadGuard";
import { installStepGuard } from "./shell/stepGuard";

if (isDesktopShell()) installReloadGuard();
installStepGuard();
// The textbook window shows one reader and needs no bank. A stored exam that
// was already submitted is dropped before anything reads it. The banks are
// asked for first: the native side reads them while the fonts are looked at.
const standalone = isStandaloneTextbook(window.location.search);
let firstBanks: Promise<void> | undefined;
if (!standalone) {
  settleStoredExams(loadProgressOnce());
  firstBanks = firstBanksIn(startupBanks());
}
// The textbook window draws in the language of its address.
const language = standalone ? parseStandaloneQuery(window.location.search).lang : getPrefs().appLocale;
const languageIn = loadLanguageTables(language);
if (hasSystemFamily("Noto Sans CJK JP") !== true) void import("./locale/bundledCjkFaces");
applyUiLanguage(language);

const render = () => {
  const rootElement = document.getElementById("root");
  if (!rootElement) return;
  createRoot(rootElement).render(
    <StrictMode>
      <App search={window.location.search} />
    </StrictMode>,
  );
};
// The first screen is drawn once the language's texts, its fonts and the
// first banks are in, or after a short wait at most: home then shows with
// its own faces, a stored exam's resume banner and its practice in its first
// frame, instead of being laid out and painted again as each arrives.
const firstScreen = Promise.all([languageIn.then(() => loadFirstScreenFaces(language)), firstBanks]);
void Promise.race([firstScreen, new Promise((resolve) => setTimeout(resolve, FIRST_DRAW_WAIT_MS))]).then(render);
