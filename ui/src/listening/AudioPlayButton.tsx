// The play control of a listening question: a round play button with its
// label, a progress bar with position and duration, and in the live exam a
// badge of the plays left.
import { uiText } from "../locale/uiText";
import {
  formatAudioDuration,
  formatAudioTime,
  playButtonLabel,
  playProgress,
  type PlayButtonState,
} from "./audioRules";
import "./listening.css";

export interface AudioPlayButtonProps {
  /** The chrome language ("en" in the live exam). */
  language: string;
  /** Practice draws in blue, the exam and its review in green. */
  practice: boolean;
  /** The live exam: the plays-left badge is shown. */
  live: boolean;
  state: PlayButtonState;
  replayable: boolean;
  playsUsed: number;
  playLimit: number;
  position: number;
  duration: number | undefined;
  onPlay: () => void;
}

export function AudioPlayButton(props: AudioPlayButtonProps) {
  const t = uiText(props.language);
  const label = playButtonLabel(t, props.state, props.live, props.replayable, props.playsUsed, props.playLimit);
  const fill = playProgress(props.state, props.position, props.duration);
  const left = Math.max(0, props.playLimit - props.playsUsed);
  const position = props.state === "done" && props.duration ? props.duration : props.position;
  return (
    <div className={`zv-audio-play zv-audio-${props.practice ? "blue" : "green"} zv-audio-${props.state}`}>
      <button
        type="button"
        className="zv-audio-btn"
        onClick={props.onPlay}
        disabled={props.state !== "ready"}
        title={label}
        aria-label={label}
      >
        <span className="zv-audio-icon" aria-hidden="true">
          {props.state === "playing" ? <span className="zv-mark">❚❚</span> : "▶"}
        </span>
        <span className="zv-audio-label">{label}</span>
      </button>
      <div className="zv-audio-track" aria-hidden="true">
        <div className="zv-audio-bar">
          <div className="zv-audio-fill" style={{ width: `${fill * 100}%` }} />
        </div>
        <span className="zv-audio-time">
          {formatAudioTime(position)} / {formatAudioDuration(props.duration)}
        </span>
      </div>
      {props.live && (
        <span className={`zv-audio-badge ${left === 0 ? "zv-audio-badge-out" : ""}`} title={`${left}/${props.playLimit}`}>
          {left}/{props.playLimit}
        </span>
      )}
    </div>
  );
}
