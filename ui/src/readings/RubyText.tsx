// A Japanese text shown with its readings as ruby. Readings come from the
// given segments, else the readings map, else the built-in table; the text
// is always rendered as text, never as markup.
import type { ReactNode } from "react";
import { lookupReadings, useBuiltInReadings } from "./readings";
import { segmentsText, isSegments, type Segments } from "./segments";
import "./ruby.css";

export interface RubyTextProps {
  text: string;
  segments?: Segments | undefined;
  enabled?: boolean;
  className?: string;
}

/** Segments that may be drawn for this text, or none. Given segments that
 *  spell another text are ignored so the learner never sees a wrong stem. */
export function resolveSegments(text: string, segments: Segments | undefined, enabled: boolean): Segments | undefined {
  if (!enabled) return undefined;
  if (segments && isSegments(segments) && segmentsText(segments) === text) return segments;
  return lookupReadings(text);
}

export function RubyText({ text, segments, enabled = true, className }: RubyTextProps) {
  // Drawn again when the built-in table arrives.
  useBuiltInReadings();
  const use = resolveSegments(text, segments, enabled);
  const classes = ["japanese-question", className].filter(Boolean).join(" ");
  let body: ReactNode = text;
  if (use) {
    body = use.map((part, i) =>
      typeof part === "string" ? (
        part
      ) : (
        <ruby key={i}>
          {part[0]}
          <rp>（</rp>
          <rt>{part[1]}</rt>
          <rp>）</rp>
        </ruby>
      ),
    );
  }
  return (
    <span className={classes} lang="ja" dir="ltr" aria-label={text}>
      {body}
    </span>
  );
}
