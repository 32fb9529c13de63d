// One click, one step. A button marked with `data-step` (the buttons that
// move between the pre-exam pages, open a paper or an exam, start or submit
// something, and every move of the live exam that cannot be undone) ignores
// the rest of a double click: those clicks land on whatever replaced the
// button, such as "Start exam" of the overview that follows the rules page,
// or an option of the next question, which must not be answered by a click
// meant for the page before. The browser counts the clicks of a double
// click in `detail` whatever element they hit; keyboard activation has
// `detail` 0 and always passes.
//
// One listener on the window, in the capture phase, stops such a click
// before the page's own handlers see it.

export const STEP_ATTRIBUTE = "data-step";

type ClickLike = Pick<MouseEvent, "detail" | "target">;

function onStep(target: EventTarget | null): boolean {
  const element = target as Element | null;
  return typeof element?.closest === "function" && element.closest(`[${STEP_ATTRIBUTE}]`) !== null;
}

/** True for the second (or later) click of a multiple click on a step button. */
export function isRepeatStepClick(event: ClickLike): boolean {
  return event.detail > 1 && onStep(event.target);
}

/**
 * Follows the clicks of the page: a multiple click that began on a step
 * button is stopped after its first click, wherever its later clicks land.
 */
export class StepClicks {
  private stepBegun = false;

  /** True when this click is to be stopped. */
  stops(event: ClickLike): boolean {
    if (!(event.detail > 1)) {
      // A single click (or the keyboard) starts a new sequence.
      this.stepBegun = event.detail === 1 && onStep(event.target);
      return false;
    }
    return this.stepBegun || onStep(event.target);
  }

  /** True while the clicks of a multiple click that began on a step button go on. */
  get duringStep(): boolean {
    return this.stepBegun;
  }
}

/** Installs the guard on the page's window; gives the function that removes it. */
export function installStepGuard(target: Window = window): () => void {
  const clicks = new StepClicks();
  const stopClick = (event: MouseEvent) => {
    if (!clicks.stops(event)) return;
    event.stopPropagation();
    event.preventDefault();
  };
  // The double-click event itself follows a click that was already judged.
  const stopDouble = (event: MouseEvent) => {
    if (!clicks.duringStep && !isRepeatStepClick(event)) return;
    event.stopPropagation();
    event.preventDefault();
  };
  target.addEventListener("click", stopClick, true);
  target.addEventListener("dblclick", stopDouble, true);
  return () => {
    target.removeEventListener("click", stopClick, true);
    target.removeEventListener("dblclick", stopDouble, true);
  };
}
