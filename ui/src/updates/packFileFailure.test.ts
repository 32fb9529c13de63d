import { describe, expect, it } from "vitest";
import { packCategoryOfUrl } from "./PackFileFailure";

describe("the pack behind a file address", () => {
  it.each([
    ["/zv-banks/crop/textbooks/crop-ja.pdf", "crop"],
    ["zorvik-bank://localhost/zv-banks/jft-basic/media/a.mp3", "jft-basic"],
    ["/zv-banks/nosuch/media/a.mp3", undefined],
    ["/zv-banks/crop/i18n/en/overlay.json", undefined],
    ["/zv-assets/official-pdfs/crop/zh/x.pdf", undefined],
    ["blob:zorvik://localhost/123", undefined],
  ])("%s belongs to %s", (url, category) => {
    expect(packCategoryOfUrl(url)).toBe(category);
  });
});
