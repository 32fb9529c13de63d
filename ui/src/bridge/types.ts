// Records exchanged with the native side: command results and event payloads
// as the shell sends them. Only the bridge and its callers read them.

export interface ChangedMockPaperDto {
  paperId: string;
  paperTitle: string;
  changedCount: number;
  changedQuestionIds: string[];
  summary: string;
}

export interface UpdateDiff {
  changelog: string;
  changedPracticeQuestionIds: string[];
  changedMockExams: ChangedMockPaperDto[];
}

export interface ExamPackResult {
  examId: string;
  categoryId: string;
  tier: string;
  version: string;
  downloaded: boolean;
  updateDiff: UpdateDiff | null;
}

export type PackProgressStatus = "preparing" | "downloading" | "verifying" | "completed" | "error";

export interface PackDownloadProgress {
  examId: string;
  categoryId: string;
  tier: string;
  status: PackProgressStatus;
  downloadedBytes: number;
  totalBytes: number;
  percent: number;
  error: string | null;
}

export interface PackUpdateOffer {
  categoryId: string;
  latestVersion: string;
  changelog: string | null;
  changedPracticeCount: number;
  changedMockPapers: ChangedMockPaperDto[];
}

export interface PackState {
  installedPacks: Record<string, { tier: string }>;
  availableUpdates: PackUpdateOffer[];
}

export interface LocalePackResult {
  version: string;
  tier: string;
  overlayUrl: string;
  companionUrl: string | null;
}

export interface OfficialPdfRef {
  filename: string;
  title?: string;
  groupId?: string;
}

/** A locale-catalogue entry after normalisation (see localeCatalog.ts). */
export interface LocaleCatalogEntry {
  examId: string;
  locale: string;
  version: string;
  officialPdfs: OfficialPdfRef[];
  hasCompanionTextbook: boolean;
}

export interface AppUpdateInfoDto {
  currentVersion: string;
  latestVersion: string;
  hasUpdate: boolean;
  downloadUrl: string;
  sizeText: string;
  sha256: string;
  platform: string;
}

export interface AppUpdateLaunchDto {
  launched: boolean;
  installerPath?: string;
  autoClosing?: boolean;
  /** Why the desktop did not take the verified package (launched false). */
  handOverError?: string | null;
}

/** Room on the file system that holds the application's data. */
export interface StorageSpaceDto {
  freeBytes: number;
  totalBytes: number;
}

export type AppUpdateStatus = "downloading" | "verifying" | "launching" | "error";

export interface AppUpdateProgress {
  status: AppUpdateStatus;
  downloadedBytes: number;
  totalBytes: number;
  percent: number;
  error: string | null;
}

export interface SaveBackupResultDto {
  cancelled: boolean;
  saved: boolean;
  fileName: string | null;
}

export interface PickBackupResultDto {
  cancelled: boolean;
  picked: boolean;
  content: string | null;
}

export interface FeedbackAttachmentInput {
  filename: string;
  contentType: string;
  dataBase64: string;
}

export interface FeedbackSubmitInput {
  name: string;
  email: string;
  topic: string;
  message: string;
  locale: string;
  attachments: FeedbackAttachmentInput[];
}

export interface FeedbackSubmitResultDto {
  ok: boolean;
  status: number;
  id: string | null;
  error: string | null;
}

/** Options of the standalone textbook window. */
export interface TextbookWindowOptions {
  examId?: string;
  docId?: string;
  page?: number;
  lang?: string;
  tone?: "green" | "blue";
  title?: string | null;
}
