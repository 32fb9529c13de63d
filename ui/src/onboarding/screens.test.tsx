import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { industryRows, supportedExamCount } from "../home/homeModel";
import { formatText, homeText } from "../locale/uiText";
import { defaultCountdown } from "../prefs/userPrefs";
import { CandidateInfoDialog } from "./CandidateInfoDialog";
import { OnboardingWizard } from "./OnboardingWizard";
import { TermsModal } from "./TermsModal";
import { TERMS_VERSION } from "./consentKeys";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
});

function byText(text: string): HTMLElement {
  const found = Array.from(document.querySelectorAll<HTMLElement>("button, p, span")).find((el) => el.textContent === text);
  if (!found) throw new Error(`no element with text ${text}`);
  return found;
}

function type(input: HTMLInputElement, value: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  setter.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

describe("candidate dialog", () => {
  it("keeps the placeholder name when it was the name, and normalises the id", () => {
    const onSave = vi.fn();
    act(() => root.render(<CandidateInfoDialog candidateName="PROMETRIC Taro" candidateId="JPN2025-0412-7781" uiLang="en" willReconfirm={false} onSave={onSave} onClose={() => undefined} />));
    const id = document.querySelector<HTMLInputElement>('[data-testid="candidate-id"]')!;
    act(() => type(id, " jp7654321 "));
    act(() => byText("Save").click());
    expect(onSave).toHaveBeenCalledWith({ candidateName: "PROMETRIC Taro", candidateId: "JP7654321" });
  });

  it("refuses an emptied name and a malformed id, showing both errors", () => {
    const onSave = vi.fn();
    act(() => root.render(<CandidateInfoDialog candidateName="LI Lei" candidateId="JP1234567" uiLang="en" willReconfirm onSave={onSave} onClose={() => undefined} />));
    act(() => type(document.querySelector<HTMLInputElement>('[data-testid="candidate-name"]')!, "  "));
    act(() => type(document.querySelector<HTMLInputElement>('[data-testid="candidate-id"]')!, "JP12"));
    act(() => byText("Save").click());
    expect(onSave).not.toHaveBeenCalled();
    expect(byText("Please enter the candidate name.")).toBeTruthy();
    expect(document.querySelector('[data-testid="candidate-id"]')!.getAttribute("aria-invalid")).toBe("true");
    expect(byText("After saving, you will review your updated ID and name on the confirmation screen.")).toBeTruthy();
  });
});

describe("terms screen", () => {
  it("allows the tick only when the three seconds are over, and stores the consent time", () => {
    vi.useFakeTimers();
    const onComplete = vi.fn();
    act(() => root.render(<TermsModal uiLang="en" onLangChange={() => undefined} onComplete={onComplete} now={() => 1234} />));
    const box = document.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
    // jsdom lays nothing out, so the text fits its view and counts as read at once.
    expect(byText("Finished reading")).toBeTruthy();
    act(() => vi.advanceTimersByTime(2000));
    expect(box.disabled).toBe(true);
    act(() => vi.advanceTimersByTime(1000));
    expect(box.disabled).toBe(false);
    act(() => box.click());
    act(() => byText("Agree & Continue").click());
    expect(onComplete).toHaveBeenCalledWith({ termsVersion: TERMS_VERSION, agreedTerms: true, agreedAt: 1234, uiLang: "en" });
  });

  it("says the reading time is over, not that everything is done, while the text is still unread", () => {
    vi.useFakeTimers();
    // A text longer than its view, scrolled to the top: not read yet.
    const tall = vi.spyOn(HTMLElement.prototype, "scrollHeight", "get").mockReturnValue(2000);
    const view = vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(300);
    act(() => root.render(<TermsModal uiLang="en" onLangChange={() => undefined} onComplete={() => undefined} />));
    tall.mockRestore();
    view.mockRestore();
    expect(byText("Please read to the end")).toBeTruthy();
    act(() => vi.advanceTimersByTime(3000));
    expect(document.querySelector('[data-testid="terms-wait"]')!.textContent).toBe("Reading time complete");
    expect(document.querySelector('[data-testid="terms-read"]')!.textContent).toBe("Please read to the end");
    expect(document.querySelector<HTMLInputElement>('input[type="checkbox"]')!.disabled).toBe(true);
  });
});

// The wizard at one step, every callback a no-op unless given.
function renderWizard(
  initialStep: "exam" | "profile",
  uiLang: "en" | "zh",
  on: Partial<Pick<Parameters<typeof OnboardingWizard>[0], "onSaveCountdown" | "onSaveCandidate" | "onComplete">> = {},
) {
  act(() =>
    root.render(
      <OnboardingWizard
        initialStep={initialStep}
        uiLang={uiLang}
        countdown={defaultCountdown()}
        candidateName=""
        candidateId=""
        onLangChange={() => undefined}
        onConsentComplete={() => undefined}
        onOpenCountdownModal={() => undefined}
        onSaveCountdown={on.onSaveCountdown ?? (() => undefined)}
        onSaveCandidate={on.onSaveCandidate ?? (() => undefined)}
        onClearCountdown={() => undefined}
        onComplete={on.onComplete ?? (() => undefined)}
      />,
    ),
  );
}

describe("wizard exam step", () => {
  it.each(["en", "zh"] as const)("%s: counts sectors and exams as the practice and mock lists do", (uiLang) => {
    renderWizard("exam", uiLang);
    const { lead, rows } = industryRows(uiLang);
    const home = formatText(homeText(uiLang).supportedIndustries, { a: lead.length + rows.flat().length, b: supportedExamCount() });
    expect(document.querySelector('[data-testid="wizard-industry-count"]')!.textContent).toBe(home);
    expect(home).toContain("13");
    expect(home).toContain("23");
  });
});

describe("wizard's last step", () => {
  it("saves only the name typed there, and no exam date or centre the learner never chose", () => {
    const saved = { countdown: vi.fn(), candidate: vi.fn(), complete: vi.fn() };
    renderWizard("profile", "zh", { onSaveCountdown: saved.countdown, onSaveCandidate: saved.candidate, onComplete: saved.complete });
    act(() => type(document.querySelector<HTMLInputElement>('[data-testid="countdown-name"]')!, "YAMADA Hanako"));
    act(() => document.querySelector<HTMLButtonElement>('[data-testid="wizard-save"]')!.click());
    expect(saved.candidate).toHaveBeenCalledWith({ candidateName: "YAMADA Hanako", candidateId: "JPN2025-0412-7781" });
    expect(saved.countdown).not.toHaveBeenCalled();
    expect(saved.complete).toHaveBeenCalledWith({ examId: "", destination: "home" });
  });
});
