// One click, one step. A button marked with `data-step` (the buttons that
// move between the pre-exam pages, open a paper or an exam, start or submit
// something) ignores the second click of a double click: that click lands
// on whatever replaced the button, such as "Start exam" of the overview
// that follows the rules page. The browser counts the clicks of a double
// click in `detail` whatever element they hit; keyboard activation has
// `detail` 0 and always passes.
//
// One listener on the window, in the capture phase, stops such a click
// before the page's own handlers see it.

export const STEP_ATTRIBUTE = "data-step";

/** True for the second (or later) click of a multiple click on a step button. */
export function isRepeatStepClick(event: Pick<MouseEvent, "detail" | "target">): boolean {
  if (!(event.detail > 1)) return false;
  const target = event.target as Element | null;
  return typeof target?.closest === "function" && target.closest(`[${STEP_ATTRIBUTE}]`) !== null;
}

/** Installs the guard on the page's window; gives the function that removes it. */
export function installStepGuard(target: Window = window): () => void {
  const stop = (event: MouseEvent) => {
    if (!isRepeatStepClick(event)) return;
    event.stopPropagation();
    event.preventDefault();
  };
  target.addEventListener("click", stop, true);
  target.addEventListener("dblclick", stop, true);
  return () => {
    target.removeEventListener("click", stop, true);
    target.removeEventListener("dblclick", stop, true);
  };
}
