import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Question } from "../bank/types";
import { uiText } from "../locale/uiText";
import {
  formatAudioDuration,
  formatAudioTime,
  isPlayableAudio,
  isAudioExhausted,
  playButtonLabel,
  playButtonState,
  playLimit,
  playProgress,
  questionTranscript,
  withCountedPlay,
} from "./audioRules";
import { CLIP_STALL_MS, createPlaybackController, type AudioLike, type PlaybackController, type PlaybackDeps } from "./playbackController";
import { speakJapanese, type SpeechDeps } from "./speakJapanese";

describe("audio rules", () => {
  it.each([
    ["/zv-banks/jft/media/a.wav", true],
    ["HTTPS://cdn/x", true],
    ["data:audio/wav;base64,AAA", true],
    ["blob:abc", true],
    ["media/a.MP3", true],
    ["a.m4a?v=2", true],
    ["a.aac#t=3", true],
    ["駅のアナウンスです。", false],
    ["notes.mp3.txt", false],
  ])("%s playable: %s", (audio, want) => expect(isPlayableAudio(audio)).toBe(want));

  const q = (over: Partial<Question>) => over as Pick<Question, "transcript" | "audio">;
  it.each([
    ["own transcript wins", q({ transcript: "  A  ", audio: "テキスト" }), "A"],
    ["spoken audio is its own transcript", q({ audio: " 駅です。 " }), "駅です。"],
    ["a clip without transcript has none", q({ audio: "/a.wav" }), undefined],
    ["blank transcript falls through", q({ transcript: " ", audio: "/a.wav" }), undefined],
  ])("%s", (_n, question, want) => expect(questionTranscript(question)).toBe(want));

  it("counts plays up to the limit only, and exhausts only the live exam", () => {
    expect(playLimit(undefined)).toBe(1);
    expect(playLimit({ maxAudioPlays: 2 })).toBe(2);
    let played: string[] = [];
    played = withCountedPlay(played, "q1", 2);
    played = withCountedPlay(played, "q1", 2);
    played = withCountedPlay(played, "q1", 2);
    expect(played).toEqual(["q1", "q1"]);
    expect(isAudioExhausted(true, played, "q1", 2)).toBe(true);
    expect(isAudioExhausted(false, played, "q1", 2)).toBe(false);
  });

  const en = uiText("en");
  const zh = uiText("zh");
  it.each([
    ["limit 2 before any play", en, "ready", true, true, 0, 2, "Play (2/2 left)"],
    ["limit 2 after one play", en, "ready", true, true, 1, 2, "Play (1/2 left)"],
    ["live exam with one play", en, "ready", true, false, 0, 1, "Play once"],
    ["practice replays", zh, "ready", false, true, 3, 1, "重播"],
    ["playing", en, "playing", true, false, 0, 1, "Playing…"],
    ["done", en, "done", true, false, 1, 1, "Played"],
  ] as const)("label: %s", (_n, texts, state, live, replayable, used, limit, want) => {
    expect(playButtonLabel(texts, state, live, replayable, used, limit)).toBe(want);
  });

  it.each([
    [undefined, "0:00", "--:--"],
    [-3, "0:00", "--:--"],
    [65.9, "1:05", "1:05"],
  ])("time %s → %s and %s", (s, time, duration) => {
    expect(formatAudioTime(s)).toBe(time);
    expect(formatAudioDuration(s)).toBe(duration);
  });

  it("fills the bar from position and duration, full when done", () => {
    expect(playButtonState(false, true)).toBe("done");
    expect(playProgress("done", 0, undefined)).toBe(1);
    expect(playProgress("ready", 5, undefined)).toBe(0);
    expect(playProgress("playing", 5, 20)).toBe(0.25);
  });
});

/** An audio element that plays only when the test says so. */
class FakeAudio extends EventTarget implements AudioLike {
  src = "";
  volume = 1;
  currentTime = 0;
  duration = Number.NaN;
  preload = "";
  paused = true;
  playResult: Promise<void> = Promise.resolve();
  play() {
    this.paused = false;
    return this.playResult;
  }
  pause() {
    this.paused = true;
  }
  override addEventListener(type: string, listener: () => void) {
    super.addEventListener(type, listener);
  }
  override removeEventListener(type: string, listener: () => void) {
    super.removeEventListener(type, listener);
  }
  advance(to: number) {
    this.currentTime = to;
    this.dispatchEvent(new Event("timeupdate"));
  }
  fire(type: string) {
    this.dispatchEvent(new Event(type));
  }
}

