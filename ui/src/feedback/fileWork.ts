// The web view's file work for feedback attachments: shrinking large photos
// through a canvas and reading files as Base64. Any failure of the shrinking
// keeps the chosen file as it is.
import { bytesToBase64, SHRINK_RETRY_ABOVE_BYTES, shouldShrink, shrunkFileName, shrunkSize } from "./feedbackModel";

function loadImage(file: File): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(url);
      resolve(img);
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error("image decode failed"));
    };
    img.src = url;
  });
}

function encodeJpeg(canvas: HTMLCanvasElement, quality: number): Promise<Blob | null> {
  return new Promise((resolve) => canvas.toBlob((blob) => resolve(blob), "image/jpeg", quality));
}

export async function shrinkImage(file: File): Promise<File> {
  if (!shouldShrink(file)) return file;
  try {
    const img = await loadImage(file);
    const { width, height } = shrunkSize(img.naturalWidth, img.naturalHeight);
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d");
    if (!ctx) return file;
    // JPEG has no transparency: what is transparent in a PNG or WebP would
    // turn black, so the photo is laid on white first.
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, 0, width, height);
    ctx.drawImage(img, 0, 0, width, height);
    let blob = await encodeJpeg(canvas, 0.82);
    if (blob && blob.size > SHRINK_RETRY_ABOVE_BYTES) blob = await encodeJpeg(canvas, 0.68);
    if (!blob || blob.size >= file.size) return file;
    return new File([blob], shrunkFileName(file.name), { type: "image/jpeg" });
  } catch {
    return file;
  }
}

export async function fileToBase64(file: Blob): Promise<string> {
  return bytesToBase64(new Uint8Array(await file.arrayBuffer()));
}
