// Listening playback: audio rules, speech, the playback controller, its
// hooks and the play control.
export * from "./audioRules";
export * from "./AudioPlayButton";
export * from "./playbackController";
export * from "./speakJapanese";
export * from "./useListeningPlayback";