describe("playback controller", () => {
  let audios: FakeAudio[];
  let released: string[];
  let speech: { text: string; end: () => void; error: () => void; cancelled: boolean }[];
  let deps: PlaybackDeps;
  let counts: string[];
  const flush = () => vi.advanceTimersByTimeAsync(0);

  beforeEach(() => {
    vi.useFakeTimers();
    audios = [];
    released = [];
    speech = [];
    counts = [];
    deps = {
      createAudio: () => {
        const a = new FakeAudio();
        audios.push(a);
        return a;
      },
      resolveUrl: async (path) => ({ url: `blob:${path}`, release: () => released.push(path) }),
      speak: (text, _volume, end, error) => {
        const entry = { text, end, error, cancelled: false };
        speech.push(entry);
        return () => {
          entry.cancelled = true;
        };
      },
    };
  });
  afterEach(() => vi.useRealTimers());

  const request = (questionId: string, audio = "/clip.wav") => ({ questionId, audio, volume: 0.8, onCount: (id: string) => counts.push(id) });

  it("counts a clip played to its end once and plays from the bridge's address", async () => {
    const c = createPlaybackController(deps);
    c.play(request("q1"));
    expect(c.view().playingId).toBe("q1");
    await flush();
    const a = audios[0]!;
    expect(a.src).toBe("blob:/clip.wav");
    expect(a.volume).toBe(0.8);
    a.duration = 20;
    a.fire("loadedmetadata");
    a.advance(5);
    expect(c.view()).toMatchObject({ position: 5, duration: 20 });
    a.fire("ended");
    a.fire("ended");
    expect(counts).toEqual(["q1"]);
    expect(c.view().playingId).toBeUndefined();
    expect(released).toEqual(["/clip.wav"]);
  });

  it("counts a clip stopped half-way, but not one stopped before it produced sound", async () => {
    const c = createPlaybackController(deps);
    c.play(request("q1"));
    await flush();
    audios[0]!.advance(3);
    c.stop();
    expect(counts).toEqual(["q1"]);
    expect(audios[0]!.paused).toBe(true);
    expect(audios[0]!.currentTime).toBe(0);

    let accept: () => void = () => {};
    deps.createAudio = () => {
      const a = new FakeAudio();
      a.playResult = new Promise<void>((resolve) => (accept = resolve));
      audios.push(a);
      return a;
    };
    c.play(request("q2"));
    await flush();
    c.stop();
    accept();
    await flush();
    expect(counts).toEqual(["q1"]);
    // a late end of the stopped playback changes nothing
    audios[1]!.fire("ended");
    expect(counts).toEqual(["q1"]);
  });

  it("fails a clip that stalls for 15 seconds, without a play, and lets it be played again", async () => {
    const c = createPlaybackController(deps);
    c.play(request("q1"));
    await flush();
    audios[0]!.advance(2);
    await vi.advanceTimersByTimeAsync(CLIP_STALL_MS - 1);
    expect(c.view().playingId).toBe("q1");
    audios[0]!.advance(2); // same position: no progress
    await vi.advanceTimersByTimeAsync(1);
    expect(c.view()).toMatchObject({ playingId: undefined, failedId: "q1" });
    expect(counts).toEqual([]);
    c.play(request("q1"));
    expect(c.view()).toMatchObject({ playingId: "q1", failedId: undefined });
  });

  it.each([
    ["an element error", false, (a: FakeAudio) => a.fire("error")],
    ["a refused play", true, () => undefined],
  ])("fails on %s", async (_name, refuse, act) => {
    deps.createAudio = () => {
      const a = new FakeAudio();
      if (refuse) a.playResult = Promise.reject(new Error("NotAllowedError"));
      audios.push(a);
      return a;
    };
    const c = createPlaybackController(deps);
    c.play(request("q1"));
    await flush();
    act(audios[0]!);
    await flush();
    expect(c.view().failedId).toBe("q1");
    expect(counts).toEqual([]);
  });

  it("fails when the clip's address cannot be had", async () => {
    deps.resolveUrl = async () => {
      throw "Audio request failed (HTTP 404)";
    };
    const c = createPlaybackController(deps);
    c.play(request("q1"));
    await flush();
    expect(c.view()).toMatchObject({ playingId: undefined, failedId: "q1" });
  });

  it("speaks text: its end counts, a stop counts, an error fails", () => {
    const c = createPlaybackController(deps);
    c.play(request("q1", "駅のアナウンスです。"));
    expect(audios).toHaveLength(0);
    speech[0]!.end();
    c.play(request("q2", "二つ目"));
    c.stop();
    expect(speech[1]!.cancelled).toBe(true);
    c.play(request("q3", "三つ目"));
    speech[2]!.error();
    expect(counts).toEqual(["q1", "q2"]);
    expect(c.view().failedId).toBe("q3");
  });

  describe("counting at the start (the live exam)", () => {
    const early = (questionId: string, audio = "/clip.wav") => ({
      ...request(questionId, audio),
      countOnStart: true,
      onUncount: (id: string) => counts.push(`-${id}`),
    });

    it.each([
      ["ends", (_c: PlaybackController, a: FakeAudio) => a.fire("ended"), ["q1"]],
      ["is stopped", (c: PlaybackController) => c.stop(), ["q1"]],
      ["is cut off by a reload (nothing more happens)", () => undefined, ["q1"]],
      ["stalls after it started", async () => vi.advanceTimersByTimeAsync(CLIP_STALL_MS), ["q1", "-q1"]],
    ] as const)("counts a clip once its sound begins; then it %s", async (_name, then, want) => {
      const c = createPlaybackController(deps);
      c.play(early("q1"));
      await flush();
      expect(counts).toEqual(["q1"]);
      audios[0]!.advance(2);
      expect(counts).toEqual(["q1"]);
      await then(c, audios[0]!);
      expect(counts).toEqual(want);
    });

    it("costs nothing for a clip that never starts, and counts speech when it is asked for", async () => {
      deps.createAudio = () => {
        const a = new FakeAudio();
        a.playResult = Promise.reject(new Error("NotAllowedError"));
        audios.push(a);
        return a;
      };
      const c = createPlaybackController(deps);
      c.play(early("q1"));
      await flush();
      expect(counts).toEqual([]);
      c.play(early("q2", "駅です"));
      expect(counts).toEqual(["q2"]);
      speech[0]!.error();
      expect(counts).toEqual(["q2", "-q2"]);
    });
  });

  it("ignores a play while another plays", () => {
    const c = createPlaybackController(deps);
    c.play(request("q1", "一"));
    c.play(request("q2", "二"));
    expect(c.view().playingId).toBe("q1");
    expect(speech).toHaveLength(1);
  });
});

