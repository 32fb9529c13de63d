// A date button opening a month calendar in a layer over the page. The stage
// is scaled, so the calendar measures the scale from its button and draws
// itself at that scale, opening upward when there is no room below.
import { useCallback, useEffect, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { useFloatingList } from "../shell/floatingList";
import { addMonths, formatYmd, monthGrid, monthTitle, parseYmd, todayYmd, weekdayNames, type Ymd } from "./dates";

export interface ExamDatePickerProps {
  value: string;
  uiLang: string;
  todayLabel: string;
  label?: string;
  disabled?: boolean;
  onChange: (date: string) => void;
  /** The current moment (tests fix it); default the real clock. */
  now?: () => Date;
}

const CALENDAR_WIDTH = 256;
const CALENDAR_ROOM = 290;

export interface CalendarPlacement {
  scale: number;
  width: number;
  left: number;
  upward: boolean;
  /** Screen y of the top edge, or of the bottom edge when upward. */
  anchorY: number;
}

/** Where the calendar goes, from the button's screen rectangle and layout width. */
export function placeCalendar(
  button: { left: number; top: number; bottom: number; width: number },
  layoutWidth: number,
  viewport: { width: number; height: number },
): CalendarPlacement {
  const raw = layoutWidth > 0 ? button.width / layoutWidth : NaN;
  const scale = Number.isFinite(raw) && raw > 0 ? Math.min(2, Math.max(0.35, raw)) : 1;
  const width = Math.min(CALENDAR_WIDTH * scale, viewport.width - 16);
  const below = viewport.height - button.bottom;
  const above = button.top;
  const upward = below < CALENDAR_ROOM * scale && above > below;
  const gap = Math.max(2, Math.round(4 * scale));
  const left = Math.max(8, Math.min(button.left, viewport.width - width - 8));
  return { scale, width, left, upward, anchorY: upward ? button.top - gap : button.bottom + gap };
}

function sameDay(a: Ymd, b: Ymd | undefined): boolean {
  return !!b && a.year === b.year && a.month === b.month && a.day === b.day;
}

export function ExamDatePicker({ value, uiLang, todayLabel, label, disabled = false, onChange, now = () => new Date() }: ExamDatePickerProps) {
  const [open, setOpen] = useState(false);
  const today = todayYmd(now());
  const shown = parseYmd(value) ? value.trim() : today;
  const [month, setMonth] = useState(() => {
    const d = parseYmd(shown)!;
    return { year: d.year, month: d.month };
  });
  const [style, setStyle] = useState<CSSProperties>({});
  const buttonRef = useRef<HTMLButtonElement>(null);
  const layerRef = useRef<HTMLDivElement>(null);

  const place = useCallback(() => {
    const button = buttonRef.current;
    if (!button) return;
    const r = button.getBoundingClientRect();
    const p = placeCalendar({ left: r.left, top: r.top, bottom: r.bottom, width: r.width }, button.offsetWidth, { width: window.innerWidth, height: window.innerHeight });
    setStyle({
      position: "fixed",
      left: p.left,
      width: p.width / p.scale,
      transform: `scale(${p.scale})`,
      transformOrigin: p.upward ? "bottom left" : "top left",
      ...(p.upward ? { bottom: window.innerHeight - p.anchorY } : { top: p.anchorY }),
    });
  }, []);

  const close = useCallback(() => setOpen(false), []);
  useFloatingList(open, buttonRef, layerRef, close, place);

  useEffect(() => {
    if (disabled) setOpen(false);
  }, [disabled]);

  const toggle = () => {
    if (open) return close();
    const d = parseYmd(shown)!;
    setMonth({ year: d.year, month: d.month });
    setOpen(true);
  };
  const step = (n: number) => setMonth((m) => addMonths(m.year, m.month, n));
  const selected = parseYmd(value);
  const todayDate = parseYmd(today)!;
  const todayIndex = todayDate.year * 10_000 + todayDate.month * 100 + todayDate.day;
  const choose = (date: Ymd) => {
    onChange(formatYmd(date));
    close();
    buttonRef.current?.focus();
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        className="zv-cd-date-btn"
        aria-label={label}
        aria-haspopup="dialog"
        aria-expanded={open}
        disabled={disabled}
        onClick={toggle}
        data-testid="countdown-date"
      >
        <span>{shown}</span>
        <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">
          <rect x="3.5" y="5" width="17" height="15" rx="2" fill="none" stroke="currentColor" strokeWidth="1.8" />
          <path d="M3.5 10h17M8 3v4M16 3v4" stroke="currentColor" strokeWidth="1.8" />
        </svg>
      </button>
      {open &&
        createPortal(
          <div ref={layerRef} className="zv-cd-calendar" style={style} role="dialog" aria-label={label} lang={uiLang === "zh" ? "zh-CN" : uiLang}>
            <div className="zv-cd-cal-head">
              <button type="button" aria-label="Previous year" onClick={() => step(-12)}>«</button>
              <button type="button" aria-label="Previous month" onClick={() => step(-1)}>‹</button>
              <span className="zv-cd-cal-title">{monthTitle(month.year, month.month, uiLang)}</span>
              <button type="button" aria-label="Next month" onClick={() => step(1)}>›</button>
              <button type="button" aria-label="Next year" onClick={() => step(12)}>»</button>
            </div>
            <div className="zv-cd-cal-grid">
              {weekdayNames(uiLang).map((w, i) => (
                <span key={`w${i}`} className="zv-cd-cal-weekday">{w}</span>
              ))}
              {monthGrid(month.year, month.month).map((d) => {
                const other = d.month !== month.month;
                const past = !other && d.year * 10_000 + d.month * 100 + d.day < todayIndex;
                const cls = ["zv-cd-cal-day", other ? "zv-other" : "", past ? "zv-past" : "", sameDay(d, todayDate) ? "zv-today" : "", sameDay(d, selected) ? "zv-selected" : ""].join(" ");
                return (
                  <button key={formatYmd(d)} type="button" className={cls} aria-label={formatYmd(d)} aria-pressed={sameDay(d, selected)} onClick={() => choose(d)}>
                    {d.day}
                  </button>
                );
              })}
            </div>
            <div className="zv-cd-cal-foot">
              <button type="button" onClick={() => choose(todayDate)}>{todayLabel}</button>
              <span>{shown}</span>
            </div>
          </div>,
          document.body,
        )}
    </>
  );
}
