import { describe, expect, it } from "vitest";
import {
  addAttachments,
  attachmentChipText,
  bytesToBase64,
  isAcceptedAttachment,
  refusalError,
  shouldShrink,
  shrunkFileName,
  shrunkSize,
  validateFeedback,
  type FileLike,
} from "./feedbackModel";

const file = (name: string, type = "image/png", size = 1000): FileLike => ({ name, type, size });

describe("isAcceptedAttachment", () => {
  it.each([
    ["photo.png", "image/png", true],
    ["scan.pdf", "Application/PDF; charset=binary", true],
    ["report.DOCX", "", true],
    ["notes", "", false],
    ["page.txt", "text/html", false],
    ["logo.png", "image/svg+xml", false],
    ["movie.mp4", "video/mp4", false],
    ["archive.zip", "", false],
  ])("%s of type %j: %s", (name, type, want) => {
    expect(isAcceptedAttachment({ name, type })).toBe(want);
  });
});

describe("addAttachments", () => {
  it("adds three of five acceptable files and reports the limit", () => {
    const chosen = ["a", "b", "c", "d", "e"].map((n) => file(`${n}.png`));
    const { files, error } = addAttachments([], chosen);
    expect(files.map((f) => f.name)).toEqual(["a.png", "b.png", "c.png"]);
    expect(error).toBe("errMaxFiles");
  });

  it("skips an unsupported file and goes on with the next", () => {
    const { files, error } = addAttachments([file("held.pdf", "application/pdf")], [file("x.svg", "image/svg+xml"), file("y.txt", "text/plain")]);
    expect(files.map((f) => f.name)).toEqual(["held.pdf", "y.txt"]);
    expect(error).toBe("errUnsupportedFile");
  });

  it("shows sizes in KiB, at least 1", () => {
    expect(attachmentChipText(file("a.png", "image/png", 100))).toBe("a.png (1 KB)");
    expect(attachmentChipText(file("b.pdf", "application/pdf", 819_200))).toBe("b.pdf (800 KB)");
  });
});

describe("validateFeedback", () => {
  const good = { name: " Lin ", email: " lin@example.com ", topic: "question" as const, message: " Q12 has a typo " };
  it("trims and accepts a complete form", () => {
    expect(validateFeedback(good)).toEqual({
      ok: true,
      fields: { name: "Lin", email: "lin@example.com", topic: "question", message: "Q12 has a typo" },
    });
  });

  it.each([
    ["an empty name", { name: "  " }, "errInvalidName"],
    ["an 81-character name", { name: "a".repeat(81) }, "errInvalidName"],
    ["an e-mail without a dot after the at sign", { email: "lin@example" }, "errInvalidEmail"],
    ["an e-mail with a blank", { email: "li n@example.com" }, "errInvalidEmail"],
    ["an e-mail ending in a dot", { email: "lin@example." }, "errInvalidEmail"],
    ["an e-mail of 161 characters", { email: `${"a".repeat(149)}@example.com` }, "errInvalidEmail"],
    ["an empty message", { message: "" }, "errInvalidMsg"],
    ["a 3001-character message", { message: "字".repeat(3001) }, "errInvalidMsg"],
  ])("refuses %s", (_name, patch, error) => {
    expect(validateFeedback({ ...good, ...patch })).toEqual({ ok: false, error });
  });

  it("accepts an e-mail whose domain has several dots and exactly 80 characters of name", () => {
    expect(validateFeedback({ ...good, name: "名".repeat(80), email: "a.b@mail.example.co.jp" }).ok).toBe(true);
  });
});

describe("refusalError", () => {
  it.each([
    [429, null, "errRate"],
    [429, "ATTACHMENT_TOO_LARGE", "errRate"],
    [400, "ATTACHMENT_TOO_LARGE", "errTooLarge"],
    [400, "TOO_MANY_ATTACHMENTS", "errNetwork"],
    [500, null, "errNetwork"],
  ])("status %d with %j shows %s", (status, error, want) => {
    expect(refusalError(status, error)).toBe(want);
  });
});

describe("photo shrinking rules", () => {
  it("shrinks only large JPEG, PNG and WebP files", () => {
    expect(shouldShrink({ type: "image/png", size: 2_000_000 })).toBe(true);
    expect(shouldShrink({ type: "image/png", size: 250_000 })).toBe(false);
    expect(shouldShrink({ type: "image/gif", size: 2_000_000 })).toBe(false);
  });

  it("scales the longer side to 1600", () => {
    expect(shrunkSize(4000, 3000)).toEqual({ width: 1600, height: 1200 });
    expect(shrunkSize(1200, 900)).toEqual({ width: 1200, height: 900 });
    expect(shrunkSize(100_000, 10)).toEqual({ width: 1600, height: 1 });
  });

  it.each([
    ["photo.png", "photo.jpg"],
    ["my.scan.webp", "my.scan.jpg"],
    [".png", "image.jpg"],
    ["noext", "noext.jpg"],
  ])("names %s as %s", (name, want) => {
    expect(shrunkFileName(name)).toBe(want);
  });
});

describe("bytesToBase64", () => {
  it("matches the standard encoding across piece boundaries", () => {
    const bytes = new Uint8Array(100_001).map((_, i) => (i * 31) & 0xff);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
    expect(bytesToBase64(new Uint8Array([1, 2]))).toBe("AQI=");
  });
});
