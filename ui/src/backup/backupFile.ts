// The backup file ("zorvik-backup", version 1): building it from the live
// records, checking a file read back, and merging or replacing the present
// records with it. Everything here is pure; the screens and storage owners
// apply the results. A file is only ever read into new values, so a refused
// or broken file cannot touch the present data.
import { isUiLanguage, type UiLanguage } from "../locale/uiLanguages";
import {
  DEFAULT_CANDIDATE_ID,
  DEFAULT_CANDIDATE_NAME,
  type CountdownRecord,
  type UserPrefs,
} from "../prefs/userPrefs";
import { isKnownCategory } from "../catalog";
import { completeActiveExam, examSubmitted, type ActiveExamSession } from "../session/activeExam";
import type { AttemptRecord, EvidenceRecord, ProgressStore } from "../progress/types";

export const BACKUP_FORMAT = "zorvik-backup";
export const BACKUP_VERSION = 1;

export interface BackupSettings {
  candidateName: string;
  candidateId: string;
  countdown: CountdownRecord;
  appLocale?: UiLanguage;
  primaryExamId?: string;
  targetExamIds?: string[];
}

export interface BackupFile {
  format: typeof BACKUP_FORMAT;
  version: typeof BACKUP_VERSION;
  exportedAt: number;
  progress: ProgressStore;
  activeExam: ActiveExamSession | null;
  settings: BackupSettings | null;
}

export interface BackupPreview {
  data: BackupFile;
  mockCount: number;
  practiceAttemptCount: number;
  /** Answers given in practice; a mock exam's answers count under its attempt. */
  evidenceCount: number;
  favoritesCount: number;
  reviewedCount: number;
  hasActiveExam: boolean;
  hasSettings: boolean;
}

export type BackupCheckError = "json_parse" | "invalid_format" | "missing_progress";
export type BackupCheck = { ok: true; preview: BackupPreview } | { ok: false; error: BackupCheckError };
export type RestoreMode = "merge" | "overwrite";

type Json = Record<string, unknown>;

