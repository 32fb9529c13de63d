// The root of the standalone textbook window (query standalone=textbook): it
// fills its window without the stage and shows only the textbook reader.
import { StandaloneTextbookWindow } from "../documents/StandaloneTextbookWindow";

export function StandaloneTextbookRoot({ query }: { query: URLSearchParams }) {
  return <StandaloneTextbookWindow initialQuery={query.toString()} />;
}
