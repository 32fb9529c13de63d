// The schedule form's working copy: start values from the stored record, the
// cascading venue choices, and what a save writes. Pure: the form component
// keeps the state and the current moment is passed in.
import { homeText } from "../locale/uiText";
import { DEFAULT_CANDIDATE_ID, DEFAULT_CANDIDATE_NAME, defaultCountdown, type CountdownRecord, type ExamRegion } from "../prefs/userPrefs";
import { candidateNameToSave, normalizeCandidateId, randomCandidateId, validateCandidateId } from "../onboarding/candidate";
import { DEFAULT_EXAM_TIME, PROPOSED_DAYS_AHEAD, dateInDays, parseTime } from "./dates";
import { JP_PREFECTURES, OVERSEAS_COUNTRIES, type OverseasCountry } from "./venueDirectory";
import {
  DEFAULT_CITY,
  DEFAULT_COUNTRY,
  DEFAULT_PREFECTURE,
  cityName,
  countryName,
  domesticVenueKey,
  findCity,
  findCountry,
  findDomesticVenue,
  findOverseasVenue,
  findPrefecture,
  overseasVenueKey,
  prefectureName,
  storedName,
} from "./venues";

export const COMMON_SLOTS = ["09:30", "10:00", "13:00", "14:30", "16:00"] as const;
export const DEFAULT_JP_VENUE = "御茶ノ水ソラシティ（JPM2 / JPM3）";

export interface CountdownFormState {
  date: string;
  hour: string;
  minute: string;
  region: ExamRegion;
  prefText: string;
  prefManual: boolean;
  venueText: string;
  venueManual: boolean;
  countryText: string;
  countryManual: boolean;
  cityText: string;
  cityManual: boolean;
  schoolText: string;
  schoolManual: boolean;
  name: string;
  id: string;
  nameError: string;
  idError: string;
  /** A date, time or venue was changed since the form opened. */
  touched: boolean;
}

