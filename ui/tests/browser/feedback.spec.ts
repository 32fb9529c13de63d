// The feedback dialog through the fake shell: what reaches submit_feedback,
// how refusals and failures read, and that typed values survive a failure.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, startHarness, type AppHandle, type Harness } from "./harness";

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

async function fillForm(app: AppHandle, labels: { name: string; email: string; message: string }) {
  await app.page.getByLabel(labels.name).fill("  Lin Wei ");
  await app.page.getByLabel(labels.email).fill("lin@example.com");
  await app.page.getByLabel(labels.message).fill("Question zv-crop-q003 shows the wrong picture.");
}

describe("feedback form", () => {
  it("sends the form with its attachment and shows the thanks", async () => {
    const app = await openApp(h, { shell: { handlers: { submit_feedback: () => ({ ok: true, status: 200, id: "fb-1", error: null }) } } });
    await app.page.getByRole("button", { name: "意见反馈" }).click();
    await app.page.getByRole("dialog", { name: "意见反馈" }).waitFor();
    await fillForm(app, { name: "你的称呼", email: "你的邮箱", message: "反馈内容" });
    await app.page.getByRole("button", { name: /题库纠错与建议/ }).click();
    await app.page.getByRole("option", { name: "其他意见或建议" }).click();
    await app.page.getByTestId("feedback-files").setInputFiles([
      { name: "note.txt", mimeType: "text/plain", buffer: Buffer.from("hello") },
      { name: "page.html", mimeType: "text/html", buffer: Buffer.from("<p>") },
    ]);
    await app.page.getByText("不支持该文件类型，请选择图片、PDF、TXT 或 Word 文档。").waitFor();
    await app.page.getByText("note.txt (1 KB)").waitFor();
    await app.screenshot("feedback-form-zh");
    await app.page.getByRole("button", { name: "提交反馈" }).click();
    await app.page.getByText("已收到你的反馈").waitFor();
    await app.screenshot("feedback-sent-zh");
    expect(app.shell!.calls("submit_feedback")).toEqual([
      {
        input: {
          name: "Lin Wei",
          email: "lin@example.com",
          topic: "other",
          message: "Question zv-crop-q003 shows the wrong picture.",
          locale: "zh",
          attachments: [{ filename: "note.txt", contentType: "text/plain", dataBase64: "aGVsbG8=" }],
        },
      },
    ]);
    // A successful send clears the form for the next time.
    await app.page.getByRole("button", { name: "完成" }).click();
    await app.page.getByRole("button", { name: "意见反馈" }).click();
    expect(await app.page.getByLabel("你的称呼").inputValue()).toBe("");
    expect(app.errors).toEqual([]);
    await app.close();
  });

  it("tells a rate limit from a failed call and keeps what was typed", async () => {
    const app = await openApp(h, {
      shell: { handlers: { submit_feedback: () => ({ ok: false, status: 429, id: null, error: "rate_limited" }) } },
      storage: { local: { zorvik_user_prefs_v1: { appLocale: "en" } } },
    });
    await app.page.getByRole("button", { name: "Feedback" }).click();
    await app.page.getByRole("dialog", { name: "Send Feedback" }).waitFor();
    // Checks run before anything is sent.
    await app.page.getByRole("button", { name: "Send feedback" }).click();
    await app.page.getByText("Please enter your name (up to 80 characters).").waitFor();
    await fillForm(app, { name: "Your name", email: "Your email", message: "Message" });
    await app.page.getByRole("button", { name: "Send feedback" }).click();
    await app.page.getByText("Too many messages sent just now. Please wait a few minutes.").waitFor();

    app.shell!.handle("submit_feedback", () => {
      throw "feedback submit failed: Couldn't connect to server";
    });
    await app.page.getByRole("button", { name: "Send feedback" }).click();
    await app.page.getByText("Couldn't send that right now. Please check your connection and try again.").waitFor();
    await app.screenshot("feedback-error-en");
    expect(await app.page.getByLabel("Message").inputValue()).toBe("Question zv-crop-q003 shows the wrong picture.");

    // Closing with Escape and reopening keeps the typed values.
    await app.page.keyboard.press("Escape");
    expect(await app.page.getByRole("dialog").count()).toBe(0);
    await app.page.getByRole("button", { name: "Feedback" }).click();
    expect(await app.page.getByLabel("Your email").inputValue()).toBe("lin@example.com");
    expect(app.shell!.calls("submit_feedback")).toHaveLength(2);
    await app.close();
  });

  it("refuses an attachment over 700 KB before sending", async () => {
    const app = await openApp(h, { shell: {} });
    await app.page.getByRole("button", { name: "意见反馈" }).click();
    await fillForm(app, { name: "你的称呼", email: "你的邮箱", message: "反馈内容" });
    await app.page.getByTestId("feedback-files").setInputFiles([
      { name: "big.pdf", mimeType: "application/pdf", buffer: Buffer.alloc(800 * 1024, 1) },
    ]);
    await app.page.getByRole("button", { name: "提交反馈" }).click();
    await app.page.getByText("附件体积过大，请上传 700 KB 以内的图片或文件。").waitFor();
    expect(app.shell!.calls("submit_feedback")).toEqual([]);
    await app.close();
  });

  it("posts the form to the site outside the desktop shell", async () => {
    const app = await openApp(h, { storage: { local: { zorvik_user_prefs_v1: { appLocale: "en" } } } });
    const posts: { contentType: string; body: string }[] = [];
    let answer = { status: 429, body: "{}" };
    await app.page.route("**/api/contact", async (route) => {
      const request = route.request();
      posts.push({ contentType: (await request.headerValue("content-type")) ?? "", body: request.postDataBuffer()?.toString("utf8") ?? "" });
      await route.fulfill({ status: answer.status, contentType: "application/json", body: answer.body });
    });
    await app.page.getByRole("button", { name: "Feedback" }).click();
    await fillForm(app, { name: "Your name", email: "Your email", message: "Message" });
    await app.page.getByTestId("feedback-files").setInputFiles([{ name: "note.txt", mimeType: "text/plain", buffer: Buffer.from("hello") }]);
    await app.page.getByRole("button", { name: "Send feedback" }).click();
    await app.page.getByText("Too many messages sent just now. Please wait a few minutes.").waitFor();
    // A success status whose body does not say ok is still a failure.
    answer = { status: 200, body: "not json" };
    await app.page.getByRole("button", { name: "Send feedback" }).click();
    await app.page.getByText("Couldn't send that right now. Please check your connection and try again.").waitFor();
    answer = { status: 200, body: JSON.stringify({ ok: true, id: "x" }) };
    await app.page.getByRole("button", { name: "Send feedback" }).click();
    await app.page.getByText("Feedback sent").waitFor();
    expect(posts).toHaveLength(3);
    expect(posts[0]!.contentType).toMatch(/^multipart\/form-data; boundary=/);
    for (const field of ['name="name"\r\n\r\nLin Wei\r\n', 'name="topic"\r\n\r\nquestion\r\n', 'name="locale"\r\n\r\nen\r\n', 'name="attachments"; filename="note.txt"']) {
      expect(posts[0]!.body).toContain(field);
    }
    await app.close();
  });

  it("sends a large photo as a smaller JPEG on white and a small one unchanged", async () => {
    const app = await openApp(h, { shell: { handlers: { submit_feedback: () => ({ ok: true, status: 200, id: "fb-2", error: null }) } } });
    // Photos drawn in the page: a 4000 x 3000 PNG well over 280 KiB, with a
    // transparent corner, and a small one.
    const [large, small] = await app.page.evaluate(async () => {
      async function png(width: number, height: number, shapes: number): Promise<string> {
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const ctx = canvas.getContext("2d")!;
        let seed = 7;
        const rand = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
        for (let i = 0; i < shapes; i++) {
          ctx.fillStyle = `hsl(${Math.floor(rand() * 360)} 70% 50%)`;
          ctx.fillRect(rand() * width, rand() * height, rand() * width * 0.3, rand() * height * 0.3);
        }
        // Its lower right quarter is transparent.
        ctx.clearRect(width * 0.75, height * 0.75, width * 0.25, height * 0.25);
        // A patch of noise keeps the PNG from compressing small.
        const patch = ctx.createImageData(Math.min(width, 400), Math.min(height, 400));
        for (let i = 0; i < patch.data.length; i++) patch.data[i] = i % 4 === 3 ? 255 : Math.floor(rand() * 256);
        ctx.putImageData(patch, 0, 0);
        const blob: Blob = await new Promise((ok) => canvas.toBlob((b) => ok(b!), "image/png"));
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = "";
        for (const b of bytes) text += String.fromCharCode(b);
        return btoa(text);
      }
      return [await png(4000, 3000, 4000), await png(160, 120, 40)];
    });
    const largeBytes = Buffer.from(large, "base64");
    expect(largeBytes.length).toBeGreaterThan(286_720);
    await app.page.getByRole("button", { name: "意见反馈" }).click();
    await fillForm(app, { name: "你的称呼", email: "你的邮箱", message: "反馈内容" });
    await app.page.getByTestId("feedback-files").setInputFiles([
      { name: "screen.photo.png", mimeType: "image/png", buffer: largeBytes },
      { name: "small.png", mimeType: "image/png", buffer: Buffer.from(small, "base64") },
    ]);
    await app.page.getByRole("button", { name: "提交反馈" }).click();
    await app.page.getByText("已收到你的反馈").waitFor();
    const [call] = app.shell!.calls("submit_feedback") as { input: { attachments: { filename: string; contentType: string; dataBase64: string }[] } }[];
    const [photo, kept] = call!.input.attachments;
    expect([photo!.filename, photo!.contentType]).toEqual(["screen.photo.jpg", "image/jpeg"]);
    const jpeg = Buffer.from(photo!.dataBase64, "base64");
    expect(jpeg.length).toBeLessThan(largeBytes.length);
    expect(jpegSize(jpeg)).toEqual({ width: 1600, height: 1200 });
    // The transparent corner comes out white, not black.
    const corner = await app.page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/jpeg" }));
      const canvas = document.createElement("canvas");
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      const ctx = canvas.getContext("2d")!;
      ctx.drawImage(bitmap, 0, 0);
      return Array.from(ctx.getImageData(1500, 1140, 1, 1).data.slice(0, 3));
    }, photo!.dataBase64);
    for (const channel of corner) expect(channel).toBeGreaterThan(240);
    expect(kept).toEqual({ filename: "small.png", contentType: "image/png", dataBase64: small });
    await app.close();
  });
});

/** Width and height from a JPEG's start-of-frame segment. */
function jpegSize(bytes: Buffer): { width: number; height: number } | undefined {
  let i = 2;
  while (i + 9 < bytes.length) {
    if (bytes[i] !== 0xff) return undefined;
    const marker = bytes[i + 1]!;
    const length = bytes.readUInt16BE(i + 2);
    if (marker >= 0xc0 && marker <= 0xc3) return { height: bytes.readUInt16BE(i + 5), width: bytes.readUInt16BE(i + 7) };
    i += 2 + length;
  }
  return undefined;
}
