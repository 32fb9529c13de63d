// The sound check before a mock exam with listening: the learner plays a
// short clip at a chosen volume and confirms hearing it. The clip comes
// through the bridge's playable address, so it plays inside the shell too.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { acquirePlayableUrl, type PlayableUrl } from "../bridge/playableUrl";
import { uiText } from "../locale/uiText";
import { FooterButton } from "../shell/buttons";
import { TimedFrame } from "./EnglishPages";
import { canAnswerHearing, knownDuration, SOUND_CHECK_CLIP, soundCheckTime } from "./preExamModel";

interface ClipView {
  playing: boolean;
  position: number;
  /** The clip's length once it has told it; no length is assumed before. */
  duration: number | undefined;
  /** Furthest position reached by any playback, in seconds. */
  furthest: number;
  ended: boolean;
  failed: boolean;
}

/** One clip played from the start on each play, at a volume that follows the slider. */
function useSoundClip(volume: number) {
  const [view, setView] = useState<ClipView>({ playing: false, position: 0, duration: undefined, furthest: 0, ended: false, failed: false });
  const audio = useRef<HTMLAudioElement | null>(null);
  const held = useRef<PlayableUrl | undefined>(undefined);
  const generation = useRef(0);
  const volumeRef = useRef(volume);
  volumeRef.current = volume;

  const stop = useCallback(() => {
    generation.current += 1;
    const element = audio.current;
    audio.current = null;
    if (element) {
      element.pause();
      element.removeAttribute("src");
    }
    held.current?.release();
    held.current = undefined;
    setView((v) => (v.playing ? { ...v, playing: false } : v));
  }, []);

  const play = useCallback(() => {
    stop();
    const gen = generation.current;
    setView((v) => ({ ...v, playing: true, position: 0, failed: false }));
    const failed = () => {
      if (gen !== generation.current) return;
      stop();
      setView((v) => ({ ...v, playing: false, failed: true }));
    };
    void acquirePlayableUrl(SOUND_CHECK_CLIP).then((url) => {
      if (gen !== generation.current) {
        url.release();
        return;
      }
      held.current = url;
      const element = new Audio();
      audio.current = element;
      element.volume = volumeRef.current;
      const current = () => gen === generation.current;
      const readDuration = () => {
        const duration = knownDuration(element.duration);
        if (current() && duration !== undefined) setView((v) => ({ ...v, duration }));
      };
      // Some decoders tell the length only after the metadata, as a change of it.
      element.addEventListener("loadedmetadata", readDuration);
      element.addEventListener("durationchange", readDuration);
      element.addEventListener("timeupdate", () => {
        if (current()) setView((v) => ({ ...v, position: element.currentTime, furthest: Math.max(v.furthest, element.currentTime) }));
      });
      element.addEventListener("ended", () => {
        if (!current()) return;
        const end = knownDuration(element.duration) ?? element.currentTime;
        stop();
        setView((v) => {
          const duration = v.duration ?? knownDuration(end);
          return { ...v, playing: false, ended: true, duration, position: duration ?? 0, furthest: Math.max(v.furthest, end) };
        });
      });
      element.addEventListener("error", failed);
      element.src = url.url;
      const started = element.play();
      if (started && typeof started.catch === "function") started.catch(failed);
    }, failed);
  }, [stop]);

  useEffect(() => {
    if (audio.current) audio.current.volume = volume;
  }, [volume]);
  useEffect(() => stop, [stop]);
  // The clip's own length, read from its header before the first play, so
  // that the time shown is the clip's and not the assumed one.
  useEffect(() => {
    let live = true;
    let held: PlayableUrl | undefined;
    const probe = new Audio();
    probe.preload = "metadata";
    const read = () => {
      const duration = knownDuration(probe.duration);
      if (!live || duration === undefined) return;
      setView((v) => (v.duration !== undefined ? v : { ...v, duration }));
      probe.removeAttribute("src");
      held?.release();
      held = undefined;
    };
    probe.addEventListener("loadedmetadata", read);
    probe.addEventListener("durationchange", read);
    void acquirePlayableUrl(SOUND_CHECK_CLIP).then(
      (url) => {
        if (!live) {
          url.release();
          return;
        }
        held = url;
        probe.src = url.url;
      },
      () => undefined,
    );
    return () => {
      live = false;
      probe.removeAttribute("src");
      held?.release();
    };
  }, []);
  return { view, play, stop };
}

