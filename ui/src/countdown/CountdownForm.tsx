// The schedule form: exam date and start time, the venue in Japan or abroad
// from the directory (or typed), the candidate's name and id, and the rules of
// the test day. It edits a working copy; nothing is stored until it is saved.
import { useMemo, useReducer, type FormEvent, type ReactNode } from "react";
import { isDesktopShell, openExternalUrl } from "../bridge/backendBridge";
import { formatText, homeText } from "../locale/uiText";
import { CANDIDATE_ID_MAX, CANDIDATE_NAME_MAX } from "../onboarding/candidate";
import type { CountdownRecord, ExamRegion } from "../prefs/userPrefs";
import { OptionSelect, type SelectOption } from "../shell/OptionSelect";
import { daysUntil, timeMinus } from "./dates";
import { ExamDatePicker } from "./ExamDatePicker";
import {
  COMMON_SLOTS,
  MANUAL,
  currentCity,
  currentCountry,
  currentPrefecture,
  editedVenue,
  initialFormState,
  reduceForm,
  saveForm,
  type FormAction,
  type StoredCandidate,
} from "./formModel";
import { JP_PREFECTURES, OVERSEAS_COUNTRIES } from "./venueDirectory";
import {
  cityName,
  countryName,
  displayAddress,
  domesticVenueKey,
  findDomesticVenue,
  findOverseasVenue,
  overseasVenueKey,
  prefectureName,
  totalVenues,
  vendorVenuePage,
  venueSummary,
} from "./venues";
import "./countdown.css";

export interface CountdownFormProps {
  countdown: CountdownRecord;
  uiLang: string;
  candidateName: string;
  candidateId: string;
  canEditCandidate: boolean;
  embedded?: boolean;
  formId?: string;
  onSave: (countdown: CountdownRecord) => void;
  onSaveCandidate: (candidate: StoredCandidate) => void;
  onClear: () => void;
  onClose?: () => void;
  onSubmitted?: () => void;
  now?: () => Date;
}

const HOURS: SelectOption[] = Array.from({ length: 24 }, (_, i) => ({ value: String(i).padStart(2, "0"), label: String(i).padStart(2, "0") }));
const MINUTES: SelectOption[] = Array.from({ length: 60 }, (_, i) => ({ value: String(i).padStart(2, "0"), label: String(i).padStart(2, "0") }));

function openVendorPage(address: string): void {
  if (isDesktopShell()) void openExternalUrl(address);
  else window.open(address, "_blank", "noopener,noreferrer");
}

function Field({ label, children, wide = false }: { label: ReactNode; children: ReactNode; wide?: boolean }) {
  return (
    <label className={`zv-cd-field ${wide ? "zv-wide" : ""}`}>
      <span className="zv-cd-field-label">{label}</span>
      {children}
    </label>
  );
}

