// The status word of a mock paper shown on its cards.
import { appText } from "../locale/uiText";
import type { Paper } from "./types";

export function paperStatusLabel(paper: Pick<Paper, "isPilotSample">, language: string): string {
  const t = appText(language);
  return paper.isPilotSample ? t.pilotSample : t.officialFormat;
}
