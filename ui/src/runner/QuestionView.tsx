// The question on screen: stem with readings or its translation, pictures,
// the audio control, the options or the typed-answer field, and for a
// checked question its result, explanation, transcript and textbook link.
import { useId, useState } from "react";
import type { Paper, Question } from "../bank/types";
import { AudioPlayButton, isPlayableAudio, playButtonState, questionTranscript, useClipDuration, type ListeningPlayback } from "../listening";
import { OFFICIAL_EXAM_LANGUAGES, categoryOfId } from "../catalog";
import { answerInputHelp, checkAnswer, correctAnswerText, optionLetter } from "../checking/answerCheck";
import { appText, formatText, uiText } from "../locale/uiText";
import { isUiLanguage, uiLanguageInfo, type UiLanguage } from "../locale/uiLanguages";
import { RubyText } from "../readings/RubyText";
import { PackFileFailure } from "../updates/PackFileFailure";
import { ExplanationPanel } from "../results";
import type { RunnerContext } from "./runnerModel";
import { AnswerOptions } from "./AnswerOptions";
import { EXAM_CHROME, digitsOnlyHint } from "./runnerText";

function translationOf(q: Question, language: string): { stem: string; options: string[] } | undefined {
  // A question localised for display carries its translation with the fall-backs resolved.
  if (q.translationLanguage !== undefined) {
    if (q.translationLanguage === "ja" && !q.optionTranslationLanguages?.some((l) => l !== "ja")) return undefined;
    return { stem: q.tr, options: q.optionsTr ?? [] };
  }
  if (language === "en") {
    if (!q.english?.stem) return undefined;
    return { stem: q.english.stem, options: q.english.options ?? [] };
  }
  if (language === "zh" || language === "zh-TW") {
    if (!q.tr) return undefined;
    return { stem: q.tr, options: q.optionsTr ?? [] };
  }
  return undefined;
}

/** Names the language a translated text fell back to, when it is not the one asked for. */
function FallbackMark({ language, wanted }: { language: string | undefined; wanted: string }) {
  if (!language || language === wanted || !isUiLanguage(language)) return null;
  return <span className="zv-runner-tr-lang">{uiLanguageInfo(language).nativeName}</span>;
}

export interface QuestionViewProps {
  question: Question;
  paper: Paper;
  sectionTitle: string;
  number: number;
  count: number;
  mode: RunnerContext["mode"];
  uiLang: UiLanguage;
  contentLang: string;
  value: number | string | undefined;
  checked: boolean;
  locked: boolean;
  zoom: number;
  translationOpen: boolean;
  onToggleTranslation: () => void;
  onAnswer: (value: number | string) => void;
  onZoomImage: (src: string) => void;
  onRedo: () => void;
  playback: ListeningPlayback;
  playsUsed: number;
  playLimit: number;
  exhausted: boolean;
  onPlay: () => void;
  hasTextbooks: boolean;
  onOpenTextbook: () => void;
}

