// The runner's own texts: the official English of the live exam (ExamChrome),
// its bilingual hints, and the runner's table for the open modes. Each table
// has its languages written out here and falls back to English.
import { isUiLanguage } from "../locale/uiLanguages";

/** Official English of the live exam; never translated. */
export const EXAM_CHROME = {
  sectionRemaining: "Section Time Remaining",
  totalRemaining: "Time Remaining",
  prepRemaining: "Prep Time Remaining",
  finishSection: "Finish section",
  finishExam: "Finish Test",
  nextSection: "Next section",
  back: "Back",
  next: "Next",
  navigation: "Question List",
  settings: "Settings",
  help: "Help",
  flag: "Flag for Review",
  answered: "Answered",
  unanswered: "Unanswered",
  section: "Section",
  question: "Question",
  menuShort: "Exit Exam",
  exitExamTitle: "Exit Mock Exam",
  exitExamBody:
    "Are you sure you want to exit this mock exam? Exiting before submitting will end this session without a score and mark this paper as abandoned.",
  continueExam: "Continue Exam",
  exitAndDiscard: "Exit Exam",
  zoomImage: "Zoom Image",
  textSize: "Text Size",
  standard: "Standard",
  large: "Large",
  audioFailed: "Audio playback failed. Please try playing again.",
  confirmFinishSectionTitle: "Confirm Finish section",
  confirmFinishSectionTimeRemaining: "There is still time remaining in this section.",
  confirmFinishSectionUnanswered: "There are unanswered questions in this section and there is still time remaining.",
  confirmFinishSectionWarn: "Selecting [Finish section] will submit your answers and you will not be able to return to this section.",
  confirmFinishSectionAsk: "Are you sure you want to finish this section?",
  confirmFinishStageTransition:
    "Next stage: Specialty Questions (Sections 1–2). The left section progress bar will switch to Specialty 1–2.",
  confirmFinishSectionYes: "Yes, finish this section.",
  confirmFinishSectionNo: "No, do not finish this section and return.",
  confirmFinishTestTitle: "Confirm Finish Test",
  confirmFinishTestTimeRemaining: "There is still time remaining in this test.",
  confirmFinishTestUnanswered: "There are unanswered questions in this test and there is still time remaining.",
  confirmFinishTestWarn:
    "Selecting [Finish Test] will submit all of your answers and end the test. You will not be able to return or change your answers.",
  confirmFinishTestAsk: "Are you sure you want to finish this test?",
  confirmFinishTestYes: "Yes, finish this test.",
  confirmFinishTestNo: "No, do not finish this test and return.",
  sectionTimeUpTitle: "Section Time Expired",
  sectionTimeUpBody: "Time for this section has expired. Select [Next section] to continue.",
  helpTitle: "Test Navigation Help",
  helpFlag: "Use the Flag button to mark questions you want to review later.",
  helpListeningNoBack: "In this listening section, back navigation and flagging are disabled.",
  helpExam:
    "Audio can only be played once. Once you finish a section, you cannot return to it. Results and explanations appear after submitting the test.",
  helpExamPlays:
    "Audio can be played up to {n} times per question. Once you finish a section, you cannot return to it. Results and explanations appear after submitting the test.",
  helpExamSingleSection:
    "You can freely review and change answers across the entire test before submitting. Results and explanations appear after submitting the test.",
  helpSingleSectionPlays: "Audio can be played up to {n} {unit} per question. ",
  questionList: "Question List",
} as const;

const CHROME_MODE_TEXTS = {
  zh: {
    toggleLabel: "模考系统导航语言",
    strictLabel: "官方英文（实考模式）",
    bilingualLabel: "英文＋母语辅助",
    midExamLockedNote: "正式 CBT 模考中不可更改考试语言，系统操作按钮与确认框默认保持 Prometric 官方英文。",
    exitExamHint: "主动退出将终止本场模考、不计成绩，并将本套试卷标记为「已弃考」；仅意外关闭或刷新页面时才保留续考进度。",
    discardInterruptedMock: "放弃续考",
  },
  "zh-TW": {
    toggleLabel: "模考系統導航語言",
    strictLabel: "官方英文（實考模式）",
    bilingualLabel: "英文＋母語輔助",
    midExamLockedNote: "正式 CBT 模考中不可更改考試語言，系統操作按鈕與確認框預設保持 Prometric 官方英文。",
    exitExamHint: "主動退出將終止本場模考、不計成績，並將本套試卷標記為「已棄考」；僅意外關閉或重新整理頁面時才保留續考進度。",
    discardInterruptedMock: "放棄續考",
  },
  ja: {
    toggleLabel: "模試ナビゲーション言語",
    strictLabel: "公式英語（本番モード）",
    bilingualLabel: "英語＋母語ヒント",
    midExamLockedNote: "CBT 模試の途中で試験言語は変更できません。操作ボタンと確認画面は Prometric 公式の英語のままです。",
    exitExamHint: "自分で終了すると、この模試は採点されずに終了し、この試験は「中断」として記録されます。予期せず閉じた場合のみ続きから再開できます。",
    discardInterruptedMock: "続きを破棄",
  },
  en: {
    toggleLabel: "Mock Navigation Language",
    strictLabel: "Official English (Exam Mode)",
    bilingualLabel: "English + Native Hint",
    midExamLockedNote:
      "Exam language cannot be changed during a Prometric mock test. Navigation controls and confirmation dialogs remain in official English.",
    exitExamHint:
      "Exiting intentionally ends this attempt without a score and marks the paper as Abandoned; recovery only remains for unexpected closes.",
    discardInterruptedMock: "Discard",
  },
} as const;

