// The breadcrumb of every screen's header: parts separated by "›", each but
// the last that has a place to go a link there. It takes the room the header
// leaves it and fits its parts into it (crumbFit): the last part reads whole,
// the parts before it end in an ellipsis and show in full on hover. Widths
// are measured again when the room changes, when the texts change and when
// a web font of the language arrives.
import { useLayoutEffect, useRef } from "react";
import { fitCrumbWidths } from "./crumbFit";

export interface BreadcrumbItem {
  label: string;
  /** Leaves for the place the part names; the last part is never a link. */
  onSelect?: () => void;
}

/** Floor of a cut part, in ems of the breadcrumb's text: two letters and the ellipsis. */
const FLOOR_EM = 2.4;
/** The narrowest a cut part may become when the last part needs the room: a letter and the ellipsis. */
const LEAST_EM = 1.6;

export function Breadcrumb({ items }: { items: readonly BreadcrumbItem[] }) {
  const listRef = useRef<HTMLOListElement>(null);
  const key = items.map((item) => item.label).join("\u0000");

  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const fit = () => fitBreadcrumb(list);
    fit();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(fit) : undefined;
    observer?.observe(list);
    const fonts = document.fonts as FontFaceSet | undefined;
    fonts?.addEventListener?.("loadingdone", fit);
    return () => {
      observer?.disconnect();
      fonts?.removeEventListener?.("loadingdone", fit);
    };
  }, [key]);

  return (
    <ol className="zv-crumbs" ref={listRef}>
      {items.map((item, i) => {
        const last = i === items.length - 1;
        return (
          <li key={i} className="zv-crumb" data-crumb={item.label}>
            {i > 0 ? (
              <span className="zv-crumb-arrow" aria-hidden="true">
                ›
              </span>
            ) : null}
            {item.onSelect && !last ? (
              <button type="button" className="zv-crumb-label zv-crumb-link" title={item.label} data-crumb-label="" onClick={item.onSelect}>
                {item.label}
              </button>
            ) : (
              <span className={`zv-crumb-label ${last ? "zv-crumb-current" : ""}`} title={item.label} data-crumb-label="" aria-current={last ? "location" : undefined}>
                {item.label}
              </span>
            )}
          </li>
        );
      })}
    </ol>
  );
}

/** Measures the parts at their own widths and sets the widths they may take. */
function fitBreadcrumb(list: HTMLOListElement) {
  const parts = [...list.children] as HTMLElement[];
  const labels = parts.map((part) => part.querySelector<HTMLElement>("[data-crumb-label]"));
  if (labels.some((label) => !label)) return;
  for (const label of labels) label!.style.maxWidth = "";
  // Layout widths (offsetWidth, scrollWidth) are not touched by the stage's scale.
  const natural = labels.map((label) => label!.scrollWidth);
  const around = parts.reduce((sum, part, i) => sum + part.offsetWidth - labels[i]!.offsetWidth, 0);
  // A pixel per part for widths that the measures round down.
  const room = list.clientWidth - around - parts.length;
  const em = parseFloat(getComputedStyle(list).fontSize || "14");
  fitCrumbWidths(natural, room, FLOOR_EM * em, LEAST_EM * em).forEach((width, i) => {
    labels[i]!.style.maxWidth = width === undefined ? "" : `${width}px`;
  });
}
