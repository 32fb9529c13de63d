// Keys of the interface dictionaries, one list per dictionary. The types of
// every language file derive from these lists, so a misspelt key fails to compile.

export const RESULT_KEYS = [
  "locale", "cancel", "save", "untimed", "correct", "incorrect", "session", "allQuestions", "question",
  "correctAnswer", "unanswered", "transcript", "noTranscript", "back", "section",
] as const;

export const EXAM_KEYS = [
  "reviewFinish", "finishSummary", "finishHelp", "audioFailed", "page", "candidateId", "name",
  "submitPrompt", "sectionPrompt", "sectionRemaining", "totalRemaining", "expired", "sectionExpired",
  "invalidFormat", "answerFirst", "answerLabel", "formatHelp", "yourChoice", "answered", "navigation",
  "currentQuestion", "helpPractice", "helpExam", "flagHelp", "wrongReason", "correctReason", "noWrongReason",
  "ok", "soundInstruction", "soundPractice", "soundExam", "canHear", "heard", "notHeard", "soundReady",
  "soundRetry", "countHelp", "practiceRule1", "practiceRule2", "practiceRule3", "practiceRule4", "infoWrong",
  "notifyStaff", "minutes", "attempts", "items", "sets", "time",
] as const;

export const LABELS_KEYS = [
  "home", "chooseMode", "selectSubject", "selectCategory", "selectPaper", "practiceSetup", "byTopic",
  "inOrder", "finishedMocks", "savedQuestions", "manageRecords", "practiceDescription", "examDescription",
  "onboarding", "companionAudio", "finishSection", "playing", "played", "playOnce", "nextSection",
  "textSize", "standard", "large", "questionCount", "confirmInfo", "prepare", "soundCheck", "volume",
] as const;

export const CONTROLS_KEYS = [
  "next", "goBack", "close", "submit", "settings", "help", "flag", "overview", "finish", "candidate", "test",
  "language", "mode", "examMode", "translation", "play", "replay", "all", "startPractice", "startExam",
] as const;

export const NOTICES_KEYS = [
  "appLanguage", "officialLanguageNotice", "japaneseOnlyHelp", "languageSelect", "languageHelp",
  "noTranslation", "unavailable", "unavailableHelp", "search", "categories", "collocations", "examples",
  "confusables", "emptyFilter", "textbooks", "assetLoadFailed", "retry", "explanation", "correctFeedback",
  "incorrectFeedback", "finishExam", "continuePractice", "noExplanation",
] as const;

export const HOME_KEYS = [
  "homeSubtitle", "myTargetExams", "noneAdded", "addMoreExams", "bankUpdates", "backupRestore",
  "termsAndPrivacy", "resumePrefix", "activeMockTitle", "activeMockSound", "activeMockAnswering",
  "resumeMockNow", "breadcrumbAria", "done", "restoreDefault", "clearReset", "close", "cancel", "save",
  "setSchedule", "daysUntilExam", "examToday", "todayLabel", "daysLeftBadge", "scheduleHeader", "unsetBadge",
  "scheduleNotSet", "step1Time", "step2Venue", "step3Candidate", "timeNotSet", "venueNotSet", "lockedInExam",
  "lockedInExamLong", "nameLabel", "candidateIdLabel", "randomBtn", "candidateNamePlaceholder",
  "candidateIdShort", "otherExamsAdded", "modify", "setup", "countdownModalTitle", "daysToExamLabel",
  "dayUnit", "examDateLabel", "startTimeLabel", "commonSlots", "latestArrival", "examVenueLabel",
  "jpDomesticTitle", "jpDomesticSub", "overseasTitle", "overseasSub", "prefectureLabel", "venueNameLabel",
  "countryLabel", "cityLabel", "schoolVenueLabel", "searchPrefecture", "searchVenue", "searchCountry",
  "searchCity", "noMatch", "customPrefOption", "customVenueOption", "customCountryOption",
  "customCityOption", "backToList", "displayFormat", "candidateIdHint", "candidateIdEmptyErr",
  "candidateIdFormatErr", "candidateNameEmptyErr", "officialRuleLabel", "officialRuleText", "doorArriveHint",
  "jpDocsRequired", "overseasDocsRequired", "venueUnset", "customEntryNotice", "officialVenuePrefix",
  "venueCodePrefix", "operatorPrefix", "cbtSlotBadge", "jpBadge", "overseasBadge", "venueCount",
  "japanLabel", "manualPrefPlaceholder", "manualVenuePlaceholder", "manualCountryPlaceholder",
  "manualCityPlaceholder", "manualSchoolPlaceholder", "examStartTimeDisplay", "manageExamsTitle",
  "manageExamsDesc", "backupModalTitle", "backupModalDesc", "exportTitle", "exportDesc", "exportAction",
  "restoreTitle", "restoreDesc", "restoreAction", "invalidBackupFile", "backupPreviewTitle",
  "backupPreviewExportedAt", "backupPreviewMockCount", "backupPreviewPracticeCount",
  "backupPreviewFavoritesCount", "backupPreviewPausedMock", "backupPreviewInfoSettings", "backupPreviewYes",
  "backupPreviewNo", "backupPreviewIncluded", "backupPreviewHint", "backupMergeBtn", "backupOverwriteBtn",
  "editCandidateTitle", "reconfirmNotice", "savedLocallyNotice", "termsModalTitle", "signedVersion",
  "signedAt", "rerunOnboarding", "termsStatusBar", "agreeWait", "agreeScrollFirst", "agreeHint",
  "disagreeTitle", "disagreeDesc", "backToTerms", "wizardTitle", "wizardStep2Title", "wizardStep2Sub",
  "wizardStep3Title", "wizardStep3Sub", "wizardStep4Title", "wizardPrevStep", "wizardStep5Title",
  "wizardStep5Sub", "wizardSkipStep", "wizardSaveAndEnter", "searchExamPlaceholder", "instantCheck",
  "cbtAuthentic", "officialOriginal", "supportedIndustries", "viewPlannedIndustries",
  "hidePlannedIndustries", "plannedIndustriesNote", "searchIndustryPlaceholder", "onlyUnanswered",
  "allQuestions", "favoritesTab", "wrongPendingTab", "wrongCorrectedTab", "resetTab", "deleteTab",
  "backupTab", "textbookEntry", "editCandidateTip", "editCandidateShort", "wizardSelectedExam", "disagreeStepTitle",
] as const;