export interface SoundCheckProps {
  testName: string;
  candidateName: string;
  initialVolume: number;
  remaining?: number;
  breadcrumb: ReactNode;
  onLogo: () => void;
  onExit: () => void;
  onBack: () => void;
  onVolume: (volume: number) => void;
  onNext: (volume: number) => void;
}

export function SoundCheck(props: SoundCheckProps) {
  const [volume, setVolume] = useState(props.initialVolume);
  const [heard, setHeard] = useState<"yes" | "no" | undefined>(undefined);
  const { view, play, stop } = useSoundClip(volume);
  const over = props.remaining !== undefined && props.remaining <= 0;
  useEffect(() => {
    if (over) stop();
  }, [over, stop]);
  const answerable = canAnswerHearing(view.furthest, view.ended, view.failed);
  const percent = view.duration !== undefined ? Math.min(100, Math.round((view.position / view.duration) * 100)) : 0;
  const badge = view.playing ? "Playing…" : view.ended ? "Played ✓" : "Not played";
  return (
    <TimedFrame
      testId="preexam-sound"
      testName={props.testName}
      candidateName={props.candidateName}
      breadcrumb={props.breadcrumb}
      remaining={props.remaining}
      onLogo={props.onLogo}
      onExit={props.onExit}
      onBack={() => {
        stop();
        props.onBack();
      }}
      forward={
        <FooterButton
          tone="green"
          data-step=""
          data-testid="preexam-next"
          disabled={heard !== "yes" || over}
          onClick={() => {
            stop();
            props.onNext(volume);
          }}
        >
          Next
        </FooterButton>
      }
    >
      <section className="zv-preexam-card zv-sound-card">
        <h1 className="zv-sound-title">Sound check</h1>
        <p className="zv-sound-help">
          Put on headphones and play the sound. Adjust the volume using the slider. <b>10 min</b> · The test begins when the sound check time expires.
        </p>
        <div className="zv-sound-controls">
          <button type="button" className="zv-preexam-btn zv-preexam-btn-primary zv-sound-play" onClick={play} disabled={view.playing || over} data-testid="sound-play">
            {view.playing ? "Playing…" : "▶ Play"}
          </button>
          <label className="zv-sound-volume">
            <span>Volume</span>
            <input
              type="range"
              min={0}
              max={1}
              step={0.05}
              value={volume}
              aria-label="Volume"
              data-testid="sound-volume"
              onChange={(e) => {
                const next = Number(e.target.value);
                setVolume(next);
                props.onVolume(next);
              }}
            />
            <span className="zv-sound-volume-value">{Math.round(volume * 100)}%</span>
          </label>
        </div>
        <div className="zv-sound-progress">
          <div className="zv-sound-progress-line">
            <span className={`zv-sound-badge ${view.playing ? "is-playing" : view.ended ? "is-done" : ""}`} data-testid="sound-badge">
              {badge}
            </span>
            <span>{percent}%</span>
            <span className="zv-sound-time" data-testid="sound-time">
              {soundCheckTime(view.position, view.duration)}
            </span>
          </div>
          <div className="zv-sound-bar">
            <div className="zv-sound-bar-fill" style={{ width: `${percent}%` }} />
          </div>
          {!view.playing && view.furthest < 3 && !view.failed ? (
            <p className="zv-sound-hint">
              Click &quot;Play&quot; first to test your audio.
            </p>
          ) : null}
          {view.failed ? (
            <p className="zv-sound-failed" role="alert">
              {uiText("en").audioFailed}
            </p>
          ) : null}
        </div>
        <div className="zv-sound-question">
          <p>Can you hear the sound clearly?</p>
          <div className="zv-sound-answers">
            <button type="button" className={`zv-preexam-btn ${heard === "yes" ? "zv-preexam-btn-primary" : ""}`} disabled={!answerable} onClick={() => setHeard("yes")} data-testid="sound-yes">
              Yes, I can hear
            </button>
            <button type="button" className={`zv-preexam-btn ${heard === "no" ? "zv-preexam-btn-warn" : ""}`} disabled={!answerable} onClick={() => setHeard("no")} data-testid="sound-no">
              No, I cannot hear
            </button>
          </div>
          {heard === "yes" ? <p className="zv-sound-ok">Sound confirmed. Select Next to begin.</p> : null}
          {heard === "no" ? <p className="zv-sound-no">Adjust the volume and replay. If needed, contact the test administrator.</p> : null}
        </div>
      </section>
    </TimedFrame>
  );
}
