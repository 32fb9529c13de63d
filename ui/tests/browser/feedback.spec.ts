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
});
