import { describe, expect, it } from "vitest";
import { loadFirstScreenFaces } from "./firstScreenFaces";

function fontSet(load: (font: string, text: string) => Promise<unknown>) {
  const calls: { font: string; text: string }[] = [];
  const fonts = {
    load: (font: string, text: string) => {
      calls.push({ font, text });
      return load(font, text);
    },
  } as unknown as FontFaceSet;
  return { fonts, calls };
}

describe("the first screen's faces", () => {
  it("asks for every weight the page uses with the interface language's characters", async () => {
    const { fonts, calls } = fontSet(async () => []);
    await loadFirstScreenFaces("vi", fonts);
    expect(calls.map((c) => c.font)).toEqual(['400 16px "Open Sans"', '600 16px "Open Sans"', '700 16px "Open Sans"']);
    // Vietnamese letters pick the Vietnamese faces; English is there for the texts that fall back.
    expect(calls[0]!.text).toMatch(/ế/);
    expect(calls[0]!.text).toMatch(/Settings|Home|Practice/);
  });

  it.each([
    ["a load that fails", () => Promise.reject(new Error("bad font"))],
    ["no font set", undefined],
  ])("settles with %s", async (_name, load) => {
    const fonts = load ? fontSet(load).fonts : undefined;
    await expect(loadFirstScreenFaces("en", fonts)).resolves.toBeUndefined();
  });
});
