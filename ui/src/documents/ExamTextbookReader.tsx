// The textbook reader as its callers open it over the main window: the
// question runner and the answer review at the document a textbook reference
// points to (and its PDF page), the home menu at the document it starts on.
import { useEffect, useState } from "react";
import type { UiLanguage } from "../locale/uiLanguages";
import { homeStartDoc } from "../reader/readerPickers";
import { ReaderLoadingBox, TextbookReaderLoader } from "../reader/TextbookReaderLoader";
import { matchTextbookDoc, type TextbookReference } from "./documentList";
import { useExamDocumentList } from "./useExamDocuments";

export interface ExamTextbookReaderProps {
  /** The exam's category id. */
  categoryId: string;
  lang: UiLanguage;
  tone?: "blue" | "green";
  /** Open at the document and page this reference names. */
  reference?: TextbookReference;
  /** "home": the first official PDF in the interface language, else the
   *  first document in it, else the first Japanese one, else the first. */
  start?: "reference" | "home";
  /** Give the reader the exam, so it can move into the standalone window and
   *  follow it (the review and the home menu do; the runner does not). */
  withExamId?: boolean;
  onLocaleChange?: (language: UiLanguage) => void;
  onClose: () => void;
}

export function ExamTextbookReader({ categoryId, lang, tone = "blue", reference, start = "reference", withExamId = true, onLocaleChange, onClose }: ExamTextbookReaderProps) {
  const { docs, settled } = useExamDocumentList(categoryId, lang, true);
  // The start document is chosen once, from the whole list: an official PDF
  // or a companion book can only be matched once the catalogue has answered.
  const [initial, setInitial] = useState<{ docId: string | undefined; page: number } | undefined>(undefined);
  useEffect(() => {
    if (initial || !settled) return;
    setInitial({
      docId: start === "home" ? homeStartDoc(docs, lang)?.id : matchTextbookDoc(docs, reference, lang),
      page: start === "home" ? 1 : (reference?.pdfPage ?? 1),
    });
  }, [initial, settled, docs, start, lang, reference]);
  if (!initial) return <ReaderLoadingBox lang={lang} onClose={onClose} standalone={false} />;
  return (
    <TextbookReaderLoader
      examId={withExamId ? categoryId : undefined}
      docs={docs}
      docsPending={!settled}
      initialDocId={initial.docId}
      initialPage={initial.page}
      lang={lang}
      tone={tone}
      onLocaleChange={onLocaleChange}
      onClose={onClose}
    />
  );
}
