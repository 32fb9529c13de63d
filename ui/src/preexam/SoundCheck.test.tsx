// The sound check's time line: no length is shown before the clip tells its
// own, whichever way the audio element reports it.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { soundCheckTime } from "./preExamModel";
import { SoundCheck } from "./SoundCheck";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** An audio element that reports what the test tells it to. */
class FakeAudio extends EventTarget {
  static made: FakeAudio[] = [];
  duration = Number.NaN;
  currentTime = 0;
  volume = 1;
  preload = "";
  src = "";
  constructor() {
    super();
    FakeAudio.made.push(this);
  }
  play() {
    return Promise.resolve();
  }
  pause() {}
  removeAttribute() {}
  report(duration: number, event: string) {
    this.duration = duration;
    this.dispatchEvent(new Event(event));
  }
}

let root: Root;
let host: HTMLDivElement;
beforeEach(() => {
  FakeAudio.made = [];
  vi.stubGlobal("Audio", FakeAudio);
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.unstubAllGlobals();
});

const time = () => document.querySelector('[data-testid="sound-time"]')!.textContent;

async function open(): Promise<void> {
  await act(async () => {
    root.render(
      <SoundCheck testName="T" candidateName="C" initialVolume={0.8} breadcrumb={null} onLogo={() => undefined} onExit={() => undefined} onBack={() => undefined} onVolume={() => undefined} onNext={() => undefined} />,
    );
    await Promise.resolve();
  });
}

describe("sound check time", () => {
  it.each([
    [0, undefined, "00:00 / --:--"],
    [2.7, 6.04, "00:02 / 00:06"],
    [61, 75, "01:01 / 01:15"],
  ])("position %s of length %s reads %s", (position, duration, want) => {
    expect(soundCheckTime(position, duration)).toBe(want);
  });

  it("shows no length until the clip tells it, then the clip's own", async () => {
    await open();
    expect(time()).toBe("00:00 / --:--");
    const probe = FakeAudio.made[0]!;
    // A length the decoder cannot tell yet is no length.
    act(() => probe.report(Number.POSITIVE_INFINITY, "loadedmetadata"));
    expect(time()).toBe("00:00 / --:--");
    act(() => probe.report(6.04, "durationchange"));
    expect(time()).toBe("00:00 / 00:06");
  });

  it("takes the length from the playing clip when the probe says nothing", async () => {
    await open();
    await act(async () => {
      document.querySelector<HTMLButtonElement>('[data-testid="sound-play"]')!.click();
      await Promise.resolve();
    });
    const playing = FakeAudio.made.at(-1)!;
    expect(playing).not.toBe(FakeAudio.made[0]);
    expect(time()).toBe("00:00 / --:--");
    act(() => playing.report(6.04, "loadedmetadata"));
    expect(time()).toBe("00:00 / 00:06");
  });
});
