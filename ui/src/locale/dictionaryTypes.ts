// Shapes of the interface dictionaries. zh and en are complete; every other
// language file may hold any subset of the keys, and a missing key falls back
// to English (the feedback form's own dictionary is the only one that falls
// back to Chinese, and it lives with that form).
import type {
  APP_KEYS,
  CONTROLS_KEYS,
  EXAM_KEYS,
  HOME_KEYS,
  LABELS_KEYS,
  MENU_KEYS,
  NOTICES_KEYS,
  RESULT_KEYS,
} from "./dictionaryKeys";

type TextsOf<Keys extends readonly string[]> = { readonly [K in Keys[number]]: string };

export type ResultTexts = TextsOf<typeof RESULT_KEYS>;
export type ExamTexts = TextsOf<typeof EXAM_KEYS>;
export type UiLabels = TextsOf<typeof LABELS_KEYS>;
export type UiControls = TextsOf<typeof CONTROLS_KEYS>;
export type UiNotices = TextsOf<typeof NOTICES_KEYS>;
export type HomeTexts = TextsOf<typeof HOME_KEYS>;
export type AppTexts = TextsOf<typeof APP_KEYS>;
export type MenuTexts = TextsOf<typeof MENU_KEYS>;

export interface CompleteDictionary {
  result: ResultTexts;
  exam: ExamTexts;
  labels: UiLabels;
  controls: UiControls;
  notices: UiNotices;
  home: HomeTexts;
  app: AppTexts;
  menu: MenuTexts;
}

/** A translation file: any subset of any section. */
export type LanguageDictionary = { [S in keyof CompleteDictionary]?: Partial<CompleteDictionary[S]> };

/** The merged dictionary a screen reads through uiText. */
export type UiText = ResultTexts & ExamTexts & UiLabels & UiControls & UiNotices & { readonly backQuestion: string };
