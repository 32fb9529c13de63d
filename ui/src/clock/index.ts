// Exam clock and practice pace: pure rules, their hooks and texts.
export * from "./examClock";
export * from "./paceTexts";
export * from "./practicePace";
export * from "./useExamClock";
export * from "./usePracticePace";
