import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { defaultCountdown, type CountdownRecord } from "../prefs/userPrefs";
import { CountdownForm } from "./CountdownForm";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// 2026-03-10 14:00 local time.
const NOW = new Date(2026, 2, 10, 14, 0);
const SET: CountdownRecord = {
  isSet: true,
  examDate: "2026-03-20",
  examTime: "14:30",
  region: "overseas",
  jpPref: "东京都",
  jpVenue: "",
  osCountry: "フィリピン",
  osCity: "セブ",
  osSchool: "Philippines Cebu (PHJ03)",
};

/** The wizard's embedding: the form stays on screen, its record comes from the stored settings. */
function Embedded() {
  const [countdown, setCountdown] = useState<CountdownRecord>(SET);
  return (
    <CountdownForm
      embedded
      countdown={countdown}
      uiLang="en"
      candidateName=""
      candidateId=""
      canEditCandidate
      now={() => NOW}
      onSave={setCountdown}
      onSaveCandidate={() => undefined}
      onClear={() => setCountdown(defaultCountdown())}
    />
  );
}

describe("embedded schedule form", () => {
  let host: HTMLElement;
  let root: Root;
  beforeEach(() => {
    host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
  });
  afterEach(() => {
    act(() => root.unmount());
    host.remove();
  });

  it("shows the cleared schedule after clear, keeping the typed name", () => {
    act(() => root.render(<Embedded />));
    const days = () => host.querySelector('[data-testid="countdown-form-days"]')!.textContent;
    const activeSlot = () => host.querySelector(".zv-cd-slot.zv-active")?.textContent;
    const activeRegion = () => host.querySelector(".zv-cd-region.zv-active strong")?.textContent;
    expect(days()).toContain("10");
    expect(activeSlot()).toBe("14:30");
    const overseas = activeRegion();

    const name = host.querySelector<HTMLInputElement>('[data-testid="countdown-name"]')!;
    act(() => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      setValue.call(name, "YAMADA Hanako");
      name.dispatchEvent(new Event("input", { bubbles: true }));
    });
    const clear = [...host.querySelectorAll("button")].find((b) => b.textContent === "Clear schedule")!;
    act(() => clear.click());

    expect(days()).toContain("28");
    expect(activeSlot()).toBe("09:30");
    expect(activeRegion()).not.toBe(overseas);
    expect(host.querySelector('[data-testid="countdown-preview"]')!.textContent).toContain("Tokyo");
    expect(host.querySelector<HTMLInputElement>('[data-testid="countdown-name"]')!.value).toBe("YAMADA Hanako");
  });
});