export type ChromeModeTexts = { readonly [K in keyof (typeof CHROME_MODE_TEXTS)["en"]]: string };

const RUNNER_TEXTS = {
  zh: {
    clearMockRecord: "清除本套模考",
    closeOverview: "关闭总览",
    confirmPickResetTitle: "是否确认重置这些题？",
    confirmPickResetBody: "即将把已选的 {count} 道题重置为未作答（平均速度与收藏会保留）。重置后无法恢复。",
    digitsOnlyHint: "仅支持输入半角数字。",
    directReturn: "直接返回",
    exitResetMode: "退出重置模式",
    helpExamReview1: "点击底部「收藏」可收藏本题（左侧题号左上角显示黄色折角），点击「全部题目」可按章节或只看错题与收藏跳转。",
    helpExamReview2: "模考解析模式下音频可重复播放，正误、解析与教材直接展开，并支持整套清除模考记录。",
    helpPracticeTip: "点击底部「收藏」按钮可收藏本题，点击「全部题目总览」可按章节跳转或只看错题与收藏。",
    menuShort: "回菜单",
    noWrongOrFavInSection: "当前章节下暂无错题或收藏题目。",
    onlyWrongOrFav: "只看错题与收藏",
    pickReset: "挑题重置",
    questionOverviewBtn: "题目总览",
    resetPickedBtn: "重置这些题",
    resetThisQuestion: "重置该题",
    submitShort: "提交",
    submittedTag: "已提交",
    switchSection: "切换章节",
    zoomImageBtn: "放大题图",
  },
  "zh-TW": {
    clearMockRecord: "清除本套模考",
    closeOverview: "關閉總覽",
    confirmPickResetTitle: "確定要重置這些題嗎？",
    confirmPickResetBody: "即將把已選的 {count} 道題重置為未作答（平均速度與收藏會保留）。重置後無法復原。",
    digitsOnlyHint: "僅支援輸入半形數字。",
    directReturn: "直接返回",
    exitResetMode: "退出重置模式",
    helpExamReview1: "點選底部「收藏」可收藏本題（左側題號左上角顯示黃色摺角），點選「全部題目」可依章節或只看錯題與收藏跳轉。",
    helpExamReview2: "模考解析模式下音訊可重複播放，正誤、解析與教材直接展開，並支援整套清除模考紀錄。",
    helpPracticeTip: "點選底部「收藏」按鈕可收藏本題，點選「全部題目總覽」可依章節跳轉或只看錯題與收藏。",
    menuShort: "回選單",
    noWrongOrFavInSection: "目前章節下暫無錯題或收藏題目。",
    onlyWrongOrFav: "只看錯題與收藏",
    pickReset: "挑題重置",
    questionOverviewBtn: "題目總覽",
    resetPickedBtn: "重置這些題",
    resetThisQuestion: "重置該題",
    submitShort: "提交",
    submittedTag: "已提交",
    switchSection: "切換章節",
    zoomImageBtn: "放大題圖",
  },
  ja: {
    clearMockRecord: "この模試の記録を消去",
    closeOverview: "閉じる",
    confirmPickResetTitle: "選んだ問題をリセットしますか？",
    confirmPickResetBody: "選んだ {count} 問を未回答に戻します（平均ペースとお気に入りは残ります）。元に戻せません。",
    digitsOnlyHint: "半角数字のみ入力できます。",
    directReturn: "すぐに戻る",
    exitResetMode: "選択をやめる",
    helpExamReview1: "下の「お気に入り」で問題を保存できます（問題番号の左上に黄色の折り目）。「全問題」から分野別や間違い・お気に入りだけに絞って移動できます。",
    helpExamReview2: "模試解説モードでは音声を何度でも再生でき、正誤・解説・教材がすぐに表示されます。模試の記録をまとめて消去することもできます。",
    helpPracticeTip: "下の「お気に入り」で問題を保存、「全問題」から分野別の移動や間違い・お気に入りの絞り込みができます。",
    menuShort: "メニュー",
    noWrongOrFavInSection: "この分野には間違えた問題もお気に入りもまだありません。",
    onlyWrongOrFav: "間違い・お気に入りのみ",
    pickReset: "選んでリセット",
    questionOverviewBtn: "全問題",
    resetPickedBtn: "選んだ問題をリセット",
    resetThisQuestion: "この問題をリセット",
    submitShort: "解答する",
    submittedTag: "解答済み",
    switchSection: "分野",
    zoomImageBtn: "図を拡大",
  },
  en: {
    clearMockRecord: "Clear mock record",
    closeOverview: "Close",
    confirmPickResetTitle: "Reset selected questions?",
    confirmPickResetBody: "This resets {count} selected questions to unanswered (average pace and stars stay). This cannot be undone.",
    digitsOnlyHint: "Enter half-width digits only.",
    directReturn: "Leave now",
    exitResetMode: "Cancel selection",
    helpExamReview1:
      "Use Save at the bottom to star a question (shown as a gold corner fold on the question tab), or open All Questions to filter by topic, missed, or saved.",
    helpExamReview2: "In Mock Review mode you can replay audio anytime, read explanations and textbooks, or clear the full mock record.",
    helpPracticeTip: "Tap Save at the bottom to star this question, or open All Questions to jump by topic or filter missed and saved items.",
    menuShort: "Menu",
    noWrongOrFavInSection: "No wrong or saved questions in this topic yet.",
    onlyWrongOrFav: "Wrong & saved only",
    pickReset: "Select to reset",
    questionOverviewBtn: "All questions",
    resetPickedBtn: "Reset selected",
    resetThisQuestion: "Reset question",
    submitShort: "Submit",
    submittedTag: "Submitted",
    switchSection: "Topic",
    zoomImageBtn: "Zoom image",
  },
} as const;

