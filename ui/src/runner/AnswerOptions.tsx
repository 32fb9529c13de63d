// The options of a choice question as one radio group: a single tab stop
// (the chosen option, else the first), arrow keys move between the options
// and choose the one they reach, as a click would. Choosing never checks
// an answer by itself; on a practice question already checked the arrows
// only move, so that reading the options does not undo the check, and
// Space or a click chooses. Enter and Space keep the buttons' own meaning.
import { useRef, useState, type KeyboardEvent, type ReactNode } from "react";

/** The option an arrow key leads to from `index` among `count`, wrapping at
 *  both ends; undefined for any other key. */
export function arrowTarget(key: string, index: number, count: number): number | undefined {
  if (count <= 0) return undefined;
  if (key === "ArrowDown" || key === "ArrowRight") return (index + 1) % count;
  if (key === "ArrowUp" || key === "ArrowLeft") return (index - 1 + count) % count;
  return undefined;
}

export interface AnswerOption {
  className: string;
  body: ReactNode;
}

export interface AnswerOptionsProps {
  options: readonly AnswerOption[];
  /** Position of the chosen option, if any. */
  chosen: number | undefined;
  disabled: boolean;
  /** Arrow keys choose the option they reach (else they only move the focus). */
  chooseOnArrow: boolean;
  className: string;
  /** Id of the element that names the group (the question's stem). */
  labelledBy: string;
  onChoose: (index: number) => void;
}

export function AnswerOptions(props: AnswerOptionsProps) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  // The option that holds the focus while it is inside the group.
  const [focused, setFocused] = useState<number | undefined>(undefined);
  const count = props.options.length;
  const chosen = props.chosen !== undefined && props.chosen >= 0 && props.chosen < count ? props.chosen : undefined;
  const tabStop = focused ?? chosen ?? 0;

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const target = arrowTarget(event.key, index, count);
    if (target === undefined) return;
    event.preventDefault();
    buttons.current[target]?.focus();
    setFocused(target);
    if (props.chooseOnArrow && target !== chosen) props.onChoose(target);
  };

  return (
    <div
      className={props.className}
      role="radiogroup"
      aria-labelledby={props.labelledBy}
      onBlur={(event) => {
        // Leaving the group: coming back with Tab lands on the chosen option.
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocused(undefined);
      }}
    >
      {props.options.map((option, i) => (
        <button
          key={i}
          ref={(el) => {
            buttons.current[i] = el;
          }}
          type="button"
          role="radio"
          aria-checked={chosen === i}
          tabIndex={i === tabStop ? 0 : -1}
          className={option.className}
          disabled={props.disabled}
          onFocus={() => setFocused(i)}
          onKeyDown={(event) => onKeyDown(event, i)}
          onClick={() => props.onChoose(i)}
        >
          {option.body}
        </button>
      ))}
    </div>
  );
}
