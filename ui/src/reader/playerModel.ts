// Pure parts of the audio players: clock texts, the speed list, and which
// track the reader's audio bar plays when a badge or chip is chosen.
import type { AudioTrack } from "./audioBook";

export const PLAYBACK_SPEEDS = [0.5, 0.75, 1, 1.2, 1.5, 2] as const;
export const DEFAULT_VOLUME = 0.8;

/** Minutes and seconds, two digits or more each; minutes are not wrapped at
 *  60. Negative or unknown times read "00:00". */
export function formatClock(seconds: number | undefined): string {
  if (seconds === undefined || !Number.isFinite(seconds) || seconds < 0) return "00:00";
  const whole = Math.floor(seconds);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(Math.floor(whole / 60))}:${pad(whole % 60)}`;
}

export function durationText(duration: number | undefined): string {
  return duration === undefined ? "--:--" : formatClock(duration);
}

/** The element's duration when it is usable. */
export function knownDuration(value: number): number | undefined {
  return Number.isFinite(value) && value > 0 ? value : undefined;
}

/** Position a click on the bar asks for; nothing while the duration is unknown. */
export function seekFraction(fraction: number, duration: number | undefined): number | undefined {
  if (duration === undefined) return undefined;
  return Math.min(1, Math.max(0, fraction)) * duration;
}

export interface SeekCommand {
  timeSec: number;
  seq: number;
  autoPlay: boolean;
}

/** The reader's audio bar: the active track and the commands for its player. */
export interface TrackPlayState {
  active: AudioTrack | undefined;
  playing: boolean;
  seek: SeekCommand | undefined;
  toggleSeq: number;
}

export const IDLE_TRACKS: TrackPlayState = { active: undefined, playing: false, seek: undefined, toggleSeq: 0 };

/** Choosing the active track again toggles play; another one starts from 0. */
export function chooseTrack(state: TrackPlayState, track: AudioTrack): TrackPlayState {
  if (state.active && state.active.code === track.code && state.active.url === track.url) {
    return { ...state, toggleSeq: state.toggleSeq + 1 };
  }
  return { ...state, active: track, seek: { timeSec: 0, seq: (state.seek?.seq ?? 0) + 1, autoPlay: true } };
}

/** The tracks of the page in view arrived: the first becomes active when none is. */
export function pageTracksArrived(state: TrackPlayState, tracks: readonly AudioTrack[]): TrackPlayState {
  if (state.active || tracks.length === 0) return state;
  return { ...state, active: tracks[0] };
}