export type RunnerTexts = { readonly [K in keyof (typeof RUNNER_TEXTS)["en"]]: string };

function pick<T>(table: Record<string, T>, language: string): T {
  return table[language] ?? (table.en as T);
}

export function runnerText(language: string): RunnerTexts {
  return pick<RunnerTexts>(RUNNER_TEXTS, language);
}

/** The typed-answer hint reads Chinese for a language that is not an interface language. */
export function digitsOnlyHint(language: string): string {
  return runnerText(isUiLanguage(language) ? language : "zh").digitsOnlyHint;
}

export function chromeModeText(language: string): ChromeModeTexts {
  return pick<ChromeModeTexts>(CHROME_MODE_TEXTS, language);
}

/** Bilingual hints of the live exam, in the interface language (zh, zh-TW and ja written out, else the English). */
const HINTS = {
  zh: {
    stageTransition: "下一阶段将进入「专业科目（学科 1 / 实技 2）」，左侧进度条将切换为专业部分的 1、2。",
    listeningNoBack: "当前听力部分不可返回上一题，也不使用标记功能。",
    singleSection: "交卷前可在全卷范围内自由回翻与修改答案；成绩与解析在交卷后查看。",
    plays: "每道听力题最多可播放 {n} 次；结束本节后不可返回；成绩与解析在交卷后显示。",
  },
  "zh-TW": {
    stageTransition: "下一階段將進入「專業科目（學科 1 / 實技 2）」，左側進度條將切換為專業部分的 1、2。",
    listeningNoBack: "目前聽力部分不可返回上一題，也不使用標記功能。",
    singleSection: "交卷前可在全卷範圍內自由回翻與修改答案；成績與解析在交卷後查看。",
    plays: "每道聽力題最多可播放 {n} 次；結束本節後不可返回；成績與解析在交卷後顯示。",
  },
  ja: {
    stageTransition: "次のステージは「専門科目（学科 1・実技 2）」に進み、左側のセクションバーは 1・2 に切り替わります。",
    listeningNoBack: "現在の聴解セクションでは前の問題へ戻る機能とフラグは利用できません。",
    singleSection: "提出前であれば全問を自由に見直して修正できます。成績と解説は提出後に表示されます。",
    plays: "聴解問題は各問{n}回まで再生できます。終了したセクションには戻れません。成績と解説は提出後に表示されます。",
  },
  en: {
    stageTransition: EXAM_CHROME.confirmFinishStageTransition,
    listeningNoBack: EXAM_CHROME.helpListeningNoBack,
    singleSection: EXAM_CHROME.helpExamSingleSection,
    plays: EXAM_CHROME.helpExamPlays,
  },
} as const;

export type HintTexts = { readonly [K in keyof (typeof HINTS)["en"]]: string };

export function bilingualHints(language: string): HintTexts {
  return pick<HintTexts>(HINTS, language);
}
