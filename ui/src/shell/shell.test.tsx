import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { LOCALE_LIST_HEIGHT, placeLocaleList, placeOptionList } from "./floatingList";
import { toggleFullscreen } from "./FullscreenToggle";
import { ModalDialog } from "./ModalDialog";
import { filterOptions } from "./OptionSelect";
import { isReloadKey } from "./reloadGuard";
import { StatusToast, TOAST_MS, clearToast, currentToast, showToast } from "./statusToast";
import { appText, formatText, uiText } from "../locale/uiText";
import { UI_LANGUAGES } from "../locale/uiLanguages";
import { setAppLocale } from "../prefs/prefsStore";
import { stageScale } from "./theme";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("stage scale", () => {
  it.each([
    [1280, 800, 1],
    [1920, 1080, 1.35],
    [1024, 768, 0.8],
    [3840, 800, 1],
    [320, 200, 0.25],
  ])("%dx%d gives %d", (w, h, want) => {
    expect(stageScale(w, h)).toBeCloseTo(want, 6);
  });
});

describe("option list placement", () => {
  const viewport = { width: 1280, height: 800 };
  const opts = { maxListHeight: 208, compact: false };

  it("opens below at scale 1 with the default height", () => {
    const p = placeOptionList({ left: 100, top: 100, bottom: 136, width: 200 }, 200, viewport, opts);
    expect(p).toEqual({ factor: 1, upward: false, left: 100, anchorY: 140, maxHeight: 208, layoutWidth: 200 });
  });

  it("opens upward near the bottom when there is more room above", () => {
    const p = placeOptionList({ left: 100, top: 700, bottom: 736, width: 100 }, 200, viewport, opts);
    expect(p.factor).toBe(0.5);
    expect(p.upward).toBe(true);
    expect(p.anchorY).toBe(698);
    expect(p.maxHeight).toBe(208);
    expect(p.layoutWidth).toBe(200);
  });

  it.each([
    [0, 1],
    [10, 0.35],
    [1000, 2],
  ])("limits a measured width of %d to the factor %d", (width, factor) => {
    expect(placeOptionList({ left: 0, top: 0, bottom: 30, width }, width === 0 ? 0 : 100, viewport, opts).factor).toBe(factor);
  });

  it("keeps the list inside the window and at least 100 high", () => {
    const p = placeOptionList({ left: 1250, top: 760, bottom: 790, width: 60 }, 60, { width: 1280, height: 800 }, { maxListHeight: 208, compact: true });
    expect(p.layoutWidth).toBe(72);
    expect(p.left).toBe(1280 - 72 - 8);
    const tight = placeOptionList({ left: 10, top: 20, bottom: 50, width: 100 }, 100, { width: 400, height: 90 }, opts);
    expect(tight.maxHeight).toBe(100);
  });

  it("places the language list under its button, right-aligned", () => {
    const p = placeLocaleList({ left: 1000, top: 10, bottom: 40, width: 120 }, viewport);
    expect(p).toEqual({ upward: false, right: 160, anchorY: 44, maxHeight: LOCALE_LIST_HEIGHT, minWidth: 152 });
    expect(placeLocaleList({ left: 1000, top: 700, bottom: 730, width: 200 }, viewport).upward).toBe(true);
  });

  it("filters options on label, meta and keywords", () => {
    const options = [
      { value: "a", label: "Tokyo", meta: "JPM1", keywords: ["東京"] },
      { value: "b", label: "Osaka", meta: "JPM2" },
    ];
    expect(filterOptions(options, " jpm2 ").map((o) => o.value)).toEqual(["b"]);
    expect(filterOptions(options, "東京").map((o) => o.value)).toEqual(["a"]);
    expect(filterOptions(options, "")).toHaveLength(2);
  });
});

describe("fullscreen toggle", () => {
  afterEach(() => removeFakeShell());

  it("shows the toggled state when the shell answers nothing", async () => {
    installFakeShell({ get_window_fullscreen: () => true, set_window_fullscreen: () => null });
    expect(await toggleFullscreen()).toBe(false);
  });

  it("shows the shell's answer", async () => {
    const shell = installFakeShell({ get_window_fullscreen: () => false, set_window_fullscreen: () => false });
    expect(await toggleFullscreen()).toBe(false);
    expect(shell.calls.map((c) => c.name)).toEqual(["get_window_fullscreen", "set_window_fullscreen"]);
  });
});