export function CountdownForm(props: CountdownFormProps) {
  const { uiLang, canEditCandidate } = props;
  const t = homeText(uiLang);
  const now = props.now ?? (() => new Date());
  const stored = { countdown: props.countdown, candidateName: props.candidateName, candidateId: props.candidateId };
  const [state, dispatchRaw] = useReducer(
    (s: ReturnType<typeof initialFormState>, a: FormAction) => reduceForm(s, a, uiLang),
    undefined,
    () => initialFormState(props.countdown, stored, uiLang, now()),
  );
  const dispatch = dispatchRaw;
  const days = daysUntil(state.date, now());
  const time = `${state.hour}:${state.minute}`;
  const pref = currentPrefecture(state);
  const country = currentCountry(state);
  const city = currentCity(state);
  const listedVenue = state.venueManual ? undefined : findDomesticVenue(pref, state.venueText);
  const listedSchool = state.schoolManual ? undefined : findOverseasVenue(city, state.schoolText);

  const prefOptions = useMemo<SelectOption[]>(
    () => [
      ...JP_PREFECTURES.map((p) => ({
        value: p.prefJa,
        label: prefectureName(p, uiLang),
        meta: formatText(t.venueCount, { n: p.venues.length }),
        keywords: [p.prefJa, p.prefZh, prefectureName(p, "en"), prefectureName(p, uiLang)],
      })),
      { value: MANUAL, label: t.customPrefOption },
    ],
    [uiLang, t],
  );
  const venueOptions: SelectOption[] = [
    ...(pref?.venues ?? []).map((v) => ({ value: domesticVenueKey(v), label: v.name, meta: `${v.city} · ${v.code}`, keywords: [v.name, v.city, v.code] })),
    { value: MANUAL, label: t.customVenueOption },
  ];
  const countryOptions = useMemo<SelectOption[]>(
    () => [
      ...OVERSEAS_COUNTRIES.map((c) => ({
        value: c.countryJa,
        label: countryName(c, uiLang),
        meta: formatText(t.venueCount, { n: totalVenues(c) }),
        keywords: [c.countryJa, c.countryZh, countryName(c, "en"), countryName(c, uiLang)],
      })),
      { value: MANUAL, label: t.customCountryOption },
    ],
    [uiLang, t],
  );
  const cityOptions: SelectOption[] = [
    ...(country?.cities ?? []).map((c) => ({ value: c.cityJa, label: cityName(c, uiLang), keywords: [c.cityJa, c.cityZh, cityName(c, "en"), cityName(c, uiLang)] })),
    { value: MANUAL, label: t.customCityOption },
  ];
  const schoolOptions: SelectOption[] = [
    ...(city?.venues ?? []).map((v) => ({ value: overseasVenueKey(v), label: v.name, meta: v.code, keywords: [v.name, v.code, v.operator] })),
    { value: MANUAL, label: t.customVenueOption },
  ];

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    const result = saveForm(state, stored, canEditCandidate, uiLang, now());
    if (!result.ok) {
      dispatch({ type: "errors", nameError: result.nameError, idError: result.idError });
      return;
    }
    if (result.candidate) props.onSaveCandidate(result.candidate);
    if (result.countdown) props.onSave(result.countdown);
    props.onSubmitted?.();
    props.onClose?.();
  };
  const clear = () => {
    props.onClear();
    // The embedded form stays on screen: it shows the cleared schedule.
    dispatch({ type: "scheduleCleared", now: now() });
    props.onClose?.();
  };

  const regionButton = (region: ExamRegion, title: string, sub: string) => (
    <button
      type="button"
      className={`zv-cd-region ${state.region === region ? "zv-active" : ""}`}
      aria-pressed={state.region === region}
      onClick={() => dispatch({ type: "region", region })}
    >
      <strong>{title}</strong>
      <span>{sub}</span>
    </button>
  );

  const manualText = (value: string, placeholder: string, action: (text: string) => FormAction, onList?: () => void) => (
    <div className="zv-cd-manual">
      <input className="zv-cd-input" value={value} placeholder={placeholder} maxLength={80} onChange={(e) => dispatch(action(e.target.value))} />
      {onList ? (
        <button type="button" className="zv-cd-link-btn" onClick={onList}>
          {t.backToList}
        </button>
      ) : null}
    </div>
  );

  const address = vendorVenuePage(uiLang, state.region);
  const idInvalid = state.idError !== "";

  return (
    <form id={props.formId} className={`zv-cd-form ${props.embedded ? "zv-embedded" : ""}`} onSubmit={submit} noValidate>
      {/* In the dialog only these fields scroll; the buttons stay at the bottom. */}
      <div className="zv-cd-fields">
      <div className="zv-cd-row zv-cd-when">
        <div className="zv-cd-days">
          <span className="zv-cd-field-label">{t.daysToExamLabel}</span>
          <span className="zv-cd-days-value" data-testid="countdown-form-days">
            {days} <small>{t.dayUnit}</small>
          </span>
        </div>
        <Field label={t.examDateLabel}>
          <ExamDatePicker value={state.date} uiLang={uiLang} todayLabel={t.todayLabel} label={t.examDateLabel} now={now} onChange={(date) => dispatch({ type: "date", date })} />
        </Field>
        <Field label={t.startTimeLabel}>
          <span className="zv-cd-time">
            <OptionSelect compact options={HOURS} value={state.hour} maxListHeight={196} ariaLabel={`${t.startTimeLabel} (h)`} onChange={(hour) => dispatch({ type: "hour", hour })} />
            <b>:</b>
            <OptionSelect compact options={MINUTES} value={state.minute} maxListHeight={196} ariaLabel={`${t.startTimeLabel} (min)`} onChange={(minute) => dispatch({ type: "minute", minute })} />
          </span>
        </Field>
      </div>
      <div className="zv-cd-slots">
        <span>{t.commonSlots}</span>
        {COMMON_SLOTS.map((slot) => (
          <button key={slot} type="button" className={`zv-cd-slot ${time === slot ? "zv-active" : ""}`} onClick={() => dispatch({ type: "slot", time: slot })}>
            {slot}
          </button>
        ))}
        <span className="zv-cd-latest">{formatText(t.latestArrival, { t: timeMinus(time, 30) })}</span>
      </div>

      <div className="zv-cd-section-label">{t.examVenueLabel}</div>
      <div className="zv-cd-regions">
        {regionButton("jp", t.jpDomesticTitle, t.jpDomesticSub)}
        {regionButton("overseas", t.overseasTitle, t.overseasSub)}
      </div>

      {state.region === "jp" ? (
        <div className="zv-cd-panel">
          <div className="zv-cd-row">
            <Field label={t.prefectureLabel}>
              <OptionSelect
                search
                options={prefOptions}
                value={state.prefManual ? MANUAL : pref?.prefJa}
                placeholder={state.prefText}
                searchPlaceholder={t.searchPrefecture}
                emptyText={t.noMatch}
                ariaLabel={t.prefectureLabel}
                onChange={(prefJa) => dispatch({ type: "prefecture", prefJa })}
              />
              {state.prefManual ? manualText(state.prefText, t.manualPrefPlaceholder, (text) => ({ type: "prefText", text })) : null}
            </Field>
            <Field label={t.venueNameLabel} wide>
              <OptionSelect
                search={venueOptions.length > 6}
                options={venueOptions}
                value={state.venueManual ? MANUAL : listedVenue ? domesticVenueKey(listedVenue) : undefined}
                placeholder={state.venueText}
                searchPlaceholder={t.searchVenue}
                emptyText={t.noMatch}
                ariaLabel={t.venueNameLabel}
                onChange={(key) => dispatch({ type: "venue", key })}
              />
              {state.venueManual
                ? manualText(state.venueText, t.manualVenuePlaceholder, (text) => ({ type: "venueText", text }), pref && pref.venues.length > 0 ? () => dispatch({ type: "venueList" }) : undefined)
                : null}
            </Field>
          </div>
          <p className="zv-cd-official">
            {listedVenue ? (
              <>
                {t.officialVenuePrefix} {listedVenue.city} · {t.venueCodePrefix}
                {listedVenue.code}
              </>
            ) : (
              <span className="zv-cd-custom">{t.customEntryNotice}</span>
            )}
          </p>
        </div>
      ) : (
        <div className="zv-cd-panel">
          <div className="zv-cd-row">
            <Field label={t.countryLabel}>
              <OptionSelect
                search
                options={countryOptions}
                value={state.countryManual ? MANUAL : country?.countryJa}
                placeholder={state.countryText}
                searchPlaceholder={t.searchCountry}
                emptyText={t.noMatch}
                ariaLabel={t.countryLabel}
                onChange={(countryJa) => dispatch({ type: "country", countryJa })}
              />
              {state.countryManual ? manualText(state.countryText, t.manualCountryPlaceholder, (text) => ({ type: "countryText", text }), () => dispatch({ type: "countryList" })) : null}
            </Field>
            <Field label={t.cityLabel}>
              <OptionSelect
                search={cityOptions.length > 6}
                options={cityOptions}
                value={state.cityManual ? MANUAL : city?.cityJa}
                placeholder={state.cityText}
                searchPlaceholder={t.searchCity}
                emptyText={t.noMatch}
                ariaLabel={t.cityLabel}
                onChange={(cityJa) => dispatch({ type: "city", cityJa })}
              />
              {state.cityManual
                ? manualText(state.cityText, t.manualCityPlaceholder, (text) => ({ type: "cityText", text }), country && country.cities.length > 0 ? () => dispatch({ type: "cityList" }) : undefined)
                : null}
            </Field>
            <Field label={t.schoolVenueLabel} wide>
              <OptionSelect
                search={schoolOptions.length > 6}
                options={schoolOptions}
                value={state.schoolManual ? MANUAL : listedSchool ? overseasVenueKey(listedSchool) : undefined}
                placeholder={state.schoolText}
                searchPlaceholder={t.searchVenue}
                emptyText={t.noMatch}
                ariaLabel={t.schoolVenueLabel}
                onChange={(key) => dispatch({ type: "school", key })}
              />
              {state.schoolManual
                ? manualText(state.schoolText, t.manualSchoolPlaceholder, (text) => ({ type: "schoolText", text }), city && city.venues.length > 0 ? () => dispatch({ type: "schoolList" }) : undefined)
                : null}
            </Field>
          </div>
          <p className="zv-cd-official">
            {listedSchool ? (
              <>
                {listedSchool.operator ? `${t.operatorPrefix} ${listedSchool.operator} · ` : t.venueCodePrefix}
                {listedSchool.code}
              </>
            ) : (
              <span className="zv-cd-custom">{t.customEntryNotice}</span>
            )}
          </p>
        </div>
      )}

      <p className="zv-cd-preview">
        <span>{t.displayFormat}</span> <strong data-testid="countdown-preview">{venueSummary(editedVenue(state, uiLang), uiLang)}</strong>
      </p>

      <div className="zv-cd-candidate">
        <div className="zv-cd-candidate-head">
          <span className="zv-cd-section-label">{t.step3Candidate}</span>
          {canEditCandidate ? (
            <button type="button" className="zv-cd-link-btn" onClick={() => dispatch({ type: "restoreDefault" })}>
              {t.restoreDefault}
            </button>
          ) : (
            <span className="zv-cd-locked">{t.lockedInExamLong}</span>
          )}
        </div>
        <div className="zv-cd-row">
          <Field label={t.nameLabel}>
            <input
              className="zv-cd-input"
              value={state.name}
              maxLength={CANDIDATE_NAME_MAX}
              placeholder={t.candidateNamePlaceholder}
              disabled={!canEditCandidate}
              onChange={(e) => dispatch({ type: "name", name: e.target.value })}
              data-testid="countdown-name"
            />
          </Field>
          <Field label={t.candidateIdLabel} wide>
            <span className="zv-cd-id">
              <input
                className={`zv-cd-input zv-cd-mono ${idInvalid ? "zv-invalid" : ""}`}
                value={state.id}
                maxLength={CANDIDATE_ID_MAX}
                placeholder="JP1234567"
                disabled={!canEditCandidate}
                aria-invalid={idInvalid}
                onChange={(e) => dispatch({ type: "id", id: e.target.value })}
                onBlur={() => dispatch({ type: "idBlur" })}
                data-testid="countdown-id"
              />
              <button type="button" className="zv-btn zv-btn-neutral" disabled={!canEditCandidate} onClick={() => dispatch({ type: "randomId" })}>
                {t.randomBtn}
              </button>
            </span>
          </Field>
        </div>
        <p className="zv-cd-hint">{t.candidateIdHint}</p>
        {state.nameError || state.idError ? (
          <p className="zv-cd-error" role="alert">
            {[state.nameError, state.idError].filter(Boolean).join(" ")}
          </p>
        ) : null}
      </div>

      <div className="zv-cd-rules">
        <strong>{t.officialRuleLabel}</strong> {t.officialRuleText}{" "}
        <a
          href={address}
          onClick={(e) => {
            e.preventDefault();
            openVendorPage(address);
          }}
        >
          {displayAddress(address)}
        </a>
      </div>
      </div>

      {props.embedded ? (
        props.countdown.isSet ? (
          <div className="zv-cd-actions">
            <button type="button" className="zv-btn zv-btn-neutral" onClick={clear}>
              {t.clearReset}
            </button>
          </div>
        ) : null
      ) : (
        <div className="zv-cd-actions">
          {props.countdown.isSet ? (
            <button type="button" className="zv-btn zv-btn-neutral zv-cd-clear" onClick={clear}>
              {t.clearReset}
            </button>
          ) : null}
          <span className="zv-cd-grow" />
          <button type="button" className="zv-btn zv-btn-neutral" onClick={() => props.onClose?.()}>
            {t.cancel}
          </button>
          <button type="submit" className="zv-btn zv-btn-blue" data-testid="countdown-save">
            {t.save}
          </button>
        </div>
      )}
    </form>
  );
}
