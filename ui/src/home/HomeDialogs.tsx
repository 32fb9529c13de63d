// The maintenance dialogs that the home menu opens itself: feedback, backup
// and restore, pack updates and the application update.
import { FeedbackForm } from "../feedback/FeedbackForm";
import type { UiLanguage } from "../locale/uiLanguages";
import type { HomeDialog } from "./HomeMenu";

const OWNED: ReadonlySet<HomeDialog> = new Set<HomeDialog>(["feedback"]);

export function isHomeOwnedDialog(dialog: HomeDialog): boolean {
  return OWNED.has(dialog);
}

export interface HomeDialogsProps {
  dialog: HomeDialog | null;
  language: UiLanguage;
  onClose: () => void;
}

export function HomeDialogs({ dialog, language, onClose }: HomeDialogsProps) {
  return <FeedbackForm open={dialog === "feedback"} uiLang={language} onClose={onClose} />;
}