export interface StoredCandidate {
  candidateName: string;
  candidateId: string;
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

export function initialFormState(countdown: CountdownRecord, candidate: StoredCandidate, uiLang: string, now: Date): CountdownFormState {
  const time = parseTime(countdown.examTime);
  const region: ExamRegion = countdown.region === "overseas" ? "overseas" : "jp";

  const storedPref = countdown.jpPref.trim() || DEFAULT_PREFECTURE;
  const pref = findPrefecture(storedPref);
  const venue = findDomesticVenue(pref, countdown.jpVenue) ?? (countdown.jpVenue.trim() ? undefined : pref?.venues[0]);
  const venueText = venue ? domesticVenueKey(venue) : countdown.jpVenue.trim() || DEFAULT_JP_VENUE;

  const storedCountry = countdown.osCountry.trim();
  const country = findCountry(storedCountry || DEFAULT_COUNTRY);
  const storedCity = countdown.osCity.trim();
  const city = storedCity ? findCity(country, storedCity) : (findCity(country, DEFAULT_CITY) ?? country?.cities[0]);
  const storedSchool = countdown.osSchool.trim();
  const school = storedSchool ? findOverseasVenue(city, storedSchool) : city?.venues[0];

  return {
    date: countdown.isSet && countdown.examDate.trim() ? countdown.examDate.trim() : dateInDays(PROPOSED_DAYS_AHEAD, now),
    hour: time ? pad2(time.hour) : "09",
    minute: time ? pad2(time.minute) : "30",
    region,
    prefText: pref ? prefectureName(pref, uiLang) : storedPref,
    prefManual: !pref,
    venueText,
    venueManual: pref ? !venue : true,
    countryText: country ? countryName(country, uiLang) : storedCountry,
    countryManual: storedCountry !== "" && !findCountry(storedCountry),
    cityText: city ? cityName(city, uiLang) : storedCity,
    cityManual: !city,
    schoolText: school ? overseasVenueKey(school) : storedSchool || "Philippines Manila Makati City (PHJ01)",
    schoolManual: !school,
    name: candidate.candidateName === "" || candidate.candidateName === DEFAULT_CANDIDATE_NAME ? "" : candidate.candidateName,
    id: candidate.candidateId || DEFAULT_CANDIDATE_ID,
    nameError: "",
    idError: "",
    touched: false,
  };
}

/** Marks the schedule as touched. */
function edit(state: CountdownFormState, change: Partial<CountdownFormState>): CountdownFormState {
  return { ...state, ...change, touched: true };
}

export const MANUAL = "__manual__";

export type FormAction =
  | { type: "date"; date: string }
  | { type: "hour"; hour: string }
  | { type: "minute"; minute: string }
  | { type: "slot"; time: string }
  | { type: "region"; region: ExamRegion }
  | { type: "prefecture"; prefJa: string }
  | { type: "prefText"; text: string }
  | { type: "venue"; key: string }
  | { type: "venueText"; text: string }
  | { type: "venueList" }
  | { type: "country"; countryJa: string }
  | { type: "countryText"; text: string }
  | { type: "countryList" }
  | { type: "city"; cityJa: string }
  | { type: "cityText"; text: string }
  | { type: "cityList" }
  | { type: "school"; key: string }
  | { type: "schoolText"; text: string }
  | { type: "schoolList" }
  | { type: "name"; name: string }
  | { type: "id"; id: string }
  | { type: "idBlur" }
  | { type: "randomId"; id?: string }
  | { type: "restoreDefault" }
  /** The stored schedule was cleared: its fields start again; the candidate stays as typed. */
  | { type: "scheduleCleared"; now: Date }
  | { type: "errors"; nameError: string; idError: string };

function countryCascade(country: OverseasCountry, uiLang: string): Partial<CountdownFormState> {
  const city = country.cities[0];
  const school = city?.venues[0];
  return {
    countryText: countryName(country, uiLang),
    countryManual: false,
    cityText: city ? cityName(city, uiLang) : "",
    cityManual: !city,
    schoolText: school ? overseasVenueKey(school) : "",
    schoolManual: !school,
  };
}

export function currentPrefecture(state: CountdownFormState) {
  return state.prefManual ? undefined : findPrefecture(state.prefText);
}

export function currentCountry(state: CountdownFormState) {
  return state.countryManual ? undefined : findCountry(state.countryText);
}

export function currentCity(state: CountdownFormState) {
  return state.cityManual ? undefined : findCity(currentCountry(state), state.cityText);
}

export function reduceForm(state: CountdownFormState, action: FormAction, uiLang: string): CountdownFormState {
  switch (action.type) {
    case "date":
      return edit(state, { date: action.date });
    case "hour":
      return edit(state, { hour: action.hour });
    case "minute":
      return edit(state, { minute: action.minute });
    case "slot": {
      const [hour = "09", minute = "30"] = action.time.split(":");
      return edit(state, { hour, minute });
    }
    case "region":
      return edit(state, { region: action.region });
    case "prefecture": {
      if (action.prefJa === MANUAL) return edit(state, { prefManual: true, prefText: "", venueManual: true, venueText: "" });
      const p = JP_PREFECTURES.find((x) => x.prefJa === action.prefJa);
      if (!p) return state;
      const first = p.venues[0];
      return edit(state, { prefManual: false, prefText: prefectureName(p, uiLang), venueManual: !first, venueText: first ? domesticVenueKey(first) : "" });
    }
    case "prefText":
      return edit(state, { prefText: action.text });
    case "venue": {
      if (action.key === MANUAL) return edit(state, { venueManual: true, venueText: "" });
      return edit(state, { venueManual: false, venueText: action.key });
    }
    case "venueText":
      return edit(state, { venueText: action.text });
    case "venueList": {
      const first = currentPrefecture(state)?.venues[0];
      return first ? edit(state, { venueManual: false, venueText: domesticVenueKey(first) }) : state;
    }
    case "country": {
      if (action.countryJa === MANUAL) {
        return edit(state, { countryManual: true, countryText: "", cityManual: true, cityText: "", schoolManual: true, schoolText: "" });
      }
      const c = OVERSEAS_COUNTRIES.find((x) => x.countryJa === action.countryJa);
      return c ? edit(state, countryCascade(c, uiLang)) : state;
    }
    case "countryText":
      return edit(state, { countryText: action.text });
    case "countryList":
      return edit(state, countryCascade(OVERSEAS_COUNTRIES[0]!, uiLang));
    case "city": {
      if (action.cityJa === MANUAL) return edit(state, { cityManual: true, cityText: "", schoolManual: true, schoolText: "" });
      const city = currentCountry(state)?.cities.find((x) => x.cityJa === action.cityJa);
      if (!city) return state;
      const school = city.venues[0];
      return edit(state, { cityManual: false, cityText: cityName(city, uiLang), schoolManual: !school, schoolText: school ? overseasVenueKey(school) : "" });
    }
    case "cityText":
      return edit(state, { cityText: action.text });
    case "cityList": {
      const city = currentCountry(state)?.cities[0];
      if (!city) return state;
      const school = city.venues[0];
      return edit(state, { cityManual: false, cityText: cityName(city, uiLang), schoolManual: !school, schoolText: school ? overseasVenueKey(school) : "" });
    }
    case "school":
      if (action.key === MANUAL) return edit(state, { schoolManual: true, schoolText: "" });
      return edit(state, { schoolManual: false, schoolText: action.key });
    case "schoolText":
      return edit(state, { schoolText: action.text });
    case "schoolList": {
      const school = currentCity(state)?.venues[0];
      return school ? edit(state, { schoolManual: false, schoolText: overseasVenueKey(school) }) : state;
    }
    case "name":
      return { ...state, name: action.name, nameError: "" };
    case "id":
      return { ...state, id: action.id, idError: "" };
    case "idBlur":
      return { ...state, id: normalizeCandidateId(state.id) };
    case "randomId":
      return { ...state, id: action.id ?? randomCandidateId(), idError: "" };
    case "restoreDefault":
      return { ...state, name: "", id: DEFAULT_CANDIDATE_ID, nameError: "", idError: "" };
    case "scheduleCleared": {
      const fresh = initialFormState(defaultCountdown(), { candidateName: "", candidateId: "" }, uiLang, action.now);
      return { ...fresh, name: state.name, id: state.id, nameError: state.nameError, idError: state.idError };
    }
    case "errors":
      return { ...state, nameError: action.nameError, idError: action.idError };
  }
}

/** The venue fields of the working copy as a record would hold them; places of the directory in their stored form. */
export function editedVenue(state: CountdownFormState, uiLang: string): Pick<CountdownRecord, "region" | "jpPref" | "jpVenue" | "osCountry" | "osCity" | "osSchool"> {
  const t = homeText(uiLang);
  const pref = currentPrefecture(state);
  const country = currentCountry(state);
  const city = currentCity(state);
  return {
    region: state.region,
    jpPref: pref ? storedName(pref.prefJa, pref.prefZh, uiLang) : state.prefText.trim(),
    jpVenue: state.venueText.trim() || t.venueUnset,
    osCountry: country ? storedName(country.countryJa, country.countryZh, uiLang) : state.countryText.trim() || t.countryLabel,
    osCity: city ? storedName(city.cityJa, city.cityZh, uiLang) : state.cityText.trim() || t.cityLabel,
    osSchool: state.schoolText.trim() || t.schoolVenueLabel,
  };
}

export type FormSave =
  | { ok: false; nameError: string; idError: string }
  | { ok: true; candidate?: StoredCandidate; countdown?: CountdownRecord };

/** What saving the form writes: the candidate (when it may be edited) and the
 *  schedule, only when one was set before or the schedule was touched: the
 *  date and centre the form proposes are not the learner's until they touch them. */
export function saveForm(
  state: CountdownFormState,
  stored: { countdown: CountdownRecord } & StoredCandidate,
  canEditCandidate: boolean,
  uiLang: string,
  now: Date,
): FormSave {
  const result: { ok: true; candidate?: StoredCandidate; countdown?: CountdownRecord } = { ok: true };
  if (canEditCandidate) {
    const name = candidateNameToSave(state.name, stored.candidateName, DEFAULT_CANDIDATE_NAME);
    const id = validateCandidateId(state.id, uiLang);
    const nameError = name ? "" : homeText(uiLang).candidateNameEmptyErr;
    const idError = id.ok ? "" : id.error;
    if (nameError || idError) return { ok: false, nameError, idError };
    result.candidate = { candidateName: name, candidateId: (id as { value: string }).value };
  }
  if (stored.countdown.isSet || state.touched) {
    const time = parseTime(`${state.hour}:${state.minute}`);
    result.countdown = {
      ...defaultCountdown(),
      isSet: true,
      examDate: state.date.trim() || dateInDays(PROPOSED_DAYS_AHEAD, now),
      examTime: time ? `${pad2(time.hour)}:${pad2(time.minute)}` : DEFAULT_EXAM_TIME,
      ...editedVenue(state, uiLang),
    };
  }
  return result;
}
