// Results and review: the mock result summary, the single-question review,
// the shared explanation panel and the pure figures behind them.
export * from "./explanationModel";
export * from "./ExplanationPanel";
export * from "./resultModel";
export * from "./ResultSummary";
export * from "./ReviewScreen";
export * from "./ReviewClipPlayer";
