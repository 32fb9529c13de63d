// Calendar arithmetic of the exam-date record. Dates are local calendar days
// written "YYYY-MM-DD"; every function that needs "today" takes the current
// moment as an argument (default the real clock) so tests can fix it.

export interface Ymd {
  year: number;
  month: number;
  day: number;
}

export const DEFAULT_EXAM_TIME = "09:30";
/** How far ahead a new schedule proposes the exam. */
export const PROPOSED_DAYS_AHEAD = 28;

const DAY_MS = 86_400_000;

/** A valid calendar date written as year, month and day joined by "-", else undefined. */
export function parseYmd(text: unknown): Ymd | undefined {
  if (typeof text !== "string") return undefined;
  const m = /^(\d{1,4})-(\d{1,2})-(\d{1,2})$/.exec(text.trim());
  if (!m) return undefined;
  const year = Number(m[1]);
  const month = Number(m[2]);
  const day = Number(m[3]);
  if (month < 1 || month > 12 || day < 1) return undefined;
  if (day > daysInMonth(year, month)) return undefined;
  return { year, month, day };
}

export function daysInMonth(year: number, month: number): number {
  const d = new Date(2000, month, 0);
  d.setFullYear(year, month, 0);
  return d.getDate();
}

function pad(n: number, width = 2): string {
  return String(n).padStart(width, "0");
}

export function formatYmd(date: Ymd): string {
  return `${pad(date.year, 4)}-${pad(date.month)}-${pad(date.day)}`;
}

function localDate(date: Ymd): Date {
  const d = new Date(2000, 0, 1);
  d.setFullYear(date.year, date.month - 1, date.day);
  d.setHours(0, 0, 0, 0);
  return d;
}

function ymdOf(d: Date): Ymd {
  return { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate() };
}

export function todayYmd(now: Date = new Date()): string {
  return formatYmd(ymdOf(now));
}

/** The local date n days from today (n rounded, at least 0). */
export function dateInDays(n: number, now: Date = new Date()): string {
  const days = Number.isFinite(n) ? Math.max(0, Math.round(n)) : 0;
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  d.setDate(d.getDate() + days);
  return formatYmd(ymdOf(d));
}

/** Whole days from today's local midnight to the date, never below 0; 0 for an empty or malformed date. */
export function daysUntil(date: string, now: Date = new Date()): number {
  const target = parseYmd(date);
  if (!target) return 0;
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  // Rounded, so a daylight-saving shift of an hour does not lose a day.
  const days = Math.round((localDate(target).getTime() - midnight.getTime()) / DAY_MS);
  return Math.max(0, days);
}

const ZH_WEEKDAYS = "日一二三四五六";
const JA_WEEKDAYS = "日月火水木金土";

function intlTag(uiLang: string): string {
  return uiLang === "zh" ? "zh-CN" : uiLang;
}

/** The exam date as the schedule card shows it; the text itself when it cannot be formatted. */
export function formatExamDate(date: string, uiLang: string): string {
  const ymd = parseYmd(date);
  if (!ymd) return date;
  const weekday = localDate(ymd).getDay();
  if (uiLang === "zh") return `${ymd.year}年${ymd.month}月${ymd.day}日（周${ZH_WEEKDAYS[weekday]}）`;
  if (uiLang === "ja") return `${ymd.year}年${ymd.month}月${ymd.day}日（${JA_WEEKDAYS[weekday]}）`;
  try {
    return new Intl.DateTimeFormat(intlTag(uiLang), {
      year: "numeric",
      month: "short",
      day: "numeric",
      weekday: "short",
      calendar: "gregory",
      numberingSystem: "latn",
    }).format(localDate(ymd));
  } catch {
    return date;
  }
}

/** Splits "HH:MM" into its parts when both are in range. */
export function parseTime(time: unknown): { hour: number; minute: number } | undefined {
  if (typeof time !== "string") return undefined;
  const m = /^(\d{1,2}):(\d{2})$/.exec(time.trim());
  if (!m) return undefined;
  const hour = Number(m[1]);
  const minute = Number(m[2]);
  if (hour > 23 || minute > 59) return undefined;
  return { hour, minute };
}

/** The time minus the minutes, wrapping round midnight, as "HH:MM" (an empty or unreadable time counts as 09:30). */
export function timeMinus(time: string, minutes: number): string {
  const t = parseTime(time) ?? parseTime(DEFAULT_EXAM_TIME)!;
  const total = (((t.hour * 60 + t.minute - Math.round(minutes)) % 1440) + 1440) % 1440;
  return `${pad(Math.floor(total / 60))}:${pad(total % 60)}`;
}

/** The 42 days of a month grid, from the Sunday on or before the first of the month. */
export function monthGrid(year: number, month: number): Ymd[] {
  const first = localDate({ year, month, day: 1 });
  const start = new Date(first);
  start.setDate(1 - first.getDay());
  const days: Ymd[] = [];
  for (let i = 0; i < 42; i += 1) {
    const d = new Date(start);
    d.setDate(start.getDate() + i);
    days.push(ymdOf(d));
  }
  return days;
}

/** The month n months after the given one (n may be negative). */
export function addMonths(year: number, month: number, n: number): { year: number; month: number } {
  const index = year * 12 + (month - 1) + n;
  return { year: Math.floor(index / 12), month: (((index % 12) + 12) % 12) + 1 };
}

/** The calendar's month title in the interface language; "YYYY-MM" when formatting fails. */
export function monthTitle(year: number, month: number, uiLang: string): string {
  try {
    return new Intl.DateTimeFormat(intlTag(uiLang), { year: "numeric", month: "short", calendar: "gregory", numberingSystem: "latn" }).format(
      localDate({ year, month, day: 1 }),
    );
  } catch {
    return `${pad(year, 4)}-${pad(month)}`;
  }
}

/** Narrow week-day names from Sunday; S M T W T F S when formatting fails. */
export function weekdayNames(uiLang: string): string[] {
  try {
    const f = new Intl.DateTimeFormat(intlTag(uiLang), { weekday: "narrow" });
    // 2023-01-01 was a Sunday.
    return Array.from({ length: 7 }, (_, i) => f.format(new Date(2023, 0, 1 + i)));
  } catch {
    return ["S", "M", "T", "W", "T", "F", "S"];
  }
}
