// The whole page of the standalone textbook window: the reader at the
// document and page of the window's query, in step with the main window
// through the sync record. A "textbook-window-navigate" payload replaces the
// reader with a fresh one built from the new query.
import { useEffect, useState } from "react";
import { closeTextbookWindow, listenTextbookNavigate } from "../bridge/backendBridge";
import { languageSwitch } from "../locale/languageTables";
import { appText } from "../locale/uiText";
import { useDocumentLanguage } from "../locale/useLocale";
import { TextbookReaderLoader } from "../reader/TextbookReaderLoader";
import { parseStandaloneQuery, writeSyncRecord, type StandaloneQuery } from "./standaloneQuery";
import { useExamDocumentList } from "./useExamDocuments";

export function StandaloneTextbookWindow({ initialQuery }: { initialQuery: string }) {
  const [state, setState] = useState<{ query: StandaloneQuery; instance: number }>(() => ({ query: parseStandaloneQuery(initialQuery), instance: 0 }));
  const [lang, setLang] = useState(state.query.lang);
  const { query } = state;
  useDocumentLanguage(lang);

  useEffect(() => {
    let stop: (() => void) | undefined;
    let live = true;
    // The reader is built anew in the language asked for, once its texts
    // are in; of several navigations in a row the last one wins.
    const switchLanguage = languageSwitch();
    void listenTextbookNavigate((text) => {
      if (typeof text !== "string" || text.trim() === "") return;
      const next = parseStandaloneQuery(text);
      switchLanguage(next.lang, () => {
        if (!live) return;
        setState((s) => ({ query: next, instance: s.instance + 1 }));
        setLang(next.lang);
      });
    }).then((unsubscribe) => {
      if (live) stop = unsubscribe;
      else unsubscribe();
    });
    return () => {
      live = false;
      stop?.();
    };
  }, []);

  const { docs, settled } = useExamDocumentList(query.examId, lang, query.examId !== "");
  const close = () => void closeTextbookWindow();

  if (query.examId === "" || docs.length === 0) {
    const app = appText(lang);
    return (
      <div className="zv-standalone zv-standalone-notice">
        <p>{app.loadingTextbook}</p>
        <button type="button" className={`zv-btn zv-btn-${query.tone}`} onClick={close}>
          {app.exitFullscreen}
        </button>
      </div>
    );
  }
  return (
    <div className="zv-standalone">
      <TextbookReaderLoader
        key={state.instance}
        examId={query.examId}
        standalone
        docs={docs}
        docsPending={!settled}
        initialDocId={query.docId || undefined}
        initialPage={query.page}
        lang={lang}
        tone={query.tone}
        onLocaleChange={setLang}
        onSyncState={(docId, page) => writeSyncRecord(query.examId, docId, page)}
        onClose={close}
      />
    </div>
  );
}
