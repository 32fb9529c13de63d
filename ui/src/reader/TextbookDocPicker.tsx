// The reader's drop-down list of documents or variants. It closes on a mouse
// press outside it and on Escape, which it takes in the capture phase so the
// reader does not also act on it.
import { useEffect, useRef, useState } from "react";
import type { PickerOption } from "./readerPickers";

export interface TextbookDocPickerProps {
  value: string;
  options: readonly PickerOption[];
  minWidth: number;
  tone: "blue" | "green";
  ariaLabel: string;
  onChange: (value: string) => void;
}

function Icon({ kind }: { kind: "audio" | "book" }) {
  return <span className={`zv-picker-icon zv-picker-icon-${kind}`} aria-hidden="true" />;
}

export function TextbookDocPicker({ value, options, minWidth, tone, ariaLabel, onChange }: TextbookDocPickerProps) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const current = options.find((o) => o.value === value) ?? options[0];

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    window.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onPress);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [open]);

  return (
    <div ref={rootRef} className={`zv-picker zv-picker-${tone}`} style={{ minWidth }}>
      <button type="button" className="zv-picker-button" aria-haspopup="listbox" aria-expanded={open} aria-label={ariaLabel} onClick={() => setOpen(!open)}>
        {current ? <Icon kind={current.icon} /> : null}
        <span className="zv-picker-label">{current?.label ?? ""}</span>
        <span className="zv-picker-caret" aria-hidden="true" />
      </button>
      {open ? (
        <ul className="zv-picker-list" role="listbox" aria-label={ariaLabel}>
          {options.map((o) => (
            <li key={o.value}>
              <button
                type="button"
                role="option"
                aria-selected={o.value === value}
                className={o.value === value ? "is-current" : ""}
                onClick={() => {
                  setOpen(false);
                  if (o.value !== value) onChange(o.value);
                }}
              >
                <Icon kind={o.icon} />
                <span>{o.label}</span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