describe("reload keys", () => {
  it.each([
    [{ key: "F5", ctrlKey: false, metaKey: false }, true],
    [{ key: "r", ctrlKey: true, metaKey: false }, true],
    [{ key: "R", ctrlKey: false, metaKey: true }, true],
    [{ key: "r", ctrlKey: false, metaKey: false }, false],
    [{ key: "F11", ctrlKey: false, metaKey: false }, false],
  ])("%j is a reload key: %s", (event, want) => {
    expect(isReloadKey(event)).toBe(want);
  });
});

describe("status toast", () => {
  const HOUR = 3_600_000;

  function mounted(body: () => void, tree = <StatusToast />) {
    const host = document.createElement("div");
    document.body.appendChild(host);
    const root = createRoot(host);
    try {
      act(() => root.render(tree));
      body();
    } finally {
      act(() => root.unmount());
      host.remove();
      clearToast();
      vi.useRealTimers();
    }
  }

  // The warnings and refusals the app sends as they are sent: none of them goes by itself.
  it.each([
    ["a finished exam's result not saved", appText("en").examResultNotSavedToast],
    ["the storage nearly full", formatText(appText("en").storageNearlyFullToast, { percent: 80 })],
    ["a refused restore", appText("en").backupTooLargeForStore],
    ["a paused mock not resumed", formatText(appText("en").pausedMockNotResumedToast, { reason: "HTTP 500" })],
    ["an untimed paper refused", formatText(appText("en").untimedPaperRefused, { title: "Mock 1" })],
  ])("keeps %s until the learner closes it", (_name, text) => {
    vi.useFakeTimers();
    mounted(() => {
      act(() => showToast(text));
      act(() => vi.advanceTimersByTime(HOUR));
      expect(currentToast()).toBe(text);
      act(() => document.querySelector<HTMLButtonElement>(".zv-toast button")!.click());
      expect(currentToast()).toBeNull();
    });
  });

  it("lets a confirmation go by itself, and a warning that replaces it stays", () => {
    vi.useFakeTimers();
    mounted(() => {
      act(() => showToast("Backup saved", { passing: true }));
      act(() => vi.advanceTimersByTime(TOAST_MS - 1));
      expect(currentToast()).toBe("Backup saved");
      act(() => vi.advanceTimersByTime(1));
      expect(currentToast()).toBeNull();
      act(() => showToast("Cleared", { passing: true }));
      act(() => vi.advanceTimersByTime(TOAST_MS - 1));
      act(() => showToast("Backup could not be saved"));
      act(() => vi.advanceTimersByTime(HOUR));
      expect(currentToast()).toBe("Backup could not be saved");
    });
  });

  it.each(UI_LANGUAGES.map((l) => l.code))("offers a close button named in %s that the keyboard reaches", (code) => {
    mounted(() => {
      act(() => setAppLocale(code));
      act(() => showToast((lang) => appText(lang).examResultNotSavedToast));
      const close = document.querySelector<HTMLButtonElement>(".zv-toast button")!;
      expect(close.getAttribute("aria-label")).toBe(uiText(code).close);
      expect(close.getAttribute("aria-label")).not.toBe("");
      expect(close.tabIndex).toBe(0);
      close.focus();
      expect(document.activeElement).toBe(close);
      act(() => close.click());
      expect(document.querySelector(".zv-toast")).toBeNull();
    });
    act(() => setAppLocale("zh"));
  });

  it("shows a message inside an open dialog, where Tab reaches its close button, and back on the stage after", () => {
    function WithDialog() {
      const [open, setOpen] = useState(true);
      return (
        <>
          <StatusToast />
          {open && (
            <ModalDialog title="Backup" onBackdrop={() => setOpen(false)}>
              <button type="button" id="restore">
                restore
              </button>
            </ModalDialog>
          )}
        </>
      );
    }
    mounted(() => {
      act(() => showToast("The backup is too large to restore."));
      const panel = document.querySelector<HTMLElement>(".zv-modal-panel")!;
      const close = () => document.querySelector<HTMLButtonElement>(".zv-toast button")!;
      expect(panel.contains(close())).toBe(true);
      document.getElementById("restore")!.focus();
      act(() => {
        document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab", bubbles: true }));
      });
      expect(document.activeElement).toBe(close());
      act(() => document.querySelector<HTMLButtonElement>(".zv-dialog-close")!.click());
      expect(document.querySelector(".zv-modal-panel")).toBeNull();
      expect(close().closest(".zv-toast-dock")).toBeNull();
      expect(currentToast()).toBe("The backup is too large to restore.");
    }, <WithDialog />);
  });

  it("reads in the interface language of the moment and drops a fixed text when it changes", () => {
    const host = document.createElement("div");
    document.body.appendChild(host);
    const root = createRoot(host);
    const shown = () => host.ownerDocument.querySelector(".zv-toast span")?.textContent ?? null;
    try {
      act(() => setAppLocale("zh"));
      act(() => root.render(<StatusToast />));
      act(() => showToast((lang) => appText(lang).backupRestoredToast));
      expect(shown()).toBe("已从备份文件完整恢复学习记录。");
      act(() => setAppLocale("en"));
      expect(shown()).toBe("Study progress restored from backup.");
      expect(currentToast()).toBe("Study progress restored from backup.");
      act(() => showToast("Saved to x.json"));
      act(() => setAppLocale("zh"));
      expect(shown()).toBeNull();
      expect(currentToast()).toBeNull();
    } finally {
      act(() => root.unmount());
      host.remove();
      clearToast();
    }
  });

  it("replaces the shown message and clears", () => {
    showToast("one");
    showToast("two");
    expect(currentToast()).toBe("two");
    clearToast();
    expect(currentToast()).toBeNull();
  });
});