function isObject(value: unknown): value is Json {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isText = (value: unknown): value is string => typeof value === "string";
const isBlank = (value: string): boolean => value.trim() === "";

/** The progress record's frame with the right container shapes; entries inside the lists are kept as they are. */
export function cleanProgress(raw: unknown): ProgressStore {
  const r = isObject(raw) ? raw : {};
  const list = <T>(v: unknown): T[] => (Array.isArray(v) ? (v.slice() as T[]) : []);
  const map = <T>(v: unknown): Record<string, T> => (isObject(v) ? ({ ...v } as Record<string, T>) : {});
  const abandoned: string[] = [];
  for (const id of list<unknown>(r.abandonedMockIds)) {
    if (isText(id) && !isBlank(id) && !abandoned.includes(id)) abandoned.push(id);
  }
  return {
    evidence: list<EvidenceRecord>(r.evidence),
    attempts: list<AttemptRecord>(r.attempts),
    favorites: list<string>(r.favorites),
    reviewed: list<string>(r.reviewed),
    resetAt: map<number>(r.resetAt),
    lastPracticePos: map<string>(r.lastPracticePos),
    practiceSpeedByExam: map(r.practiceSpeedByExam),
    abandonedMockIds: abandoned,
    sequence: typeof r.sequence === "number" && Number.isFinite(r.sequence) ? r.sequence : 0,
  };
}

function cleanCountdown(raw: unknown): CountdownRecord {
  const r = isObject(raw) ? raw : {};
  const textOr = (v: unknown, fallback: string) => (isText(v) ? v : fallback);
  const filledOr = (v: unknown, fallback: string) => (isText(v) && v !== "" ? v : fallback);
  return {
    isSet: Boolean(r.isSet),
    examDate: textOr(r.examDate, ""),
    examTime: filledOr(r.examTime, "09:30"),
    region: r.region === "overseas" ? "overseas" : "jp",
    jpPref: filledOr(r.jpPref, "东京都"),
    jpVenue: textOr(r.jpVenue, ""),
    osCountry: textOr(r.osCountry, ""),
    osCity: textOr(r.osCity, ""),
    osSchool: textOr(r.osSchool, ""),
  };
}

function uniqueTrimmedTexts(list: unknown[]): string[] {
  const out: string[] = [];
  for (const v of list) {
    if (!isText(v) || isBlank(v)) continue;
    const t = v.trim();
    if (!out.includes(t)) out.push(t);
  }
  return out;
}

/** The exported settings, or null for anything that is not an object. */
export function cleanSettings(raw: unknown): BackupSettings | null {
  if (!isObject(raw)) return null;
  const name = raw.candidateName;
  const id = raw.candidateId;
  const settings: BackupSettings = {
    candidateName: isText(name) && !isBlank(name) ? name.trim() : DEFAULT_CANDIDATE_NAME,
    candidateId: isText(id) && !isBlank(id) ? id.trim().toUpperCase() : DEFAULT_CANDIDATE_ID,
    countdown: cleanCountdown(raw.countdown),
  };
  if (isUiLanguage(raw.appLocale)) settings.appLocale = raw.appLocale;
  if (isText(raw.primaryExamId)) settings.primaryExamId = raw.primaryExamId.trim();
  if (Array.isArray(raw.targetExamIds)) settings.targetExamIds = uniqueTrimmedTexts(raw.targetExamIds);
  return settings;
}

export function settingsFromPrefs(prefs: UserPrefs): BackupSettings | null {
  return cleanSettings({
    appLocale: prefs.appLocale,
    primaryExamId: prefs.primaryExamId,
    targetExamIds: prefs.targetExamIds,
    candidateName: prefs.candidateName,
    candidateId: prefs.candidateId,
    countdown: { ...prefs.countdown },
  });
}

export function buildBackup(
  progress: ProgressStore,
  activeExam: ActiveExamSession | null | undefined,
  prefs: UserPrefs,
  now: number = Date.now(),
): BackupFile {
  return {
    format: BACKUP_FORMAT,
    version: BACKUP_VERSION,
    exportedAt: now,
    progress: cleanProgress(progress),
    // An exam whose result is already among the attempts is no paused exam.
    activeExam: activeExam && !examSubmitted(activeExam, progress) ? activeExam : null,
    settings: settingsFromPrefs(prefs),
  };
}

export function serializeBackup(backup: BackupFile): string {
  return JSON.stringify(backup, null, 2);
}

const pad = (n: number, width = 2) => String(n).padStart(width, "0");

/** "zorvik-backup-YYYY-MM-DD.json" on the local calendar date of the export. */
export function backupFileName(exportedAt: number): string {
  const d = new Date(exportedAt);
  return `zorvik-backup-${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}.json`;
}

export function parseBackup(text: string, now: number = Date.now()): BackupCheck {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return { ok: false, error: "json_parse" };
  }
  if (!isObject(raw) || raw.format !== BACKUP_FORMAT || raw.version !== BACKUP_VERSION) {
    return { ok: false, error: "invalid_format" };
  }
  if (!isObject(raw.progress)) return { ok: false, error: "missing_progress" };
  const exportedAt = typeof raw.exportedAt === "number" && Number.isFinite(raw.exportedAt) ? raw.exportedAt : now;
  const data: BackupFile = {
    format: BACKUP_FORMAT,
    version: BACKUP_VERSION,
    exportedAt,
    progress: cleanProgress(raw.progress),
    activeExam: isObject(raw.activeExam) ? (raw.activeExam as unknown as ActiveExamSession) : null,
    settings: cleanSettings(raw.settings),
  };
  // A file exported while a result waited for room holds the exam beside its attempt.
  if (examSubmitted(data.activeExam, data.progress)) data.activeExam = null;
  const attempts = data.progress.attempts.filter(isObject);
  return {
    ok: true,
    preview: {
      data,
      mockCount: attempts.filter((a) => a.mode === "exam").length,
      practiceAttemptCount: attempts.filter((a) => a.mode === "practice").length,
      evidenceCount: data.progress.evidence.filter((e) => isObject(e) && e.mode !== "exam").length,
      favoritesCount: data.progress.favorites.length,
      reviewedCount: data.progress.reviewed.length,
      hasActiveExam: hasPausedMock(data.activeExam),
      hasSettings: data.settings !== null,
    },
  };
}

/**
 * A paused mock exam that a restore can bring back: a record the active exam
 * store accepts, naming a paper of a category this version knows. Whether
 * the paper itself is there shows only once its bank is loaded.
 */
export function hasPausedMock(exam: ActiveExamSession | null | undefined): exam is ActiveExamSession {
  const record = completeActiveExam(exam, 0);
  return record !== undefined && record.paperId !== "" && isKnownCategory(record.categoryId);
}

// ---------------------------------------------------------------------------
// Merging

function union<T>(present: readonly T[], incoming: readonly T[]): T[] {
  const out = present.slice();
  const seen = new Set(present);
  for (const v of incoming) {
    if (!seen.has(v)) {
      seen.add(v);
      out.push(v);
    }
  }
  return out;
}

const finiteNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

