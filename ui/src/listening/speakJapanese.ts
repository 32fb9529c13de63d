// Speaks Japanese text with the web view's speech synthesis. The returned
// stop action silences it and guarantees no callback follows; a speech that
// never ends (a synthesiser that hangs) fails after a guard time.
export interface SpeechSynth {
  speak(utterance: SpeechSynthesisUtterance): void;
  cancel(): void;
  getVoices(): SpeechSynthesisVoice[];
}

export interface SpeechDeps {
  synth: SpeechSynth | undefined;
  createUtterance: (text: string) => SpeechSynthesisUtterance;
}

function defaultDeps(): SpeechDeps {
  const synth = typeof window !== "undefined" && "speechSynthesis" in window ? window.speechSynthesis : undefined;
  return {
    synth: synth && typeof SpeechSynthesisUtterance !== "undefined" ? synth : undefined,
    createUtterance: (text) => new SpeechSynthesisUtterance(text),
  };
}

/** Milliseconds after which a speech that has not ended counts as failed. */
export function speechGuardMs(text: string): number {
  return Math.max(3000, 160 * text.length) * 2.5;
}

export function speakJapanese(
  text: string,
  volume: number,
  onEnd: () => void,
  onError: () => void = onEnd,
  deps: SpeechDeps = defaultDeps(),
): () => void {
  const synth = deps.synth;
  if (!synth) {
    const timer = setTimeout(onError, 0);
    return () => clearTimeout(timer);
  }
  let settled = false;
  let guard: ReturnType<typeof setTimeout> | undefined;
  const settle = (ok: boolean) => {
    if (settled) return;
    settled = true;
    if (guard !== undefined) clearTimeout(guard);
    if (ok) onEnd();
    else {
      try {
        synth.cancel();
      } catch {
        // the synthesiser is gone; nothing to cancel
      }
      onError();
    }
  };
  try {
    synth.cancel();
    const utterance = deps.createUtterance(text);
    utterance.lang = "ja-JP";
    utterance.rate = 0.95;
    utterance.volume = Math.min(1, Math.max(0, volume));
    const voice = synth.getVoices().find((v) => v.lang.toLowerCase().startsWith("ja"));
    if (voice) utterance.voice = voice;
    utterance.onend = () => settle(true);
    utterance.onerror = () => settle(false);
    guard = setTimeout(() => settle(false), speechGuardMs(text));
    synth.speak(utterance);
  } catch {
    settle(false);
  }
  return () => {
    settled = true;
    if (guard !== undefined) clearTimeout(guard);
    try {
      synth.cancel();
    } catch {
      // nothing to cancel
    }
  };
}
