// React side of the playback controller: one controller per runner screen,
// stopped when the screen goes; and the duration preview of a clip.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { usePlayableUrl } from "../bridge/usePlayableUrl";
import { isPlayableAudio } from "./audioRules";
import { createPlaybackController, defaultPlaybackDeps, type PlaybackController, type PlaybackDeps, type PlaybackView } from "./playbackController";

export interface ListeningPlayback extends PlaybackView {
  play: PlaybackController["play"];
  stop: PlaybackController["stop"];
  clearFailure: PlaybackController["clearFailure"];
}

export function useListeningPlayback(deps: PlaybackDeps = defaultPlaybackDeps): ListeningPlayback {
  const ref = useRef<PlaybackController | null>(null);
  if (ref.current === null) ref.current = createPlaybackController(deps);
  const controller = ref.current;
  const view = useSyncExternalStore(controller.subscribe, controller.view, controller.view);
  useEffect(() => () => controller.stop(), [controller]);
  return { ...view, play: controller.play, stop: controller.stop, clearFailure: controller.clearFailure };
}

/**
 * The duration in seconds of a clip, learnt from its metadata alone, for the
 * question on screen before its first play; undefined for spoken text, while
 * loading and when the clip cannot be read.
 */
export function useClipDuration(audio: string | undefined, createAudio: () => HTMLAudioElement = () => new Audio()): number | undefined {
  const path = audio && isPlayableAudio(audio.trim()) ? audio.trim() : undefined;
  const { url } = usePlayableUrl(path);
  const [known, setKnown] = useState<{ url: string; seconds: number } | undefined>(undefined);
  useEffect(() => {
    if (!url) return undefined;
    const element = createAudio();
    const read = () => {
      if (Number.isFinite(element.duration) && element.duration > 0) setKnown({ url, seconds: element.duration });
    };
    element.preload = "metadata";
    element.addEventListener("loadedmetadata", read);
    element.src = url;
    return () => {
      element.removeEventListener("loadedmetadata", read);
      element.removeAttribute("src");
    };
    // the loader is made afresh for each address only
  }, [url]);
  return known && known.url === url ? known.seconds : undefined;
}
