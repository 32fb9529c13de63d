// The user's settings as kept in local storage under "zorvik_user_prefs_v1".
// Reading never fails: a missing or broken record gives the defaults, and a
// field of the wrong type falls back on its own. The record is written whole.
import { DEFAULT_UI_LANGUAGE, isUiLanguage, type UiLanguage } from "../locale/uiLanguages";

export const USER_PREFS_KEY = "zorvik_user_prefs_v1";

/** Placeholders that other screens compare against to tell an unedited value. */
export const DEFAULT_CANDIDATE_NAME = "PROMETRIC Taro";
export const DEFAULT_CANDIDATE_ID = "JPN2025-0412-7781";

export type ExamRegion = "jp" | "overseas";

/** The exam-date record: when and where the learner sits the real exam. */
export interface CountdownRecord {
  isSet: boolean;
  examDate: string;
  examTime: string;
  region: ExamRegion;
  jpPref: string;
  jpVenue: string;
  osCountry: string;
  osCity: string;
  osSchool: string;
}

export interface UserPrefs {
  appLocale: UiLanguage;
  completedWizard: boolean;
  primaryExamId: string;
  targetExamIds: string[];
  candidateName: string;
  candidateId: string;
  countdown: CountdownRecord;
}

export function defaultCountdown(): CountdownRecord {
  return {
    isSet: false,
    examDate: "",
    examTime: "09:30",
    region: "jp",
    jpPref: "东京都",
    jpVenue: "",
    osCountry: "",
    osCity: "",
    osSchool: "",
  };
}

export function defaultUserPrefs(): UserPrefs {
  return {
    appLocale: DEFAULT_UI_LANGUAGE,
    completedWizard: false,
    primaryExamId: "",
    targetExamIds: [],
    candidateName: DEFAULT_CANDIDATE_NAME,
    candidateId: DEFAULT_CANDIDATE_ID,
    countdown: defaultCountdown(),
  };
}

function text(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

function nonEmptyText(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

export function normalizeCountdown(raw: unknown): CountdownRecord {
  const d = defaultCountdown();
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) return d;
  const r = raw as Record<string, unknown>;
  return {
    isSet: Boolean(r.isSet),
    examDate: text(r.examDate, d.examDate),
    examTime: nonEmptyText(r.examTime, d.examTime),
    region: r.region === "overseas" ? "overseas" : "jp",
    jpPref: nonEmptyText(r.jpPref, d.jpPref),
    jpVenue: text(r.jpVenue, d.jpVenue),
    osCountry: text(r.osCountry, d.osCountry),
    osCity: text(r.osCity, d.osCity),
    osSchool: text(r.osSchool, d.osSchool),
  };
}

/** Applies the reading rules to any parsed value. */
export function normalizeUserPrefs(raw: unknown): UserPrefs {
  const d = defaultUserPrefs();
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) return d;
  const r = raw as Record<string, unknown>;
  const name = typeof r.candidateName === "string" ? r.candidateName.trim() : "";
  const id = typeof r.candidateId === "string" ? r.candidateId.trim() : "";
  return {
    appLocale: isUiLanguage(r.appLocale) ? r.appLocale : d.appLocale,
    completedWizard: Boolean(r.completedWizard),
    primaryExamId: text(r.primaryExamId, d.primaryExamId),
    targetExamIds: Array.isArray(r.targetExamIds) ? r.targetExamIds.filter((x): x is string => typeof x === "string") : [],
    candidateName: name !== "" ? name : d.candidateName,
    candidateId: id !== "" ? id.toUpperCase() : d.candidateId,
    countdown: normalizeCountdown(r.countdown),
  };
}

function storage(): Storage | undefined {
  try {
    return typeof window !== "undefined" ? window.localStorage : undefined;
  } catch {
    return undefined;
  }
}

export function readUserPrefs(): UserPrefs {
  let raw: string | null | undefined;
  try {
    raw = storage()?.getItem(USER_PREFS_KEY);
  } catch {
    raw = undefined;
  }
  if (!raw) return defaultUserPrefs();
  try {
    return normalizeUserPrefs(JSON.parse(raw));
  } catch {
    return defaultUserPrefs();
  }
}

/** Writes the whole record; false when storage refused it (full, disabled). */
export function writeUserPrefs(prefs: UserPrefs): boolean {
  try {
    const s = storage();
    if (!s) return false;
    s.setItem(USER_PREFS_KEY, JSON.stringify(prefs));
    return true;
  } catch {
    return false;
  }
}
