// One question's audio playback at a time, for the question runner: a clip
// through an audio element (its address from the bridge, so packs play
// inside the shell) or Japanese text through speech synthesis. Every start
// and stop raises a generation number; events of an older playback find
// their generation stale and change nothing. A play is counted at most once
// per playback, only when it was really heard (or was cut off after it had
// started), and the caller decides whether the limit allows it.
import { acquirePlayableUrl, type PlayableUrl } from "../bridge/playableUrl";
import { isPlayableAudio } from "./audioRules";
import { speakJapanese } from "./speakJapanese";

/** Milliseconds without progress after which a clip counts as failed. */
export const CLIP_STALL_MS = 15_000;

/** What the controller needs of an audio element. */
export interface AudioLike {
  src: string;
  volume: number;
  currentTime: number;
  duration: number;
  preload: string;
  play(): Promise<void> | void;
  pause(): void;
  addEventListener(type: string, listener: () => void): void;
  removeEventListener(type: string, listener: () => void): void;
  removeAttribute?(name: string): void;
  load?(): void;
}

export interface PlaybackDeps {
  createAudio: () => AudioLike;
  resolveUrl: (path: string) => Promise<PlayableUrl>;
  speak: (text: string, volume: number, onEnd: () => void, onError: () => void) => () => void;
}

export const defaultPlaybackDeps: PlaybackDeps = {
  createAudio: () => new Audio(),
  resolveUrl: acquirePlayableUrl,
  speak: (text, volume, onEnd, onError) => speakJapanese(text, volume, onEnd, onError),
};

export interface PlaybackView {
  /** The question whose audio is playing. */
  playingId: string | undefined;
  /** Position and duration of the playing clip, in seconds. */
  position: number;
  duration: number | undefined;
  /** The question whose last play failed. */
  failedId: string | undefined;
}

export interface PlayRequest {
  questionId: string;
  audio: string;
  volume: number;
  /** Called once per playback that counts; the caller applies the limit. */
  onCount?: (questionId: string) => void;
  /**
   * Counts the play as soon as it starts (a clip's sound began, a speech was
   * asked for) rather than when it ends or is cut off, so that a play cut off
   * by a reload or a closed window is still counted; a playback that then
   * fails gives the play back through `onUncount`.
   */
  countOnStart?: boolean;
  onUncount?: (questionId: string) => void;
}

export interface PlaybackController {
  view(): PlaybackView;
  subscribe(listener: () => void): () => void;
  /** Starts a playback; ignored while another plays or without audio. */
  play(request: PlayRequest): void;
  /** Stops any playback (a started clip or a speech counts its play). */
  stop(): void;
  /** Forgets the last failure, once its cause is mended (a repaired pack). */
  clearFailure(): void;
  /** Stops and detaches for good. */
  dispose(): void;
}

export function createPlaybackController(deps: PlaybackDeps = defaultPlaybackDeps): PlaybackController {
  let view: PlaybackView = { playingId: undefined, position: 0, duration: undefined, failedId: undefined };
  let generation = 0;
  let stopAction: (() => void) | undefined;
  const listeners = new Set<() => void>();

  const update = (patch: Partial<PlaybackView>) => {
    view = { ...view, ...patch };
    for (const l of Array.from(listeners)) l();
  };

  const stop = () => {
    generation += 1;
    const action = stopAction;
    stopAction = undefined;
    action?.();
    if (view.playingId !== undefined || view.position !== 0) update({ playingId: undefined, position: 0 });
  };

  const play = (request: PlayRequest) => {
    const audio = request.audio.trim();
    if (!audio || view.playingId !== undefined) return;
    stop();
    const gen = ++generation;
    update({ playingId: request.questionId, failedId: undefined, position: 0, duration: undefined });

    let counted = false;
    const countPlay = () => {
      if (counted) return;
      counted = true;
      request.onCount?.(request.questionId);
    };
    let settled = false;
    const current = () => gen === generation && !settled;
    // Settling ends the playback by itself (its end, or a failure).
    const settle = (ok: boolean) => {
      if (!current()) return;
      settled = true;
      stopAction = undefined;
      cleanup();
      update({ playingId: undefined, position: 0, failedId: ok ? undefined : request.questionId });
      if (ok) countPlay();
      else if (counted && request.countOnStart) {
        counted = false;
        request.onUncount?.(request.questionId);
      }
    };
    let cleanup = () => {};

    if (!isPlayableAudio(audio)) {
      if (request.countOnStart) countPlay();
      const cancel = deps.speak(audio, request.volume, () => settle(true), () => settle(false));
      stopAction = () => {
        settled = true;
        cancel();
        countPlay();
      };
      return;
    }

    const element = deps.createAudio();
    let held: PlayableUrl | undefined;
    let started = false;
    const markStarted = () => {
      started = true;
      if (request.countOnStart) countPlay();
    };
    let furthest = 0;
    let stall: ReturnType<typeof setTimeout> | undefined;
    const fail = () => {
      if (!current()) return;
      try {
        element.pause();
      } catch {
        // an element that cannot pause is being dropped anyway
      }
      settle(false);
    };
    const armStall = () => {
      if (stall !== undefined) clearTimeout(stall);
      stall = setTimeout(fail, CLIP_STALL_MS);
    };
    const onDuration = () => {
      if (current() && Number.isFinite(element.duration) && element.duration > 0) update({ duration: element.duration });
    };
    const onTime = () => {
      if (!current()) return;
      const position = element.currentTime;
      if (position > 0) markStarted();
      if (position > furthest) {
        furthest = position;
        armStall();
      }
      update({ position });
    };
    const onEnded = () => settle(true);
    const events: [string, () => void][] = [
      ["loadedmetadata", onDuration],
      ["durationchange", onDuration],
      ["timeupdate", onTime],
      ["ended", onEnded],
      ["error", fail],
    ];
    cleanup = () => {
      if (stall !== undefined) clearTimeout(stall);
      stall = undefined;
      for (const [type, fn] of events) element.removeEventListener(type, fn);
      held?.release();
      held = undefined;
    };
    stopAction = () => {
      if (started && !settled) countPlay();
      settled = true;
      cleanup();
      try {
        element.pause();
        element.currentTime = 0;
      } catch {
        // the element never loaded; nothing to rewind
      }
    };
    armStall();
    deps.resolveUrl(audio).then(
      (playable) => {
        if (!current()) {
          playable.release();
          return;
        }
        held = playable;
        for (const [type, fn] of events) element.addEventListener(type, fn);
        element.preload = "auto";
        element.volume = Math.min(1, Math.max(0, request.volume));
        element.src = playable.url;
        let result: Promise<void> | void;
        try {
          result = element.play();
        } catch {
          fail();
          return;
        }
        Promise.resolve(result).then(
          () => {
            if (current()) markStarted();
          },
          fail,
        );
      },
      () => settle(false),
    );
  };

  return {
    view: () => view,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    play,
    stop,
    clearFailure() {
      if (view.failedId !== undefined) update({ failedId: undefined });
    },
    dispose() {
      stop();
      listeners.clear();
    },
  };
}
