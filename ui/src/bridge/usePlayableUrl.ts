// React side of playableUrl: the playable address of a path while the
// component shows it; released when the path changes or the component goes.
import { useEffect, useState } from "react";
import { failureText } from "./backendBridge";
import { acquirePlayableUrl } from "./playableUrl";

export interface PlayableState {
  url: string | undefined;
  error: string | undefined;
}

export function usePlayableUrl(path: string | undefined): PlayableState {
  const [state, setState] = useState<PlayableState & { path?: string }>({ url: undefined, error: undefined });
  useEffect(() => {
    if (!path) {
      setState({ url: undefined, error: undefined });
      return;
    }
    let live = true;
    let release: (() => void) | undefined;
    setState({ url: undefined, error: undefined });
    acquirePlayableUrl(path).then(
      (playable) => {
        if (!live) return playable.release();
        release = playable.release;
        setState({ path, url: playable.url, error: undefined });
      },
      (err: unknown) => {
        if (live) setState({ path, url: undefined, error: failureText(err) });
      },
    );
    return () => {
      live = false;
      release?.();
    };
  }, [path]);
  // Until the new path's address is there, the old one (already released)
  // is not handed out, so a player never starts the previous file.
  return state.path === path ? { url: state.url, error: state.error } : { url: undefined, error: undefined };
}