// Entries that lack what identifies them cannot be matched against the present
// records; they are left out rather than failing the whole restore.
function attemptKey(a: unknown): string | undefined {
  if (!isObject(a) || !finiteNumber(a.at) || !isObject(a.paper) || !isText(a.paper.id) || !isText(a.mode)) return undefined;
  return JSON.stringify([a.at, a.paper.id, a.mode]);
}

// Run ids are renumbered by merges, so they are no part of an answer record's identity.
function evidenceKey(e: unknown): string | undefined {
  if (!isObject(e) || !isText(e.questionId) || !finiteNumber(e.runId) || !finiteNumber(e.sequence)) return undefined;
  if (!isText(e.value) && !finiteNumber(e.value)) return undefined;
  return JSON.stringify([e.questionId, e.sequence, String(e.value), e.mode]);
}

/** Every run id a record uses (attempt ids, their parents, the runs of answer records), read tolerantly. */
function runIdsOf(record: ProgressStore): Set<number> {
  const ids = new Set<number>();
  for (const a of record.attempts) {
    if (!isObject(a)) continue;
    if (finiteNumber(a.id)) ids.add(a.id);
    if (finiteNumber(a.parentId)) ids.add(a.parentId);
  }
  for (const e of record.evidence) if (isObject(e) && finiteNumber(e.runId)) ids.add(e.runId);
  return ids;
}

/**
 * Merges a backup's progress into the present one. Records already present
 * (the same attempt, the same answer record) are skipped. Every run id of
 * the backup that the present record already uses is renumbered above both
 * records, and the one old-to-new map is applied to the backup's attempts,
 * their parent ids and its answer records, so each keeps belonging to the
 * run it came from. `reservedIds` are ids in use outside the record (the
 * paused mock exam's).
 */
export function mergeProgress(current: ProgressStore, incomingRaw: unknown, reservedIds: readonly number[] = []): ProgressStore {
  const present = cleanProgress(current);
  const incoming = cleanProgress(incomingRaw);

  const taken = runIdsOf(present);
  for (const id of reservedIds) if (finiteNumber(id)) taken.add(id);
  let nextId = 0;
  for (const id of [...taken, ...runIdsOf(incoming)]) if (id > nextId) nextId = id;
  const idMap = new Map<number, number>();
  const mapId = (id: number): number => {
    let to = idMap.get(id);
    if (to === undefined) {
      to = taken.has(id) ? ++nextId : id;
      idMap.set(id, to);
    }
    return to;
  };

  const presentByKey = new Map<string, number>();
  for (const a of present.attempts) {
    const key = attemptKey(a);
    if (key !== undefined && !presentByKey.has(key)) presentByKey.set(key, a.id);
  }
  // An attempt the present record already holds keeps the present id for everything that points at it.
  const claimed = new Set<number>();
  for (const a of incoming.attempts) {
    const key = attemptKey(a);
    const mine = key === undefined ? undefined : presentByKey.get(key);
    if (mine !== undefined && finiteNumber(a.id) && !claimed.has(a.id)) {
      claimed.add(a.id);
      idMap.set(a.id, mine);
    }
  }

  const attemptKeys = new Set(presentByKey.keys());
  const added: AttemptRecord[] = [];
  const newRuns = new Set<number>();
  for (const a of incoming.attempts) {
    const key = attemptKey(a);
    if (key === undefined || attemptKeys.has(key)) continue;
    attemptKeys.add(key);
    // A second attempt under one id in the same file takes a number of its own.
    const own = finiteNumber(a.id) && !claimed.has(a.id);
    if (own) {
      claimed.add(a.id);
      newRuns.add(a.id);
    }
    added.push({ ...a, id: own ? mapId(a.id) : ++nextId });
  }
  for (const a of added) if (finiteNumber(a.parentId)) a.parentId = mapId(a.parentId);
  const attempts = [...present.attempts, ...added];
  attempts.sort((x, y) => (finiteNumber(y?.at) ? y.at : 0) - (finiteNumber(x?.at) ? x.at : 0));

  const evidenceKeys = new Set(present.evidence.map(evidenceKey).filter(isText));
  const evidence = present.evidence.slice();
  let sequence = Math.max(present.sequence, incoming.sequence);
  for (const e of incoming.evidence) {
    const key = evidenceKey(e);
    // The answers of an attempt new to this record are new themselves, whatever they resemble.
    if (key === undefined || (evidenceKeys.has(key) && !newRuns.has(e.runId))) continue;
    evidenceKeys.add(key);
    evidence.push({ ...e, runId: mapId(e.runId) });
    if (e.sequence > sequence) sequence = e.sequence;
  }
  // Array.prototype.sort is stable: records of equal sequence keep their order.
  evidence.sort((x, y) => (finiteNumber(x?.sequence) ? x.sequence : 0) - (finiteNumber(y?.sequence) ? y.sequence : 0));

  const resetAt: Record<string, number> = { ...present.resetAt };
  for (const [q, at] of Object.entries(incoming.resetAt)) {
    const mine = finiteNumber(resetAt[q]) ? resetAt[q]! : 0;
    const theirs = finiteNumber(at) ? at : 0;
    resetAt[q] = Math.max(mine, theirs);
  }

  const lastPracticePos: Record<string, string> = { ...incoming.lastPracticePos, ...present.lastPracticePos };

  const practiceSpeedByExam = { ...present.practiceSpeedByExam };
  for (const [k, theirs] of Object.entries(incoming.practiceSpeedByExam)) {
    const mine = practiceSpeedByExam[k];
    const count = (s: unknown) => (isObject(s) && finiteNumber(s.count) ? s.count : 0);
    if (!mine || count(theirs) > count(mine)) practiceSpeedByExam[k] = theirs;
  }

  return {
    evidence,
    attempts,
    favorites: union(present.favorites, incoming.favorites),
    reviewed: union(present.reviewed, incoming.reviewed),
    resetAt,
    lastPracticePos,
    practiceSpeedByExam,
    abandonedMockIds: union(present.abandonedMockIds, incoming.abandonedMockIds),
    sequence,
  };
}