describe("speakJapanese", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function fakeSynth() {
    const spoken: SpeechSynthesisUtterance[] = [];
    let cancels = 0;
    const deps: SpeechDeps = {
      synth: {
        speak: (u) => spoken.push(u),
        cancel: () => {
          cancels += 1;
        },
        getVoices: () => [{ lang: "en-US", name: "E" } as SpeechSynthesisVoice, { lang: "ja-JP", name: "J" } as SpeechSynthesisVoice],
      },
      createUtterance: (text) => ({ text }) as SpeechSynthesisUtterance,
    };
    return { deps, spoken, cancels: () => cancels };
  }

  it("fails on the next turn when the web view has no speech synthesis", () => {
    const errors: string[] = [];
    speakJapanese("テスト", 1, () => errors.push("end"), () => errors.push("error"), { synth: undefined, createUtterance: () => ({}) as SpeechSynthesisUtterance });
    expect(errors).toEqual([]);
    vi.advanceTimersByTime(0);
    expect(errors).toEqual(["error"]);
  });

  it("speaks in Japanese with a Japanese voice and settles once", () => {
    const f = fakeSynth();
    const events: string[] = [];
    speakJapanese("こんにちは", 0.85, () => events.push("end"), () => events.push("error"), f.deps);
    const u = f.spoken[0]!;
    expect([u.lang, u.rate, u.volume, u.voice?.name]).toEqual(["ja-JP", 0.95, 0.85, "J"]);
    u.onend?.({} as SpeechSynthesisEvent);
    u.onerror?.({} as SpeechSynthesisErrorEvent);
    expect(events).toEqual(["end"]);
  });

  it("fails after the guard time and cancels the synthesiser", () => {
    const f = fakeSynth();
    const events: string[] = [];
    speakJapanese("あ", 1, () => events.push("end"), () => events.push("error"), f.deps);
    vi.advanceTimersByTime(7499);
    expect(events).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(events).toEqual(["error"]);
    expect(f.cancels()).toBe(2);
  });

  it("calls nothing back after its stop action", () => {
    const f = fakeSynth();
    const events: string[] = [];
    const stop = speakJapanese("あ", 1, () => events.push("end"), undefined, f.deps);
    stop();
    f.spoken[0]!.onend?.({} as SpeechSynthesisEvent);
    vi.advanceTimersByTime(10_000);
    expect(events).toEqual([]);
  });
});
