// Rules of question audio: what is a playable clip and what is spoken text,
// the transcript of a question, the play limit of a mock exam and how plays
// are counted, and what the play control shows. Pure functions.
import type { Question } from "../bank/types";
import type { ExamCatalogEntry } from "../catalog";
import { isPlayableAudio } from "../bank/normalize";

export { isPlayableAudio };

/** Audio text that is not a clip is Japanese text to be spoken. */
export function isSpokenAudio(audio: string | undefined): boolean {
  return typeof audio === "string" && audio.trim() !== "" && !isPlayableAudio(audio.trim());
}

/** The question's transcript, else its spoken audio text, else undefined. */
export function questionTranscript(question: Pick<Question, "transcript" | "audio">): string | undefined {
  const own = question.transcript?.trim();
  if (own) return own;
  const audio = question.audio?.trim();
  return audio && isSpokenAudio(audio) ? audio : undefined;
}

export function playLimit(exam: Pick<ExamCatalogEntry, "maxAudioPlays"> | undefined): number {
  const n = exam?.maxAudioPlays;
  return typeof n === "number" && Number.isFinite(n) && n >= 1 ? Math.floor(n) : 1;
}

export function playsUsed(played: readonly string[], questionId: string): number {
  let n = 0;
  for (const id of played) if (id === questionId) n += 1;
  return n;
}

/** Only the live exam ever runs out of plays. */
export function isAudioExhausted(live: boolean, played: readonly string[], questionId: string, limit: number): boolean {
  return live && playsUsed(played, questionId) >= limit;
}

/** The played list after one counted play; unchanged once the limit is reached. */
export function withCountedPlay(played: readonly string[], questionId: string, limit: number): string[] {
  return playsUsed(played, questionId) >= limit ? [...played] : [...played, questionId];
}

export type PlayButtonState = "ready" | "playing" | "done";

export function playButtonState(playing: boolean, exhausted: boolean): PlayButtonState {
  if (playing) return "playing";
  return exhausted ? "done" : "ready";
}

/** "m:ss"; a negative or unknown time reads "0:00". */
export function formatAudioTime(seconds: number | undefined): string {
  if (seconds === undefined || !Number.isFinite(seconds) || seconds < 0) return "0:00";
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

/** "m:ss", or "--:--" while the duration is unknown. */
export function formatAudioDuration(seconds: number | undefined): string {
  if (seconds === undefined || !Number.isFinite(seconds) || seconds <= 0) return "--:--";
  return formatAudioTime(seconds);
}

/** Fraction of the bar to fill: full when done, else position ÷ duration (0 while unknown). */
export function playProgress(state: PlayButtonState, position: number, duration: number | undefined): number {
  if (state === "done") return 1;
  if (!duration || !Number.isFinite(duration) || duration <= 0 || !Number.isFinite(position)) return 0;
  return Math.min(1, Math.max(0, position / duration));
}

export interface PlayLabelTexts {
  replay: string;
  playOnce: string;
  playing: string;
  played: string;
}

/** The control's label, tooltip and accessible name. */
export function playButtonLabel(
  texts: PlayLabelTexts,
  state: PlayButtonState,
  live: boolean,
  replayable: boolean,
  used: number,
  limit: number,
): string {
  if (state === "playing") return texts.playing;
  if (state === "done") return texts.played;
  if (live && limit > 1) return `Play (${Math.max(0, limit - used)}/${limit} left)`;
  return replayable ? texts.replay : texts.playOnce;
}
