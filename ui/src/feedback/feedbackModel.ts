// The feedback form's rules without the screen: which files may be attached,
// how chosen files join the held ones, the checks before sending, and which
// text a refused send shows. The form component applies them.

export const FEEDBACK_TOPICS = ["question", "other"] as const;
export type FeedbackTopic = (typeof FEEDBACK_TOPICS)[number];

export const MAX_ATTACHMENTS = 3;
export const MAX_ATTACHMENT_BYTES = 700 * 1024;
export const NAME_MAX = 80;
export const EMAIL_MAX = 160;
export const MESSAGE_MAX = 3000;

export const ACCEPTED_TYPES: ReadonlySet<string> = new Set([
  "image/jpeg",
  "image/png",
  "image/webp",
  "image/gif",
  "application/pdf",
  "text/plain",
  "application/msword",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
]);
export const ACCEPTED_EXTENSIONS: ReadonlySet<string> = new Set(["jpg", "jpeg", "png", "webp", "gif", "pdf", "txt", "doc", "docx"]);
const REFUSED_TYPES: ReadonlySet<string> = new Set(["image/svg+xml", "text/html"]);

/** What the file chooser offers. */
export const FILE_CHOOSER_ACCEPT = "image/jpeg,image/png,image/webp,image/gif,.pdf,.txt,.doc,.docx";

export type FeedbackError =
  | "errInvalidName"
  | "errInvalidEmail"
  | "errInvalidMsg"
  | "errNetwork"
  | "errMaxFiles"
  | "errUnsupportedFile"
  | "errTooLarge"
  | "errRate";

export interface FileLike {
  name: string;
  type: string;
  size: number;
}

export function isAcceptedAttachment(file: Pick<FileLike, "name" | "type">): boolean {
  const type = (file.type ?? "").toLowerCase().split(";")[0]!.trim();
  if (REFUSED_TYPES.has(type)) return false;
  if (type !== "") return ACCEPTED_TYPES.has(type);
  const dot = file.name.lastIndexOf(".");
  if (dot < 0) return false;
  return ACCEPTED_EXTENSIONS.has(file.name.slice(dot + 1).toLowerCase());
}

/** Adds chosen files in order; the latest problem (if any) is the error to show. */
export function addAttachments<F extends FileLike>(held: readonly F[], chosen: readonly F[]): { files: F[]; error: FeedbackError | null } {
  const files = held.slice();
  let error: FeedbackError | null = null;
  for (const file of chosen) {
    if (files.length >= MAX_ATTACHMENTS) {
      error = "errMaxFiles";
      break;
    }
    if (!isAcceptedAttachment(file)) {
      error = "errUnsupportedFile";
      continue;
    }
    files.push(file);
  }
  return { files, error };
}

/** "<name> (<size> KB)", the size in KiB rounded and at least 1. */
export function attachmentChipText(file: Pick<FileLike, "name" | "size">): string {
  return `${file.name} (${Math.max(1, Math.round(file.size / 1024))} KB)`;
}

// One or more characters that are neither blanks nor at signs, an at sign,
// then such characters containing at least one dot that is neither first nor last.
const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export interface FeedbackFields {
  name: string;
  email: string;
  topic: FeedbackTopic;
  message: string;
}

/** The trimmed fields, or the first check that fails. */
export function validateFeedback(fields: FeedbackFields): { ok: true; fields: FeedbackFields } | { ok: false; error: FeedbackError } {
  const name = fields.name.trim();
  const email = fields.email.trim();
  const message = fields.message.trim();
  if (name === "" || [...name].length > NAME_MAX) return { ok: false, error: "errInvalidName" };
  if (email === "" || [...email].length > EMAIL_MAX || !EMAIL_PATTERN.test(email)) return { ok: false, error: "errInvalidEmail" };
  if (message === "" || [...message].length > MESSAGE_MAX) return { ok: false, error: "errInvalidMsg" };
  return { ok: true, fields: { name, email, topic: fields.topic, message } };
}

/** The text of a send that the server (or the native checks) refused. */
export function refusalError(status: number | undefined, error: unknown): FeedbackError {
  if (status === 429) return "errRate";
  if (error === "ATTACHMENT_TOO_LARGE") return "errTooLarge";
  return "errNetwork";
}

/** Standard Base64 with padding, encoding the bytes in pieces so that large
 *  files never pass too many arguments to String.fromCharCode. */
export function bytesToBase64(bytes: Uint8Array): string {
  const PIECE = 32_768;
  let binary = "";
  for (let i = 0; i < bytes.length; i += PIECE) {
    binary += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + PIECE)));
  }
  return btoa(binary);
}

/** Size after which a photo is shrunk before sending, and the shrinking's limits. */
export const SHRINK_ABOVE_BYTES = 280 * 1024;
export const SHRINK_MAX_SIDE = 1600;
export const SHRINK_RETRY_ABOVE_BYTES = 650 * 1024;
const SHRINKABLE_TYPES: ReadonlySet<string> = new Set(["image/jpeg", "image/png", "image/webp"]);

export function shouldShrink(file: Pick<FileLike, "type" | "size">): boolean {
  return SHRINKABLE_TYPES.has(file.type) && file.size > SHRINK_ABOVE_BYTES;
}

/** Target size of a decoded image: the longer side at most 1600, each side at least 1. */
export function shrunkSize(width: number, height: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= SHRINK_MAX_SIDE) return { width, height };
  const scale = SHRINK_MAX_SIDE / longer;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** The name of a shrunk photo: the chosen name without its extension (or "image") plus ".jpg". */
export function shrunkFileName(name: string): string {
  const dot = name.lastIndexOf(".");
  const base = dot > 0 ? name.slice(0, dot) : dot === 0 ? "" : name;
  return `${base || "image"}.jpg`;
}
