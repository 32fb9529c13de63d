// A small player for a question's clip on the review screen: play and
// pause, a bar to seek, position and duration. Inside the shell the clip
// plays from the bridge's blob address. A new seek command (a new object)
// moves to its time once and, when asked, starts playing.
import { useEffect, useRef, useState } from "react";
import { usePlayableUrl } from "../bridge/usePlayableUrl";
import { uiText } from "../locale/uiText";
import { formatAudioDuration, formatAudioTime } from "../listening/audioRules";

export interface SeekCommand {
  timeSec: number;
  seq: number;
  autoPlay: boolean;
}

export interface ReviewClipPlayerProps {
  src: string;
  language: string;
  seekCommand?: SeekCommand;
  onPlayingChange?: (playing: boolean) => void;
}

export function ReviewClipPlayer({ src, language, seekCommand, onPlayingChange }: ReviewClipPlayerProps) {
  const { url, error } = usePlayableUrl(src);
  const audio = useRef<HTMLAudioElement>(null);
  const [playing, setPlaying] = useState(false);
  const [position, setPosition] = useState(0);
  const [duration, setDuration] = useState<number | undefined>(undefined);
  const [failed, setFailed] = useState(false);
  const pendingSeek = useRef<SeekCommand | undefined>(undefined);

  useEffect(() => onPlayingChange?.(playing), [playing, onPlayingChange]);

  const start = () => {
    const el = audio.current;
    if (!el) return;
    setFailed(false);
    Promise.resolve(el.play()).catch(() => setFailed(true));
  };

  useEffect(() => {
    if (!seekCommand) return;
    const el = audio.current;
    if (!el || !url) {
      pendingSeek.current = seekCommand;
      return;
    }
    el.currentTime = Math.max(0, seekCommand.timeSec);
    setPosition(el.currentTime);
    if (seekCommand.autoPlay) start();
    // each command object acts once
  }, [seekCommand]);

  const onLoaded = () => {
    const el = audio.current;
    if (!el) return;
    if (Number.isFinite(el.duration)) setDuration(el.duration);
    const seek = pendingSeek.current;
    pendingSeek.current = undefined;
    if (seek) {
      el.currentTime = Math.max(0, seek.timeSec);
      if (seek.autoPlay) start();
    }
  };

  const toggle = () => {
    const el = audio.current;
    if (!el) return;
    if (el.paused) start();
    else el.pause();
  };

  const seekTo = (fraction: number) => {
    const el = audio.current;
    if (!el || !duration) return;
    el.currentTime = Math.min(duration, Math.max(0, fraction * duration));
    setPosition(el.currentTime);
  };

  const t = uiText(language);
  const fill = duration ? Math.min(1, position / duration) : 0;
  return (
    <div className="zv-clip">
      <button
        type="button"
        className="zv-clip-btn"
        onClick={toggle}
        disabled={!url}
        aria-label={playing ? "❚❚" : t.play}
        title={playing ? "❚❚" : t.play}
      >
        <span aria-hidden="true">{playing ? <span className="zv-mark">❚❚</span> : "▶"}</span>
      </button>
      <div
        className="zv-clip-bar"
        role="slider"
        aria-valuemin={0}
        aria-valuemax={Math.round(duration ?? 0)}
        aria-valuenow={Math.round(position)}
        tabIndex={0}
        onClick={(e) => {
          const box = e.currentTarget.getBoundingClientRect();
          seekTo(box.width > 0 ? (e.clientX - box.left) / box.width : 0);
        }}
      >
        <span className="zv-clip-fill" style={{ width: `${fill * 100}%` }} />
      </div>
      <span className="zv-clip-time">
        {formatAudioTime(position)} / {formatAudioDuration(duration)}
      </span>
      {(error || failed) && <span className="zv-clip-error">{t.audioFailed}</span>}
      {url && (
        <audio
          ref={audio}
          src={url}
          preload="metadata"
          onLoadedMetadata={onLoaded}
          onDurationChange={onLoaded}
          onTimeUpdate={(e) => setPosition(e.currentTarget.currentTime)}
          onPlay={() => setPlaying(true)}
          onPause={() => setPlaying(false)}
          onEnded={() => setPlaying(false)}
          onError={() => setFailed(true)}
        />
      )}
    </div>
  );
}
