// The textbook of a review: whether the question's exam has documents, and
// the reader opened at the page a reference names (or at the exam's first
// document without one), as a dialog that can move into the standalone window.
import { useState, type ReactNode } from "react";
import type { TextbookRef } from "../bank/types";
import type { UiLanguage } from "../locale/uiLanguages";
import { ExamTextbookReader } from "./ExamTextbookReader";
import { useExamDocuments } from "./useExamDocuments";

export interface ReviewTextbook {
  hasDocuments: boolean;
  onOpenTextbook: (ref: TextbookRef | undefined, categoryId: string) => void;
  /** The open reader, or nothing. */
  reader: ReactNode;
}

export function useReviewTextbook(categoryId: string | undefined, lang: UiLanguage, onLocaleChange?: (language: UiLanguage) => void): ReviewTextbook {
  const docs = useExamDocuments(categoryId ?? "", lang, !!categoryId);
  const [open, setOpen] = useState<{ categoryId: string; reference: TextbookRef | undefined } | undefined>(undefined);
  return {
    hasDocuments: docs.length > 0,
    onOpenTextbook: (reference, category) => setOpen({ categoryId: category, reference }),
    reader: open ? (
      <ExamTextbookReader
        categoryId={open.categoryId}
        reference={open.reference}
        lang={lang}
        onLocaleChange={onLocaleChange}
        onClose={() => setOpen(undefined)}
      />
    ) : null,
  };
}
