// A compact audio player: play/pause, position and duration, a position bar,
// and volume and speed menus. The file is played through the playable-URL
// layer (a blob address inside the shell, whose web view cannot play media
// from a custom scheme). Seek commands and play toggles arrive as props; each
// new command object or toggle number acts once. A refused play leaves the
// player paused without a message. Inside the shell the file is fetched only
// once playing or a position is asked for (a blob address means the whole
// file); elsewhere the element reads its metadata only. A position asked for
// before the metadata is there is set when it arrives.
import { useEffect, useRef, useState } from "react";
import { isDesktopShell } from "../bridge/backendBridge";
import { usePlayableUrl } from "../bridge/usePlayableUrl";
import { appText } from "../locale/uiText";
import { DEFAULT_VOLUME, durationText, formatClock, knownDuration, PLAYBACK_SPEEDS, seekFraction, type SeekCommand } from "./playerModel";

export interface CustomAudioPlayerProps {
  src: string;
  lang: string;
  seekCommand?: SeekCommand;
  playToggleSeq?: number;
  dropdownDirection?: "down" | "up";
  onTimeChange?: (seconds: number) => void;
  onPlayingChange?: (playing: boolean) => void;
}

type Menu = "volume" | "speed" | undefined;

export function CustomAudioPlayer({ src, lang, seekCommand, playToggleSeq, dropdownDirection = "down", onTimeChange, onPlayingChange }: CustomAudioPlayerProps) {
  const texts = appText(lang);
  // The file whose playing or seeking has been asked for (inside the shell).
  const [wanted, setWanted] = useState<string | undefined>(undefined);
  const { url } = usePlayableUrl(!isDesktopShell() || wanted === src ? src : undefined);
  const audioRef = useRef<HTMLAudioElement>(null);
  const rootRef = useRef<HTMLDivElement>(null);
  const [playing, setPlaying] = useState(false);
  const [position, setPosition] = useState(0);
  const [duration, setDuration] = useState<number | undefined>(undefined);
  const [volume, setVolume] = useState(DEFAULT_VOLUME);
  const [speed, setSpeed] = useState(1);
  const [menu, setMenu] = useState<Menu>(undefined);
  const pendingRef = useRef(false);
  const pendingSeekRef = useRef<number | undefined>(undefined);
  const report = useRef({ onTimeChange, onPlayingChange });
  report.current = { onTimeChange, onPlayingChange };

  const showPosition = (seconds: number) => {
    setPosition(seconds);
    report.current.onTimeChange?.(seconds);
  };
  const changePlaying = (value: boolean) => {
    setPlaying(value);
    report.current.onPlayingChange?.(value);
  };
  const tryPlay = () => {
    const el = audioRef.current;
    if (!el || !el.src) return;
    el.play().catch(() => undefined);
  };

  // A new file: stop, start over, keep volume and speed.
  useEffect(() => {
    pendingRef.current = false;
    pendingSeekRef.current = undefined;
    const el = audioRef.current;
    if (el) {
      el.pause();
      el.volume = volume;
      el.playbackRate = speed;
    }
    changePlaying(false);
    setDuration(undefined);
    showPosition(0);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [src]);

  useEffect(() => {
    const el = audioRef.current;
    if (el) {
      el.volume = volume;
      el.playbackRate = speed;
    }
  }, [volume, speed, url]);

  const seekSeen = useRef<SeekCommand | undefined>(undefined);
  useEffect(() => {
    if (!seekCommand || seekSeen.current === seekCommand) return;
    seekSeen.current = seekCommand;
    const target = Math.max(0, seekCommand.timeSec);
    const el = audioRef.current;
    setWanted(src);
    if (el && el.src && el.readyState >= 1) el.currentTime = target;
    else pendingSeekRef.current = target;
    showPosition(target);
    if (seekCommand.autoPlay) {
      pendingRef.current = true;
      tryPlay();
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [seekCommand]);

  const toggleSeen = useRef(playToggleSeq);
  useEffect(() => {
    if (playToggleSeq === undefined || toggleSeen.current === playToggleSeq) return;
    toggleSeen.current = playToggleSeq;
    togglePlay();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [playToggleSeq]);

  // While playing the position follows the element on every frame.
  useEffect(() => {
    if (!playing) return;
    let frame = requestAnimationFrame(function follow() {
      const el = audioRef.current;
      if (el) showPosition(el.currentTime);
      frame = requestAnimationFrame(follow);
    });
    return () => cancelAnimationFrame(frame);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [playing]);

  useEffect(() => {
    if (!menu) return;
    const close = (event: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setMenu(undefined);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [menu]);

  function togglePlay() {
    const el = audioRef.current;
    if (el && !el.paused) {
      el.pause();
      return;
    }
    pendingRef.current = true;
    setWanted(src);
    tryPlay();
  }

  const onBarClick = (event: React.MouseEvent<HTMLDivElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    const target = seekFraction(rect.width > 0 ? (event.clientX - rect.left) / rect.width : 0, duration);
    if (target === undefined) return;
    if (audioRef.current) audioRef.current.currentTime = target;
    showPosition(target);
  };

  const fraction = duration ? Math.min(1, position / duration) : 0;
  const speedLabel = (s: number) => (s === 1 ? texts.speed1x : `${s}x`);
  return (
    <div ref={rootRef} className={`zv-player zv-player-${dropdownDirection}`}>
      <audio
        ref={audioRef}
        src={url}
        preload="metadata"
        onLoadedMetadata={(e) => {
          setDuration(knownDuration(e.currentTarget.duration));
          e.currentTarget.playbackRate = speed;
          const seek = pendingSeekRef.current;
          pendingSeekRef.current = undefined;
          if (seek !== undefined) e.currentTarget.currentTime = seek;
        }}
        onDurationChange={(e) => setDuration(knownDuration(e.currentTarget.duration))}
        onCanPlay={(e) => {
          if (pendingRef.current && e.currentTarget.paused) tryPlay();
        }}
        onPlay={() => {
          pendingRef.current = false;
          changePlaying(true);
        }}
        onPause={() => changePlaying(false)}
        onEnded={() => {
          pendingRef.current = false;
          changePlaying(false);
          showPosition(0);
        }}
      />
      <button
        type="button"
        className="zv-player-play"
        aria-label={playing ? texts.pauseAria : texts.playAria}
        title={playing ? texts.pauseAria : texts.playAria}
        onClick={togglePlay}
      >
        <span className={playing ? "zv-icon-pause" : "zv-icon-play"} aria-hidden="true" />
      </button>
      <span className="zv-player-time" data-testid="player-time">
        {formatClock(position)} / {durationText(duration)}
      </span>
      <div
        className="zv-player-bar"
        role="slider"
        tabIndex={0}
        aria-label={texts.progressAria}
        aria-valuemin={0}
        aria-valuemax={Math.round(duration ?? 0)}
        aria-valuenow={Math.round(position)}
        onClick={onBarClick}
      >
        <div className="zv-player-bar-fill" style={{ width: `${fraction * 100}%` }} />
      </div>
      <div className="zv-player-menu-anchor">
        <button
          type="button"
          className="zv-player-icon"
          aria-label={texts.volumeAria}
          aria-expanded={menu === "volume"}
          onClick={() => setMenu(menu === "volume" ? undefined : "volume")}
        >
          <span className="zv-icon-volume" aria-hidden="true" />
        </button>
        {menu === "volume" ? (
          <div className="zv-player-pop zv-player-volume">
            <input
              type="range"
              min={0}
              max={100}
              value={Math.round(volume * 100)}
              aria-label={texts.volumeAdjustAria}
              onChange={(e) => setVolume(Number(e.target.value) / 100)}
            />
            <span>{Math.round(volume * 100)}%</span>
          </div>
        ) : null}
      </div>
      <div className="zv-player-menu-anchor">
        <button
          type="button"
          className="zv-player-speed"
          aria-label={texts.speedAria}
          aria-expanded={menu === "speed"}
          onClick={() => setMenu(menu === "speed" ? undefined : "speed")}
        >
          {speed !== 1 ? `${speed}x ` : ""}
          <span className="zv-mark">⋮</span>
        </button>
        {menu === "speed" ? (
          <ul className="zv-player-pop zv-player-speeds" role="listbox" aria-label={texts.speedAria}>
            {PLAYBACK_SPEEDS.map((s) => (
              <li key={s}>
                <button
                  type="button"
                  role="option"
                  aria-selected={s === speed}
                  className={s === speed ? "is-current" : ""}
                  onClick={() => {
                    setSpeed(s);
                    setMenu(undefined);
                  }}
                >
                  {speedLabel(s)}
                </button>
              </li>
            ))}
          </ul>
        ) : null}
      </div>
    </div>
  );
}
