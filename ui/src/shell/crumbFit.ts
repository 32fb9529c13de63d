// How wide each part of a breadcrumb may be in the room it has. The last
// part says where the learner is: it keeps its whole width while the parts
// before it give way. Those share what is left evenly: a short name stays
// whole and the longest names are cut to one common width first. A cut part
// keeps a few letters and the ellipsis (the floor); only when the last part
// would not fit beside them does the floor come down to the least, a letter
// and the ellipsis, and only below that is the last part cut too.

/**
 * The width each part may take, or `undefined` where it keeps its own.
 * `natural` holds the parts' own widths in order, `room` what the labels may
 * take together (separators already counted out), `floor` the narrowest a
 * cut label should be and `least` the narrowest it may ever be.
 */
export function fitCrumbWidths(natural: readonly number[], room: number, floor: number, least = floor): (number | undefined)[] {
  const n = natural.length;
  if (n === 0) return [];
  const total = natural.reduce((sum, w) => sum + w, 0);
  if (total <= room) return natural.map(() => undefined);

  const earlier = natural.slice(0, -1);
  const last = natural[n - 1]!;
  // The floor the earlier parts can keep with the last part whole beside them.
  const kept = Math.min(floor, commonCap(earlier, room - last, Math.min(least, floor)));
  const lowest = (w: number) => Math.min(w, kept);
  const earlierLeast = earlier.reduce((sum, w) => sum + lowest(w), 0);
  // The last part takes what the others leave at their narrowest, and never
  // less than its own floor.
  const lastWidth = Math.min(last, Math.max(lowest(last), room - earlierLeast));
  const cap = commonCap(earlier, room - lastWidth, kept);
  return [...earlier.map((w) => (w <= cap ? undefined : cap)), lastWidth >= last ? undefined : lastWidth];
}

/**
 * The largest width c (at least `floor`) such that the widths, each cut to c,
 * fit in `room`; `floor` itself when even that does not fit.
 */
function commonCap(widths: readonly number[], room: number, floor: number): number {
  const sorted = [...widths].sort((a, b) => a - b);
  let used = 0;
  for (let i = 0; i < sorted.length; i += 1) {
    const left = sorted.length - i;
    // Cutting every width from here on to one cap c fills used + left * c.
    const cap = (room - used) / left;
    if (cap < sorted[i]!) return Math.max(floor, Math.floor(cap));
    used += sorted[i]!;
  }
  return Number.POSITIVE_INFINITY;
}