describe("ModalDialog focus", () => {
  let host: HTMLDivElement;
  let root: Root;
  beforeEach(() => {
    host = document.createElement("div");
    document.body.appendChild(host);
    root = createRoot(host);
  });
  afterEach(() => {
    act(() => root.unmount());
    host.remove();
  });

  function Harness() {
    const [open, setOpen] = useState(false);
    return (
      <>
        <button type="button" id="opener" onClick={() => setOpen(true)}>
          open
        </button>
        {open && (
          <ModalDialog title="Dialog" onBackdrop={() => setOpen(false)}>
            <input id="first" />
            <button type="button" id="last" onClick={() => setOpen(false)}>
              ok
            </button>
          </ModalDialog>
        )}
      </>
    );
  }

  const tab = (shiftKey = false) =>
    act(() => {
      document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab", shiftKey, bubbles: true }));
    });

  it("moves focus in, wraps Tab and returns focus to the opener", () => {
    act(() => root.render(<Harness />));
    const opener = document.getElementById("opener")!;
    opener.focus();
    act(() => opener.click());
    expect(document.activeElement?.id).toBe("first");
    tab();
    expect(document.activeElement?.id).toBe("last");
    tab();
    expect(document.activeElement?.className).toContain("zv-dialog-close");
    tab();
    expect(document.activeElement?.id).toBe("first");
    tab(true);
    expect(document.activeElement?.className).toContain("zv-dialog-close");
    act(() => (document.getElementById("last") as HTMLButtonElement).click());
    expect(document.getElementById("first")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("closes on Escape like a press on the backdrop", () => {
    act(() => root.render(<Harness />));
    act(() => document.getElementById("opener")!.click());
    expect(document.getElementById("first")).not.toBeNull();
    act(() => {
      document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    });
    expect(document.getElementById("first")).toBeNull();
  });

  it("runs the backdrop action for a press on the backdrop only", () => {
    act(() => root.render(<Harness />));
    act(() => document.getElementById("opener")!.click());
    act(() => {
      document.querySelector(".zv-modal-panel")!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    });
    expect(document.querySelector(".zv-modal-panel")).not.toBeNull();
    act(() => {
      document.querySelector(".zv-modal-backdrop")!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    });
    expect(document.querySelector(".zv-modal-panel")).toBeNull();
  });
});
