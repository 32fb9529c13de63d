// The runner's question navigator: a column of numbered buttons. Short lists
// render every button; long ones (banks of thousands of practice questions)
// render only the buttons in and near the visible part of the column over a
// spacer of the full height, so the page keeps a few dozen elements however
// long the list is. Buttons sit at fixed offsets, so no layout is measured
// but the column's own height.
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";

/** Height of one button plus the gap below it, in CSS pixels (runner.css). */
export const NAV_PITCH = 37;
const NAV_GAP = 5;
/** Lists up to this long render whole. */
export const NAV_WINDOW_FROM = 100;
/** Buttons rendered beyond each edge of the visible part. */
const OVERSCAN = 10;

/** The items [first, end) to render for a column scrolled to scrollTop showing viewport pixels. */
export function navWindow(count: number, scrollTop: number, viewport: number): { first: number; end: number } {
  if (count <= NAV_WINDOW_FROM) return { first: 0, end: count };
  const top = Math.max(0, Math.floor(scrollTop / NAV_PITCH) - OVERSCAN);
  const bottom = Math.ceil((Math.max(0, scrollTop) + Math.max(0, viewport)) / NAV_PITCH) + OVERSCAN;
  const first = Math.min(top, count);
  return { first, end: Math.max(first, Math.min(count, bottom)) };
}

export function QuestionNav(props: { count: number; label: string; renderItem: (index: number) => ReactNode }) {
  const { count, renderItem } = props;
  const ref = useRef<HTMLDivElement>(null);
  const windowed = count > NAV_WINDOW_FROM;
  // Until the column is measured, a window's height stands in for it.
  const [view, setView] = useState(() => ({ top: 0, height: typeof window === "undefined" ? 800 : window.innerHeight }));
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el || !windowed) return;
    const measure = () => setView((v) => (v.top === el.scrollTop && v.height === (el.clientHeight || v.height) ? v : { top: el.scrollTop, height: el.clientHeight || v.height }));
    measure();
    const observer = typeof ResizeObserver !== "undefined" ? new ResizeObserver(measure) : undefined;
    observer?.observe(el);
    el.addEventListener("scroll", measure, { passive: true });
    return () => {
      observer?.disconnect();
      el.removeEventListener("scroll", measure);
    };
  }, [windowed]);

  if (!windowed) {
    return (
      <div className="zv-runner-qcol" aria-label={props.label}>
        {Array.from({ length: count }, (_, i) => renderItem(i))}
      </div>
    );
  }
  const { first, end } = navWindow(count, view.top, view.height);
  const items: ReactNode[] = [];
  for (let i = first; i < end; i++) {
    items.push(
      <div key={i} className="zv-runner-qslot" style={{ top: i * NAV_PITCH }}>
        {renderItem(i)}
      </div>,
    );
  }
  return (
    <div className="zv-runner-qcol" aria-label={props.label} ref={ref}>
      <div className="zv-runner-qspan" style={{ height: count * NAV_PITCH - NAV_GAP }}>
        {items}
      </div>
    </div>
  );
}
