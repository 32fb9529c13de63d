import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import { NAV_PITCH, NAV_WINDOW_FROM, QuestionNav, navWindow } from "./QuestionNav";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("navWindow", () => {
  it.each([
    { name: "a short list renders whole", count: NAV_WINDOW_FROM, top: 5000, height: 300, want: { first: 0, end: NAV_WINDOW_FROM } },
    { name: "the top of a long list", count: 3000, top: 0, height: 10 * NAV_PITCH, want: { first: 0, end: 20 } },
    { name: "the middle, with overscan each side", count: 3000, top: 1000 * NAV_PITCH, height: 10 * NAV_PITCH, want: { first: 990, end: 1020 } },
    { name: "the bottom stops at the last item", count: 3000, top: 2995 * NAV_PITCH, height: 10 * NAV_PITCH, want: { first: 2985, end: 3000 } },
    { name: "scrolled past the end", count: 3000, top: 9000 * NAV_PITCH, height: 10 * NAV_PITCH, want: { first: 3000, end: 3000 } },
    { name: "an unmeasured column", count: 3000, top: 0, height: 0, want: { first: 0, end: 10 } },
  ])("$name", ({ count, top, height, want }) => {
    expect(navWindow(count, top, height)).toEqual(want);
  });
});

describe("QuestionNav", () => {
  const render = (count: number) => {
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() =>
      root.render(
        <QuestionNav
          count={count}
          label="nav"
          renderItem={(i) => (
            <button key={i} type="button" className="zv-runner-qbtn">
              {i + 1}
            </button>
          )}
        />,
      ),
    );
    return { host, unmount: () => act(() => root.unmount()) };
  };

  it("keeps a 3,000-question list to a few dozen elements over a spacer of the full height", () => {
    const { host, unmount } = render(3000);
    expect(host.querySelectorAll("button").length).toBeLessThan(60);
    expect(host.querySelector("button")!.textContent).toBe("1");
    expect(host.querySelector<HTMLElement>(".zv-runner-qspan")!.style.height).toBe(`${3000 * NAV_PITCH - 5}px`);
    unmount();
  });

  it("follows the column's scrolling", () => {
    const { host, unmount } = render(3000);
    const column = host.querySelector<HTMLElement>(".zv-runner-qcol")!;
    act(() => {
      column.scrollTop = 2000 * NAV_PITCH;
      column.dispatchEvent(new Event("scroll"));
    });
    const numbers = [...host.querySelectorAll("button")].map((b) => Number(b.textContent));
    expect(numbers).toContain(2001);
    expect(numbers).not.toContain(1);
    expect(host.querySelector<HTMLElement>(".zv-runner-qslot")!.style.top).toBe(`${numbers[0]! * NAV_PITCH - NAV_PITCH}px`);
    unmount();
  });

  it("renders a short list whole", () => {
    const { host, unmount } = render(40);
    expect(host.querySelectorAll("button").length).toBe(40);
    expect(host.querySelector(".zv-runner-qspan")).toBeNull();
    unmount();
  });
});
