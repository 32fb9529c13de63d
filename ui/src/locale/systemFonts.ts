// Whether the system has a font family, found the only way a page can: a
// family the system lacks is skipped, so text set in "<family>, <generic>"
// is exactly as wide as in the generic alone. Two generics of different
// widths make a coincidence with a real family out of reach.
const SAMPLE = "mmmmmmmmmmlli 永あ";
const GENERICS = ["monospace", "serif"] as const;

export interface TextMeasure {
  /** Width of the sample in a CSS font shorthand, or undefined when the web view cannot measure. */
  (font: string, text: string): number | undefined;
}

function canvasMeasure(): TextMeasure {
  let context: CanvasRenderingContext2D | null | undefined;
  return (font, text) => {
    if (context === undefined) {
      // A document without font loading (a test's DOM) draws no text either.
      try {
        context = "fonts" in document ? document.createElement("canvas").getContext("2d") : null;
      } catch {
        context = null;
      }
    }
    if (!context) return undefined;
    context.font = font;
    return context.measureText(text).width;
  };
}

/** True when the system has the family, false when it lacks it, undefined
 *  when the web view cannot tell. */
export function hasSystemFamily(family: string, measure: TextMeasure = canvasMeasure()): boolean | undefined {
  for (const generic of GENERICS) {
    const alone = measure(`32px ${generic}`, SAMPLE);
    const named = measure(`32px "${family}", ${generic}`, SAMPLE);
    if (alone === undefined || named === undefined) return undefined;
    if (alone !== named) return true;
  }
  return false;
}