export function QuestionView(props: QuestionViewProps) {
  const { question: q, paper, mode, uiLang, contentLang, value, checked } = props;
  const live = mode === "exam";
  const t = uiText(uiLang);
  const app = appText(uiLang);
  const showRuby = paper.examConfig?.showRuby !== false && paper.subjectId !== "agri";
  const listening = paper.sections.find((s) => s.questions.some((other) => other.id === q.id))?.listening === true;
  const translated = translationOf(q, contentLang);
  // The live exam shows a translated stem for questions without audio outside listening sections.
  const useTranslation = live && contentLang !== "ja" && !listening && !q.audio && translated !== undefined;
  const stem = useTranslation ? translated!.stem : q.text;
  const options = q.options ?? [];
  const optionTexts = useTranslation ? options.map((o, i) => translated!.options[i] || o) : options;
  const offerTranslation =
    !live &&
    contentLang !== "ja" &&
    OFFICIAL_EXAM_LANGUAGES.some((l) => l.code === contentLang) &&
    translated !== undefined &&
    (translated.stem !== q.text || translated.options.some((o, i) => o && o !== options[i]));
  const result = checked ? checkAnswer(q, value) : undefined;
  const images = q.stemImages?.length ? q.stemImages : q.image ? [q.image] : [];
  const [typedNote, setTypedNote] = useState(false);
  const clipDuration = useClipDuration(q.audio);
  const playing = props.playback.playingId === q.id;
  const transcript = questionTranscript(q);
  const stemId = `zv-runner-stem-${useId()}`;

  return (
    <div className="zv-runner-question" style={{ fontSize: `${18 * props.zoom}px` }}>
      <div className="zv-runner-qhead">
        <span className="zv-runner-section-title">{props.sectionTitle}</span>
        <span className="zv-runner-qnumber">{live ? `${EXAM_CHROME.question} ${props.number} / ${props.count}` : formatText(app.questionIndex, { n: props.number })}</span>
      </div>
      <div className="zv-runner-stem" id={stemId}>
        {useTranslation ? <span>{stem}</span> : <RubyText text={stem} segments={q.ruby?.stem} enabled={showRuby} />}
      </div>
      {images.length ? (
        <div className="zv-runner-images">
          {images.map((src) => (
            <button key={src} type="button" className="zv-runner-image-btn" onClick={() => props.onZoomImage(src)} title={app.clickToZoom}>
              <img src={src} alt={app.questionFigureAlt} />
            </button>
          ))}
        </div>
      ) : null}
      {q.audio ? (
        <div className="zv-runner-audio">
          <AudioPlayButton
            language={live ? "en" : uiLang}
            practice={mode === "practice"}
            live={live}
            state={playButtonState(playing, props.exhausted)}
            replayable={!live || props.playLimit > 1}
            playsUsed={props.playsUsed}
            playLimit={props.playLimit}
            position={playing ? props.playback.position : 0}
            duration={playing ? (props.playback.duration ?? clipDuration) : clipDuration}
            onPlay={props.onPlay}
          />
        </div>
      ) : null}
      {props.playback.failedId === q.id ? (
        // A clip of the pack that does not play may be a damaged pack: it is checked, and the repair offered.
        q.audio && isPlayableAudio(q.audio.trim()) ? (
          <PackFileFailure
            categoryId={categoryOfId(q.id) ?? paper.categoryId}
            language={uiLang}
            live={live}
            fallback={<p className="zv-runner-audio-failed" role="alert">{live ? EXAM_CHROME.audioFailed : t.audioFailed}</p>}
            onRepaired={props.playback.clearFailure}
          />
        ) : (
          <p className="zv-runner-audio-failed" role="alert">
            {live ? EXAM_CHROME.audioFailed : t.audioFailed}
          </p>
        )
      ) : null}
      {offerTranslation ? (
        <div className="zv-runner-translation">
          <button type="button" className="zv-runner-translation-toggle" onClick={props.onToggleTranslation} aria-expanded={props.translationOpen}>
            {t.translation} {props.translationOpen ? "▲" : "▼"}
          </button>
          {props.translationOpen ? (
            <div className="zv-runner-translation-body" lang={contentLang}>
              <p lang={q.translationLanguage}>
                {translated!.stem}
                <FallbackMark language={q.translationLanguage} wanted={contentLang} />
              </p>
              {q.type === "choice"
                ? options.map((_, i) => (
                    <p key={i} lang={q.optionTranslationLanguages?.[i]}>
                      {optionLetter(i)}. {translated!.options[i] || options[i]}
                      <FallbackMark language={q.optionTranslationLanguages?.[i]} wanted={contentLang} />
                    </p>
                  ))
                : null}
            </div>
          ) : null}
        </div>
      ) : null}
      {q.type === "choice" ? (
        <AnswerOptions
          className={`zv-runner-options ${q.optionImages?.some((l) => l.length) ? "zv-runner-options-2col" : ""}`}
          labelledBy={stemId}
          chosen={typeof value === "number" ? value : undefined}
          disabled={props.locked || mode === "review"}
          chooseOnArrow={!(mode === "practice" && checked)}
          onChoose={props.onAnswer}
          options={optionTexts.map((text, i) => {
            const chosen = value === i;
            const correct = q.answer === i;
            let look = chosen ? "zv-opt-chosen" : "";
            let tag = "";
            if (result && mode !== "exam") {
              if (correct) {
                look = "zv-opt-correct";
                tag = t.correctAnswer;
              } else if (chosen) {
                look = "zv-opt-wrong";
                tag = t.yourChoice;
              }
            }
            return {
              className: `zv-runner-option ${look}`,
              body: (
                <>
                  <span className="zv-runner-option-letter">{optionLetter(i)}</span>
                  <span className="zv-runner-option-text">
                    {useTranslation ? text : <RubyText text={text} segments={q.optionIds ? q.ruby?.optionsById?.[q.optionIds[i] ?? ""] : undefined} enabled={showRuby} />}
                    {q.optionImages?.[i]?.map((src) => <img key={src} className="zv-runner-option-img" style={{ zoom: 1 / props.zoom }} src={src} alt={app.optionFigureAlt} />)}
                  </span>
                  {tag ? <span className="zv-runner-option-tag">{tag}</span> : null}
                </>
              ),
            };
          })}
        />
      ) : (
        <TypedAnswer
          question={q}
          value={value}
          uiLang={uiLang}
          chromeLang={live ? "en" : uiLang}
          disabled={props.locked || mode === "review"}
          onNote={setTypedNote}
          note={typedNote}
          onAnswer={props.onAnswer}
        />
      )}
      {result && mode !== "exam" ? (
        <div className="zv-runner-result">
          <div className={`zv-runner-result-head ${result.correct ? "zv-ok" : "zv-bad"}`}>
            <strong>
              {!result.answered ? app.unansweredLabel : !result.validFormat ? t.invalidFormat : result.correct ? t.correctFeedback : t.incorrectFeedback}
            </strong>
            {q.type !== "choice" || !result.answered ? (
              <span>
                {t.correctAnswer}: {correctAnswerText(q, uiLang)}
              </span>
            ) : null}
            {mode === "practice" ? (
              <button type="button" className="zv-runner-redo" onClick={props.onRedo}>
                {app.redoQuestion}
              </button>
            ) : null}
          </div>
          <ExplanationPanel question={q} answer={value} language={uiLang} showAllOptions={mode === "review"} tone={mode === "review" ? "green" : "blue"} />
          {q.audio ? (
            <div className="zv-runner-transcript">
              <strong>{t.transcript}</strong>
              <p>{transcript ?? t.noTranscript}</p>
              {q.transcriptTr && q.transcriptLanguage !== "ja" && q.transcriptTr !== transcript ? (
                <p className="zv-runner-transcript-tr" lang={q.transcriptLanguage}>
                  {q.transcriptTr}
                  <FallbackMark language={q.transcriptLanguage} wanted={contentLang} />
                </p>
              ) : null}
            </div>
          ) : null}
          {props.hasTextbooks ? (
            <div className="zv-runner-textbook">
              <div>
                <strong>{app.companionTextbook}</strong>
                <p>{q.textbookRefs?.[0]?.pdfPage ? formatText(app.linkedPage, { page: q.textbookRefs[0].pdfPage }) : app.openTextbookHint}</p>
              </div>
              <button type="button" className="zv-btn zv-btn-neutral" onClick={props.onOpenTextbook}>
                {q.textbookRefs?.[0]?.pdfPage ? app.openTextbookPage : app.openTextbook}
              </button>
            </div>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

function TypedAnswer(props: {
  question: Question;
  value: number | string | undefined;
  uiLang: UiLanguage;
  chromeLang: string;
  disabled: boolean;
  note: boolean;
  onNote: (on: boolean) => void;
  onAnswer: (value: string) => void;
}) {
  const { question: q } = props;
  const time = q.answerFormat === "time_hhmm";
  const text = typeof props.value === "string" || typeof props.value === "number" ? String(props.value) : "";
  const check = checkAnswer(q, text);
  const invalid = text !== "" && !check.validFormat;
  const t = uiText(props.uiLang);
  return (
    <div className="zv-runner-typed">
      <input
        className={`zv-runner-input ${invalid ? "zv-runner-input-bad" : ""}`}
        value={text}
        placeholder={time ? "HH:MM" : undefined}
        inputMode={time ? "text" : "numeric"}
        disabled={props.disabled}
        aria-label={t.answerLabel}
        onChange={(e) => {
          const raw = e.target.value.normalize("NFKC");
          const kept = raw.replace(time ? /[^0-9:]/g : /[^0-9]/g, "");
          props.onNote(kept !== raw);
          props.onAnswer(kept);
        }}
      />
      {props.note ? <p className="zv-runner-hint zv-runner-hint-warn">{digitsOnlyHint(props.uiLang)}</p> : null}
      <p className="zv-runner-hint">{answerInputHelp(q, props.chromeLang)}</p>
      {invalid ? <p className="zv-runner-hint zv-runner-hint-bad">{t.formatHelp}</p> : null}
    </div>
  );
}
