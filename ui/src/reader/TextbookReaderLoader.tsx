// Opens the textbook reader, loading it and the PDF renderer only on first
// use; meanwhile a small loading box sits over a half-dark backdrop whose
// click closes the reader.
import { lazy, Suspense } from "react";
import { createPortal } from "react-dom";
import { appText } from "../locale/uiText";
import { useStage } from "../shell/FixedStage";
import type { TextbookReaderProps } from "./TextbookReaderModal";

const TextbookReaderModal = lazy(() => import("./TextbookReaderModal"));

/** What stands in for the reader while it, or what it needs, loads. */
export function ReaderLoadingBox({ lang, onClose, standalone }: { lang: string; onClose: () => void; standalone: boolean }) {
  const { overlayRoot } = useStage();
  const box = (
    <div className={standalone ? "zv-reader-loading-page" : "zv-reader-backdrop"} onMouseDown={(e) => e.target === e.currentTarget && !standalone && onClose()}>
      <div className="zv-reader-loading-box" role="status">
        <span className="zv-reader-spinner" aria-hidden="true" />
        {appText(lang).loadingTextbook}
      </div>
    </div>
  );
  return !standalone && overlayRoot ? createPortal(box, overlayRoot) : box;
}

export function TextbookReaderLoader(props: TextbookReaderProps) {
  return (
    <Suspense fallback={<ReaderLoadingBox lang={props.lang} onClose={props.onClose} standalone={props.standalone ?? false} />}>
      <TextbookReaderModal {...props} />
    </Suspense>
  );
}