const isDefaultOrEmpty = (value: string, fallback: string) => value.trim() === "" || value === fallback;

export function mergeSettings(prefs: UserPrefs, settings: BackupSettings, mode: RestoreMode): UserPrefs {
  if (mode === "overwrite") {
    return {
      ...prefs,
      appLocale: settings.appLocale ?? prefs.appLocale,
      primaryExamId: settings.primaryExamId ?? prefs.primaryExamId,
      targetExamIds: settings.targetExamIds ? settings.targetExamIds.slice() : prefs.targetExamIds,
      candidateName: settings.candidateName,
      candidateId: settings.candidateId,
      countdown: { ...settings.countdown },
      completedWizard: prefs.completedWizard,
    };
  }
  const takeName =
    isDefaultOrEmpty(prefs.candidateName, DEFAULT_CANDIDATE_NAME) && !isDefaultOrEmpty(settings.candidateName, DEFAULT_CANDIDATE_NAME);
  const takeId = isDefaultOrEmpty(prefs.candidateId, DEFAULT_CANDIDATE_ID) && !isDefaultOrEmpty(settings.candidateId, DEFAULT_CANDIDATE_ID);
  return {
    ...prefs,
    countdown: !prefs.countdown.isSet && settings.countdown.isSet ? { ...settings.countdown } : prefs.countdown,
    candidateName: takeName ? settings.candidateName : prefs.candidateName,
    candidateId: takeId ? settings.candidateId : prefs.candidateId,
    primaryExamId: prefs.primaryExamId || settings.primaryExamId || "",
    targetExamIds: union(prefs.targetExamIds, settings.targetExamIds ?? []),
  };
}

/** The parts after "Included" in the preview: the exam date (and time) when set, the candidate id when given. */
export function settingsSummaryParts(settings: BackupSettings): string[] {
  const parts: string[] = [];
  const c = settings.countdown;
  if (c.isSet && c.examDate) parts.push(c.examTime ? `${c.examDate} ${c.examTime}` : c.examDate);
  if (settings.candidateId) parts.push(settings.candidateId);
  return parts;
}

/** Category ids the restored data touches, resolved by the caller's lookups. */
export function touchedCategories(
  progress: ProgressStore,
  settings: BackupSettings | null,
  categoryOf: (id: string) => string | undefined,
  isKnown: (categoryId: string) => boolean,
): string[] {
  const out = new Set<string>();
  const add = (id: string | undefined) => {
    if (id && isKnown(id)) out.add(id);
  };
  for (const a of progress.attempts) {
    if (isObject(a) && isObject(a.paper)) {
      const paper = a.paper as Json;
      add(isText(paper.categoryId) ? paper.categoryId : isText(paper.id) ? categoryOf(paper.id) : undefined);
    }
  }
  for (const id of [...progress.favorites, ...progress.reviewed]) if (isText(id)) add(categoryOf(id));
  for (const e of progress.evidence) if (isObject(e) && isText(e.questionId)) add(categoryOf(e.questionId));
  for (const id of settings?.targetExamIds ?? []) add(id);
  if (settings?.primaryExamId) add(settings.primaryExamId);
  return Array.from(out);
}