export const APP_KEYS = [
  "packServerDamagedNotice", "packMediaDamaged", "packMediaDamagedLive", "dlFailServerDamaged", "dlFailUnavailable", "bankUnavailableNotice", "bankDownloadFailedNotice", "appUpdInstallerMismatch", "pausedMockBankDamagedToast", "pausedMockBankMissingToast", "pausedMockBackToast", "storedMockWaitingDesc", "keepPausedMock",
  "diskFullToast", "dlFailNetwork", "dlFailServer", "dlFailVerify", "dlFailDisk", "dlFailWrite", "packDamagedNotice", "packRepairBtn", "appUpdLaunchingLinux", "appUpdHandOverFailed", "appUpdInstallByCommand", "appUpdOpenFolderBtn", "appUpdOpenFolderFailed", "backupTooLargeFile", "backupNotTextFile", "backupUnreadableFile",
  "pilotSample", "officialFormat", "durationSec", "durationMinSec", "bankNotImported", "loadingMock",
  "loadingPractice", "questionUnit", "completedBadge", "abandonedBadge", "firstMockBadge",
  "allQuestionsCount", "onlyUnansweredCount", "seqPracticeUnanswered", "seqPracticeContinue",
  "seqPracticeStart", "seqPracticeLabel", "noUnansweredHint", "byTopicTitle", "savedAndWrongTitle",
  "reviewCompletedMocksTitle", "mockAttemptCount", "textbookAndAudioTitle", "manageProgressTitle",
  "pickTopicPrompt", "unansweredOfTotal", "answeredOfTotal", "noMockAvailable", "untakenStatus",
  "untakenClickMock", "clearMockShort", "favPracticeBanner", "wrongPendingBanner", "wrongCorrectedBanner",
  "practiceListCount", "allTopicsOption", "noMatchingQuestions", "allExamQuestionsLabel", "resetAllTitle",
  "resetAllDesc", "resetWrongTitle", "resetWrongDesc", "resetFavTitle", "resetFavDesc", "deleteAllTitle",
  "deleteAllDesc", "deleteWrongTitle", "deleteWrongDesc", "targetScopeLabel", "allQuestionsWithTotal",
  "resettableCount", "deleteAffectCount", "confirmDeleteTitle", "confirmResetTitle", "confirmDeleteBody",
  "confirmResetBody", "confirmDeleteBtn", "confirmResetBtn", "deleteDoneTitle", "resetDoneTitle",
  "deleteDoneBody", "resetDoneBody", "mockNotTakenTitle", "mockNotTakenBody", "startAction",
  "clearMockHistoryTitle", "clearMockHistoryBody", "clearAllConfirmBtn", "backToMenu", "backToMenusShort",
  "questionIndex", "homeLabel", "pointsUnit", "passLineLabel", "eachSectionPct", "mockResultTitle",
  "practiceResultTitle", "repeatMockTag", "firstMockTag", "redoMockTag", "practiceRecordTag", "timedOutTag",
  "reviewAllCount", "correctLabel", "incorrectLabel", "unansweredLabel", "accuracyLabel", "elapsedLabel",
  "flaggedCountLabel", "pilotSampleBanner", "equalWeightNote", "sectionTopicCol", "questionCountCol",
  "reviewWrongCount", "redoInPracticeBtn", "retakeMockBtn", "retakeMockConfirmTitle",
  "retakeMockConfirmBody", "retakeMockConfirmBtn", "completedMocksTitle", "singleExplanationTitle",
  "reviewScoreSummary", "pauseModalPrefix", "pausePracticeDesc", "continueAnswering",
  "activeMockExistsTitle", "activeMockExistsDesc", "resumePreviousMock", "startFreshMock",
  "leavePracticeTitle", "leavePracticeBody", "confirmLeaveBtn", "storageFullToast",
  "noNewTopicQuestionsToast", "clearedMockToast", "timedOutResumeToast", "backupExportedToast",
  "backupMergedToast", "backupRestoredToast", "candidateUpdatedToast", "changedQuestionsNotFoundToast",
  "changedOnlySuffix", "numberedPaperTitle", "backupSaveDialogTitle", "backupOpenDialogTitle", "fileDialogOpenBtn", "backupDiskFullError", "backupSaveFailed", "backupNoPermission", "backupNotRegularFile", "fileDialogFailed", "backupNotLocalFile", "bankOverviewLabel", "totalQuestionsCount", "mockExplanationBadge", "correctOfTotal",
  "backToList", "clickToZoom", "questionFigureAlt", "optionFigureAlt", "redoQuestion", "companionTextbook",
  "linkedPage", "openTextbookHint", "openTextbookPage", "openTextbook", "scrollMoreHint", "favorited",
  "favorite", "mockModeBadge", "practiceModeBadge", "reviewAttemptTitle", "interfaceLangLabel", "filterAll",
  "filterWrong", "filterBlank", "filterFlagged", "noMatchingSwitchAll", "goBackPage", "goBackShort",
  "statusCorrect", "statusWrong", "flaggedBadge", "audioAndTranscript", "hideTranscript", "showTranscript",
  "readFullAudio", "audioPartLabel", "correctAnswerLabel", "yourAnswerLabel", "perOptionCheckTitle",
  "correctChoiceTag", "yourChoiceTag", "numericTimeRuleHint", "companionTextbookLocator",
  "openCompanionTextbook", "openPageBtn", "noSpecificPageHint", "practiceThisTopic", "redoThisQuestion",
  "redoThisPaper", "prevQuestion", "nextQuestion", "zoomImageTitle", "zoomImageAlt",
  "optionExplanationsTitle", "contextVocabTitle", "grammarPointsTitle", "textbookRefPrefix", "pdfPageLabel",
  "printedPageLabel", "exitFullscreen", "fullscreen", "readingLayoutAria", "singlePage", "doublePage",
  "prevPage", "pageLabel", "pageInputAria", "jumpToPage", "nextPage", "noTextbooksConfigured",
  "loadingTextbook", "pageAudioTitle", "pdfRenderFailed", "pdfLoadFailed", "noTextbookPath",
  "textbookLoadFailed", "playTrackLabel", "pauseAria", "playAria", "progressAria", "volumeAria",
  "volumeAdjustAria", "speedAria", "speed1x", "showAll", "hideJapanese", "hideTranslation", "hideAll",
  "noOriginalText", "noTranslationText", "jumpToTextbookPage", "blindListeningTitle", "currentSegmentPrefix",
  "pressPlayHint", "jpScriptTitle", "translationTitle", "dlCompletedTitle", "dlUpdateTitle", "dlPausedBadge",
  "dlErrorFallback", "dlUpdateDone", "dlVerifying", "dlPreparing", "dlUpdateActive", "dlLater", "dlRetry",
  "dlStartNow", "updAriaLabel", "updReconcileTitle", "updAvailableTitle", "updReconcileNotice",
  "updNoMockImpact", "updTakenMocksPrompt", "updChangedCountBadge", "updRedoChangedBtn",
  "updRedoFullMockBtn", "updAllUpToDate", "updChangeSummary", "updStartBtn", "appUpdCheckBtn",
  "appUpdNewBadge", "appUpdModalTitle", "appUpdChecking", "appUpdUpToDate", "appUpdAvailableTitle",
  "appUpdVersionCompare", "appUpdSafeNote", "appUpdDownloadInstallBtn", "appUpdDownloading",
  "appUpdVerifying", "appUpdLaunchingWin", "appUpdLaunchingMac", "appUpdManualDownload", "appUpdOfflineErr",
  "dlInstallTitle", "dlInstallActive", "dlInstallDone", "dlRunningHint", "updReconcileUntaken", "appUpdKeepsProgress",
  "answerHelpTime", "answerHelpDigits", "fullscreenToggleOff", "fullscreenToggleOn",
  "storageNearlyFullToast", "storageQuotaFullToast", "examResultNotSavedToast", "examCopyNotSavedToast", "clearNotSavedToast", "backupTooLargeForStore",
  "backupPausedMockNotRestored", "pausedMockNotResumedToast", "untimedPaperRefused",
] as const;

export const MENU_KEYS = [
  "textbookSummary", "scopeSummary", "answeredProgress", "topicSectionCount", "savedStatsSummary",
  "completedMocksFraction", "passReached", "passMissed",
] as const;
