import { describe, expect, it } from "vitest";
import { StepClicks } from "./stepGuard";

function button(step: boolean): Element {
  const el = document.createElement("button");
  if (step) el.setAttribute("data-step", "");
  document.body.append(el);
  return el;
}

describe("step clicks", () => {
  const step = button(true);
  const option = button(false);
  // Each case: the clicks of one run, as [target, detail]; which of them are stopped.
  it.each<[string, [Element, number][], boolean[]]>([
    ["a double click on a step button whose second click lands on an option", [[step, 1], [option, 2]], [false, true]],
    ["a triple click on a step button", [[step, 1], [step, 2], [step, 3]], [false, true, true]],
    ["a double click on an option", [[option, 1], [option, 2]], [false, false]],
    ["an option, then a step button drawn under the second click", [[option, 1], [step, 2]], [false, true]],
    ["two single clicks: a step, then an option", [[step, 1], [option, 1]], [false, false]],
    ["the keyboard after a step click", [[step, 1], [option, 0], [option, 2]], [false, false, false]],
  ])("%s", (_name, clicks, want) => {
    const guard = new StepClicks();
    expect(clicks.map(([target, detail]) => guard.stops({ target, detail }))).toEqual(want);
  });
});
