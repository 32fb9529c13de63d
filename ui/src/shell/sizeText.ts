// Byte counts as people read them: kilobytes below one mebibyte, so a small
// download or a nearly full disk never reads "0.0 MB".

/** "0 KB", "12 KB", "1.5 MB" (binary units, one decimal for mebibytes). */
export function sizeText(bytes: number | undefined | null): string {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes <= 0) return "0 KB";
  if (bytes < 1024 * 1024) return `${Math.max(1, Math.round(bytes / 1024))} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}
