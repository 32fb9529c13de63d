import { describe, expect, it } from "vitest";
import { fitCrumbWidths } from "./crumbFit";

const FLOOR = 34;
const LEAST = 20;
const sum = (widths: (number | undefined)[], natural: number[]) => widths.reduce<number>((s, w, i) => s + (w ?? natural[i]!), 0);

describe("breadcrumb widths", () => {
  it.each([
    { name: "everything fits", natural: [40, 60, 120, 90], room: 400, want: [undefined, undefined, undefined, undefined] },
    { name: "exactly fits", natural: [40, 60, 100], room: 200, want: [undefined, undefined, undefined] },
    { name: "the longest earlier name gives way first", natural: [40, 60, 200, 90], room: 300, want: [undefined, undefined, 110, undefined] },
    { name: "long earlier names are cut to one width", natural: [40, 180, 200, 90], room: 300, want: [undefined, 85, 85, undefined] },
    { name: "earlier names stop at the floor", natural: [40, 180, 200, 150], room: 252, want: [FLOOR, FLOOR, FLOOR, undefined] },
    { name: "short earlier names stay whole at the floor", natural: [20, 30, 200, 150], room: 234, want: [undefined, undefined, FLOOR, undefined] },
    { name: "the last is cut only when the others are at their floor", natural: [40, 180, 400], room: 300, want: [FLOOR, FLOOR, 232] },
    { name: "the last keeps its floor in no room", natural: [40, 180, 400], room: 10, want: [FLOOR, FLOOR, FLOOR] },
    { name: "one part alone is cut to the room", natural: [500], room: 300, want: [300] },
    { name: "no parts", natural: [], room: 300, want: [] },
  ])("$name", ({ natural, room, want }) => {
    expect(fitCrumbWidths(natural, room, FLOOR)).toEqual(want);
  });

  it.each([
    { name: "the floor holds while the last fits beside it", natural: [40, 180, 200, 150], room: 252, want: [FLOOR, FLOOR, FLOOR, undefined] },
    { name: "the floor comes down to keep the last whole", natural: [40, 180, 200, 150], room: 222, want: [24, 24, 24, undefined] },
    { name: "short names below the lowered floor stay whole", natural: [18, 180, 200, 150], room: 210, want: [undefined, 21, 21, undefined] },
    { name: "below the least the last part is cut", natural: [40, 180, 200, 150], room: 150, want: [LEAST, LEAST, LEAST, 90] },
  ])("$name", ({ natural, room, want }) => {
    expect(fitCrumbWidths(natural, room, FLOOR, LEAST)).toEqual(want);
  });

  it("fills no more than the room whenever the floors leave enough", () => {
    const natural = [52, 73, 141, 188, 96, 64];
    for (let room = 0; room <= 700; room += 7) {
      const widths = fitCrumbWidths(natural, room, FLOOR);
      const floors = natural.reduce((s, w) => s + Math.min(w, FLOOR), 0);
      if (room >= floors) expect(sum(widths, natural), `room ${room}`).toBeLessThanOrEqual(room);
      // The last part is cut only when every earlier part is at its floor or whole.
      if (widths[widths.length - 1] !== undefined) {
        expect(widths.slice(0, -1).every((w, i) => w === FLOOR || (w === undefined && natural[i]! <= FLOOR))).toBe(true);
      }
      widths.forEach((w) => w !== undefined && expect(w).toBeGreaterThanOrEqual(FLOOR));
    }
  });
});
