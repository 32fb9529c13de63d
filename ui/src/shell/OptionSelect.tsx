// A drop-down of options drawn outside the stage. Because the stage is
// scaled, the list measures the scale from its button and draws itself in
// stage units scaled by that factor, opening upward when there is no room.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { placeOptionList, useFloatingList } from "./floatingList";
import type { Tone } from "./theme";

export interface SelectOption {
  value: string;
  label: string;
  meta?: string;
  keywords?: string[];
}

export interface OptionSelectProps {
  options: readonly SelectOption[];
  value: string | undefined;
  onChange: (value: string) => void;
  placeholder?: string;
  tone?: Tone;
  search?: boolean;
  searchPlaceholder?: string;
  emptyText?: string;
  maxListHeight?: number;
  compact?: boolean;
  disabled?: boolean;
  ariaLabel?: string;
  className?: string;
}

/** Options whose label, meta and keywords contain the query (case-insensitive). */
export function filterOptions(options: readonly SelectOption[], query: string): SelectOption[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...options];
  return options.filter((o) => [o.label, o.meta ?? "", ...(o.keywords ?? [])].join(" ").toLowerCase().includes(q));
}

export function OptionSelect({
  options,
  value,
  onChange,
  placeholder = "",
  tone = "blue",
  search = false,
  searchPlaceholder = "Search…",
  emptyText = "No matches",
  maxListHeight = 208,
  compact = false,
  disabled = false,
  ariaLabel,
  className = "",
}: OptionSelectProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [style, setStyle] = useState<CSSProperties>({});
  const [listHeight, setListHeight] = useState(maxListHeight);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const selected = options.find((o) => o.value === value);

  const close = useCallback(() => {
    setOpen(false);
    setQuery("");
  }, []);
  const place = useCallback(() => {
    const button = buttonRef.current;
    if (!button) return;
    const r = button.getBoundingClientRect();
    const p = placeOptionList(
      { left: r.left, top: r.top, bottom: r.bottom, width: r.width },
      button.offsetWidth,
      { width: window.innerWidth, height: window.innerHeight },
      { maxListHeight, compact },
    );
    setListHeight(p.maxHeight);
    setStyle({
      position: "fixed",
      left: p.left,
      width: p.layoutWidth,
      transform: `scale(${p.factor})`,
      transformOrigin: p.upward ? "bottom left" : "top left",
      ...(p.upward ? { bottom: window.innerHeight - p.anchorY } : { top: p.anchorY }),
    });
  }, [maxListHeight, compact]);
  useFloatingList(open, buttonRef, listRef, close, place);

  useLayoutEffect(() => {
    if (!open) return;
    if (search) searchRef.current?.focus();
    else listRef.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.scrollIntoView({ block: "nearest" });
  }, [open, search]);
  useEffect(() => {
    if (disabled) close();
  }, [disabled, close]);

  const shown = search ? filterOptions(options, query) : options;
  const choose = (option: SelectOption) => {
    close();
    buttonRef.current?.focus();
    onChange(option.value);
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        className={`zv-option-select zv-tone-${tone} ${compact ? "zv-compact" : ""} ${className}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={ariaLabel}
        disabled={disabled}
        onClick={() => (open ? close() : setOpen(true))}
      >
        <span className={selected ? "zv-option-label" : "zv-option-placeholder"}>{selected ? selected.label : placeholder}</span>
        {selected?.meta && <span className="zv-option-meta">{selected.meta}</span>}
        <span className="zv-caret" aria-hidden="true">
          ▾
        </span>
      </button>
      {open &&
        createPortal(
          <div ref={listRef} className={`zv-option-list zv-tone-${tone}`} style={style}>
            {search && (
              <input
                ref={searchRef}
                className="zv-option-search"
                type="search"
                value={query}
                placeholder={searchPlaceholder}
                onChange={(e) => setQuery(e.target.value)}
              />
            )}
            <ul role="listbox" style={{ maxHeight: listHeight }}>
              {shown.length === 0 && <li className="zv-option-empty">{emptyText}</li>}
              {shown.map((o) => (
                <li key={o.value} role="option" aria-selected={o.value === value}>
                  <button type="button" onClick={() => choose(o)}>
                    <span className="zv-option-label">{o.label}</span>
                    {o.meta && <span className="zv-option-meta">{o.meta}</span>}
                  </button>
                </li>
              ))}
            </ul>
          </div>,
          document.body,
        )}
    </>
  );
}
