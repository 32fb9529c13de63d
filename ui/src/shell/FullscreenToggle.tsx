// Shows and toggles fullscreen of the window (or the document outside the
// shell). F11 anywhere toggles too; its default action is cancelled. The label
// names the key in the interface language.
import { useCallback, useEffect, useState } from "react";
import { getWindowFullscreen, setWindowFullscreen } from "../bridge/backendBridge";
import { appText } from "../locale/uiText";
import { useAppLocale } from "../prefs/prefsStore";

/** Toggles fullscreen; gives the state to show. */
export async function toggleFullscreen(): Promise<boolean> {
  const current = await getWindowFullscreen();
  const answer = await setWindowFullscreen(!current);
  return answer ?? !current;
}

export function FullscreenToggle({ className = "" }: { className?: string }) {
  const [on, setOn] = useState(false);
  const texts = appText(useAppLocale());
  const refresh = useCallback(() => {
    void getWindowFullscreen().then(setOn);
  }, []);
  const toggle = useCallback(() => {
    void toggleFullscreen().then(setOn);
  }, []);
  useEffect(() => {
    refresh();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "F11") return;
      event.preventDefault();
      toggle();
    };
    window.addEventListener("resize", refresh);
    document.addEventListener("fullscreenchange", refresh);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("resize", refresh);
      document.removeEventListener("fullscreenchange", refresh);
      window.removeEventListener("keydown", onKey);
    };
  }, [refresh, toggle]);
  const label = on ? texts.fullscreenToggleOn : texts.fullscreenToggleOff;
  return (
    <button type="button" className={`zv-fullscreen ${className}`} onClick={toggle} title={label} aria-label={label} aria-pressed={on}>
      <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">
        {on ? (
          <path d="M9 4v5H4M15 4v5h5M9 20v-5H4M15 20v-5h5" fill="none" stroke="currentColor" strokeWidth="2" />
        ) : (
          <path d="M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5" fill="none" stroke="currentColor" strokeWidth="2" />
        )}
      </svg>
      <span>{label}</span>
    </button>
  );
}
