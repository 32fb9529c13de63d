// The runner's, the exam chrome's, the practice pace's and the feedback form's
// own texts in English.
import { EXAM_CHROME } from "../../runner/examChrome";
import { ENGLISH_NAMES } from "../../countdown/venueDirectory";
import type { ScreenTexts } from "./screenTexts";

const en: ScreenTexts = {
  runner: {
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
  chromeMode: {
    toggleLabel: "Mock Navigation Language",
    strictLabel: "Official English (Exam Mode)",
    bilingualLabel: "English + Native Hint",
    midExamLockedNote:
      "Exam language cannot be changed during a Prometric mock test. Navigation controls and confirmation dialogs remain in official English.",
    preExamChromeNotice:
      "Mock exams follow Prometric's two-layer language setup: question content uses the selected exam language, while navigation buttons and confirmation prompts use official English (language cannot be changed mid-exam).",
    exitExamHint:
      "Exiting intentionally ends this attempt without a score and marks the paper as Abandoned; recovery only remains for unexpected closes.",
    discardInterruptedMock: "Discard",
  },
  hints: {
    stageTransition: EXAM_CHROME.confirmFinishStageTransition,
    listeningNoBack: EXAM_CHROME.helpListeningNoBack,
    singleSection: EXAM_CHROME.helpExamSingleSection,
    plays: EXAM_CHROME.helpExamPlays,
  },
  pace: {
    idleTitle: "Still there?",
    idleActivePrompt: "No activity for 30+ seconds. If you're still working on it, tap I'm here within 5 seconds.",
    imHereBtn: "I'm here",
    idleExpiredBody: "No activity for over 5 seconds — this question's timer was paused at 5s. Tap I'm here to resume from 6s.",
    secPerQuestion: "{n}s / Q",
  },
  feedback: {
    feedbackBtn: "Feedback",
    feedbackTitle: "Send Feedback",
    feedbackSubtitle: "Found a wrong answer or a translation problem, or have an idea for the app? Tell us.",
    closeLabel: "Close",
    nameLabel: "Your name",
    namePlaceholder: "What should we call you?",
    emailLabel: "Your email",
    emailPlaceholder: "Where should we reply?",
    topicLabel: "Topic",
    topics: { question: "Question or textbook feedback", other: "Other feedback" },
    msgLabel: "Message",
    msgPlaceholder: "Share the question ID, issue details, or suggestion...",
    attachLabel: "Attachments (optional · images / PDF, up to 3)",
    pickFiles: "Attach photo or file",
    removeFile: "Remove",
    submitBtn: "Send feedback",
    sendingBtn: "Sending…",
    errInvalidName: "Please enter your name (up to 80 characters).",
    errInvalidEmail: "Please enter a valid email address for replies.",
    errInvalidMsg: "Please enter your message (up to 3000 characters).",
    errNetwork: "Couldn't send that right now. Please check your connection and try again.",
    errMaxFiles: "You can attach up to 3 files.",
    errUnsupportedFile: "Unsupported file type. Choose an image, PDF, TXT, or Word document.",
    errTooLarge: "That file is too big — please keep each attachment under 700 KB.",
    errRate: "Too many messages sent just now. Please wait a few minutes.",
    okTitle: "Feedback sent",
    okDesc: "Got it! We'll reply to your email within 3 days.",
    okDone: "Done",
  },
  places: ENGLISH_NAMES,
};

export default en;
