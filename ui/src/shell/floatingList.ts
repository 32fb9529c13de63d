// Behaviour shared by the drop-down lists: closing on a press outside button
// and list or on Escape, and placing the list again on resize and on scrolls
// outside it. Placement arithmetic is pure so it can be tested alone.
import { useEffect, type RefObject } from "react";

export function useFloatingList(
  open: boolean,
  buttonRef: RefObject<HTMLElement | null>,
  listRef: RefObject<HTMLElement | null>,
  close: () => void,
  place: () => void,
): void {
  useEffect(() => {
    if (!open) return;
    place();
    const onPointer = (event: MouseEvent) => {
      const target = event.target as Node;
      if (buttonRef.current?.contains(target) || listRef.current?.contains(target)) return;
      close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      close();
      buttonRef.current?.focus();
    };
    const onScroll = (event: Event) => {
      if (listRef.current && event.target instanceof Node && listRef.current.contains(event.target)) return;
      place();
    };
    document.addEventListener("mousedown", onPointer, true);
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("resize", place);
    window.addEventListener("scroll", onScroll, true);
    return () => {
      document.removeEventListener("mousedown", onPointer, true);
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("resize", place);
      window.removeEventListener("scroll", onScroll, true);
    };
  }, [open, buttonRef, listRef, close, place]);
}

export interface Rect {
  left: number;
  top: number;
  bottom: number;
  width: number;
}

export interface OptionListPlacement {
  factor: number;
  upward: boolean;
  /** Screen position of the list's anchor corner (top-left, or bottom-left when upward). */
  left: number;
  anchorY: number;
  /** Height limit and width in stage units (before scaling by factor). */
  maxHeight: number;
  layoutWidth: number;
}

/** Where an OptionSelect list goes, given the button's screen rectangle and layout width. */
export function placeOptionList(
  button: Rect,
  buttonLayoutWidth: number,
  viewport: { width: number; height: number },
  options: { maxListHeight: number; compact: boolean },
): OptionListPlacement {
  const raw = buttonLayoutWidth > 0 ? button.width / buttonLayoutWidth : NaN;
  const factor = Number.isFinite(raw) && raw > 0 ? Math.min(2, Math.max(0.35, raw)) : 1;
  const gap = Math.max(2, Math.round(4 * factor));
  const below = viewport.height - button.bottom - 10;
  const above = button.top - 10;
  const upward = below < Math.min(options.maxListHeight, 190) * factor && above > below;
  const room = upward ? above : below;
  const maxHeight = Math.max(100, Math.min(options.maxListHeight, room / factor));
  const layoutWidth = Math.max(buttonLayoutWidth, options.compact ? 72 : 160);
  const screenWidth = Math.min(layoutWidth * factor, viewport.width - 16);
  const left = Math.max(8, Math.min(button.left, viewport.width - screenWidth - 8));
  return { factor, upward, left, anchorY: upward ? button.top - gap : button.bottom + gap, maxHeight, layoutWidth };
}

export interface LocaleListPlacement {
  upward: boolean;
  right: number;
  anchorY: number;
  maxHeight: number;
  minWidth: number;
}

/** The height that shows all eleven interface languages at once (rows of 31 pixels). */
export const LOCALE_LIST_HEIGHT = 360;

/** Where the (unscaled) interface-language list goes: all eleven at once where the window has room. */
export function placeLocaleList(button: Rect, viewport: { width: number; height: number }): LocaleListPlacement {
  const below = viewport.height - button.bottom - 12;
  const above = button.top - 12;
  const upward = below < LOCALE_LIST_HEIGHT && above > below;
  const room = upward ? above : below;
  const right = Math.max(8, viewport.width - (button.left + button.width));
  return {
    upward,
    right,
    anchorY: upward ? button.top - 4 : button.bottom + 4,
    maxHeight: Math.max(140, Math.min(LOCALE_LIST_HEIGHT, room)),
    minWidth: Math.max(button.width, 152),
  };
}
