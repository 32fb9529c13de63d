// The read-only explanation page of one question: the answer given (in the
// newest mock attempt that holds it, or the latest recorded answer), a check
// of every option, the audio and transcript, the explanation and the
// textbook references, with ways to redo it or practise its topic.
import { useEffect, useRef, useState } from "react";
import type { PoolEntry } from "../bank/loader";
import type { Paper, PaperSection, Question, TextbookRef } from "../bank/types";
import { toSchemeUrl } from "../bridge/backendBridge";
import { bankOfCategory } from "../catalog";
import { checkAnswer, correctAnswerText, isAnswered, optionLetter } from "../checking/answerCheck";
import { scoreFigures } from "../checking/passRules";
import type { HomeNav } from "../home/homeModel";
import { isPlayableAudio, questionTranscript } from "../listening/audioRules";
import { speakJapanese } from "../listening/speakJapanese";
import { appText, formatText, homeText, uiText } from "../locale/uiText";
import { uiLanguageInfo, type UiLanguage } from "../locale/uiLanguages";
import type { AttemptRecord } from "../progress/types";
import { RubyText } from "../readings/RubyText";
import { BrandLogo } from "../shell/BrandLogo";
import { FooterBar, FooterButton } from "../shell/buttons";
import { HeaderBar } from "../shell/HeaderBar";
import { LocaleSelect } from "../shell/LocaleSelect";
import { ModalDialog } from "../shell/ModalDialog";
import type { Tone } from "../shell/theme";
import { Breadcrumb } from "./Breadcrumb";
import { ExplanationPanel } from "./ExplanationPanel";
import { distinctReferences, explanationFor, givenAnswerText, optionNote, referencePages } from "./explanationModel";
import { ReviewClipPlayer, type SeekCommand } from "./ReviewClipPlayer";
import { attemptBreadcrumb, attemptTime, paperTitleFor, type Crumb } from "./resultModel";
import { sectionName, topicPathName } from "../bank/sectionName";
import "./results.css";
import "../home/home.css";
import { ToastDock } from "../shell/statusToast";

export interface ReviewScreenProps {
  /** The newest mock attempt holding the question, or none. */
  result?: AttemptRecord;
  /** The question's id. */
  single: string;
  /** The latest recorded answer of the question, used without a result. */
  singleAnswer?: number | string;
  favorites: readonly string[];
  uiLang: UiLanguage;
  /** Breadcrumb; by default home, mode, industry, exam and the paper title. */
  path?: Crumb[];
  subtitle?: string;
  /** Finds a question of the loaded banks. */
  lookup: (id: string) => PoolEntry | undefined;
  /** Applies the locale overlay of a language to a question. */
  applyOverlay?: (question: Question, language: UiLanguage) => Question;
  /** The exam has textbook documents (the textbook buttons are shown). */
  hasDocuments?: boolean;
  /** Opens the textbook at a reference (or at page 1 of the first document). */
  onOpenTextbook?: (ref: TextbookRef | undefined, categoryId: string) => void;
  onHome: () => void;
  onNavigate: (nav: HomeNav) => void;
  onModeToggle?: () => void;
  onClose: () => void;
  onFavorite: (questionId: string) => void;
  onSeen: (questionId: string) => void;
  onRetry: (questionId: string) => void;
  onSimilar: (questionId: string) => void;
  onLangChange: (language: UiLanguage) => void;
}

interface Shown {
  question: Question;
  paper: Paper | undefined;
  categoryId: string;
  number: number;
  topic: string;
}

function findInPaper(paper: Paper, id: string): { question: Question; number: number; section: PaperSection } | undefined {
  let n = 0;
  for (const section of paper.sections) {
    for (const q of section.questions) {
      n += 1;
      if (q.id === id) return { question: q, number: n, section };
    }
  }
  return undefined;
}

/**
 * The question's topic: its topic path from the third level on, else the
 * name of its section, else its topic in the question pool.
 */
function topicOf(question: Question, section: PaperSection | undefined, poolTopic: string | undefined, language: string): string {
  const path = topicPathName(question, language);
  if (path) return path;
  if (section) return sectionName(section, language);
  return poolTopic ?? "";
}

function locate(props: ReviewScreenProps): Shown | undefined {
  const entry = props.lookup(props.single);
  const fromResult = props.result ? findInPaper(props.result.paper, props.single) : undefined;
  const paper = props.result?.paper ?? entry?.paper;
  const found = fromResult ?? (entry ? (findInPaper(entry.paper, props.single) ?? { question: entry.question, number: 1, section: undefined }) : undefined);
  if (!found || !paper) return undefined;
  const topic = topicOf(found.question, found.section, entry?.topic, props.uiLang);
  return { question: found.question, paper, categoryId: paper.categoryId, number: found.number, topic };
}

/**
 * The question's own translations for a language, used when no locale
 * overlay is given: Chinese keeps the Chinese texts, Japanese shows no
 * translation, every other language the English texts when the question has them.
 */
export function builtInTranslation(question: Question, language: string): Question {
  if (language === "zh") return question;
  if (language === "ja") return { ...question, tr: question.text, optionsTr: question.options };
  const english = question.english;
  return {
    ...question,
    tr: english?.stem || question.text,
    optionsTr: question.options?.map((o, i) => english?.options?.[i] || o),
  };
}

function favoriteLabel(language: string, saved: boolean): string {
  if (language === "ja") return saved ? "お気に入り済" : "お気に入り";
  const app = appText(language);
  return saved ? app.favorited : app.favorite;
}

export function ReviewScreen(props: ReviewScreenProps) {
  const language = props.uiLang;
  const t = uiText(language);
  const app = appText(language);
  const shown = locate(props);
  const question = shown ? (props.applyOverlay ?? builtInTranslation)(shown.question, language) : undefined;
  const tone: Tone = props.result?.mode === "exam" ? "green" : "blue";
  const answer = props.result ? props.result.answers[props.single] : props.singleAnswer;
  const [showTranscript, setShowTranscript] = useState(true);
  const [speaking, setSpeaking] = useState(false);
  const [zoomed, setZoomed] = useState<string | undefined>(undefined);
  const [seek, setSeek] = useState<SeekCommand | undefined>(undefined);
  const stopSpeech = useRef<(() => void) | undefined>(undefined);
  const mainRef = useRef<HTMLElement>(null);
  const seenRef = useRef(props.onSeen);
  seenRef.current = props.onSeen;

  useEffect(() => {
    if (shown) seenRef.current(props.single);
    mainRef.current?.scrollTo?.({ top: 0 });
    return () => {
      stopSpeech.current?.();
      stopSpeech.current = undefined;
    };
  }, [props.single, Boolean(shown)]);

  const speak = (text: string) => {
    stopSpeech.current?.();
    setSpeaking(true);
    const done = () => {
      stopSpeech.current = undefined;
      setSpeaking(false);
    };
    stopSpeech.current = speakJapanese(text, 0.85, done, done);
  };

  const categoryId = shown?.categoryId ?? "";
  const crumbs =
    props.path ??
    (categoryId
      ? attemptBreadcrumb(categoryId, props.result ? "exam" : "practice", "scope", [props.result ? paperTitleFor(props.result.paper.title, language) : app.singleExplanationTitle], language)
      : [{ label: app.homeLabel }, { label: app.singleExplanationTitle }]);
  const stripTitle = props.subtitle ?? (props.result ? formatText(app.reviewAttemptTitle, { title: paperTitleFor(props.result.paper.title, language) }) : app.singleExplanationTitle);
  let stripRight: string;
  if (props.result) {
    const f = scoreFigures(props.result.paper, props.result.answers);
    stripRight = `${attemptTime(props.result.at, language)} · ${formatText(app.reviewScoreSummary, { correct: f.correct, total: f.total, pct: f.accuracy })}`;
  } else {
    stripRight = formatText(app.interfaceLangLabel, { name: uiLanguageInfo(language).nativeName });
  }
  const modeBadge = props.result ? app.mockModeBadge : app.practiceModeBadge;
  const saved = props.favorites.includes(props.single);
  const refs = distinctReferences(question?.textbookRefs);

  return (
    <div className={`zv-page-frame zv-tone-${tone} zv-review`} data-testid="review-screen">
      <HeaderBar
        left={
          <>
            <button type="button" className="zv-logo-btn" onClick={props.onHome}>
              <BrandLogo height={38} />
            </button>
            <span className="zv-crumb-sep" aria-hidden="true">
              /
            </span>
            <nav className="zv-breadcrumb" aria-label={homeText(language).breadcrumbAria}>
              <Breadcrumb crumbs={crumbs} onNavigate={props.onNavigate} />
            </nav>
          </>
        }
        center={
          props.onModeToggle && categoryId ? (
            <button type="button" className={`zv-mode-switch zv-tone-${tone}`} onClick={props.onModeToggle}>
              {modeBadge} <span aria-hidden="true">⇄</span>
            </button>
          ) : (
            <span className={`zv-mode-badge zv-tone-${tone}`}>{modeBadge}</span>
          )
        }
        right={<LocaleSelect variant="dark" value={language} onChange={props.onLangChange} />}
      />
      <div className={`zv-label-strip zv-tone-${tone}`}>
        <span className="zv-label-title">{stripTitle}</span>
        <span className="zv-label-lang">{stripRight}</span>
      </div>
      <main className="zv-frame-main zv-review-main" ref={mainRef}>
        <section className="zv-card zv-review-card">
          {question && shown ? (
            <QuestionBody
              question={question}
              shown={shown}
              answer={answer}
              flagged={Boolean(props.result?.flags.includes(props.single))}
              language={language}
              tone={tone}
              showTranscript={showTranscript}
              onToggleTranscript={() => setShowTranscript((v) => !v)}
              speaking={speaking}
              onSpeak={speak}
              seek={seek}
              onSeek={(timeSec) => setSeek((s) => ({ timeSec, seq: (s?.seq ?? 0) + 1, autoPlay: true }))}
              onZoom={setZoomed}
              refs={refs}
              hasDocuments={Boolean(props.hasDocuments)}
              onOpenTextbook={(ref) => props.onOpenTextbook?.(ref, categoryId)}
            />
          ) : (
            <p className="zv-review-empty">{app.noMatchingSwitchAll}</p>
          )}
        </section>
      </main>
      <ToastDock />
      <FooterBar
        tone={tone}
        left={
          <>
            <FooterButton tone={tone} onClick={props.onClose}>
              {app.goBackShort}
            </FooterButton>
            <button type="button" className={`zv-footer-btn zv-tone-grey zv-review-fav ${saved ? "zv-review-fav-on" : ""}`} onClick={() => props.onFavorite(props.single)} aria-pressed={saved}>
              <span aria-hidden="true">{saved ? "★" : "☆"}</span> {favoriteLabel(language, saved)}
            </button>
            {props.hasDocuments && question && (
              <FooterButton tone={tone} onClick={() => props.onOpenTextbook?.(refs[0], categoryId)}>
                {refs[0] ? app.openTextbookPage : app.openTextbook}
              </FooterButton>
            )}
            <FooterButton tone={tone} onClick={() => props.onSimilar(props.single)} disabled={!question}>
              {app.practiceThisTopic}
            </FooterButton>
            <FooterButton tone={tone} onClick={() => props.onRetry(props.single)} disabled={!question}>
              {app.redoThisQuestion}
            </FooterButton>
          </>
        }
        right={
          <>
            <FooterButton tone={tone} disabled>
              {app.prevQuestion}
            </FooterButton>
            <FooterButton tone={tone} disabled>
              {app.nextQuestion}
            </FooterButton>
          </>
        }
      />
      {zoomed && (
        <ModalDialog title={app.zoomImageTitle} width={880} language={language} onBackdrop={() => setZoomed(undefined)} closeLabel={t.close}>
          <img className="zv-review-zoomed" src={toSchemeUrl(zoomed)} alt={app.zoomImageAlt} />
        </ModalDialog>
      )}
    </div>
  );
}

interface QuestionBodyProps {
  question: Question;
  shown: Shown;
  answer: unknown;
  flagged: boolean;
  language: UiLanguage;
  tone: Tone;
  showTranscript: boolean;
  onToggleTranscript: () => void;
  speaking: boolean;
  onSpeak: (text: string) => void;
  seek: SeekCommand | undefined;
  onSeek: (timeSec: number) => void;
  onZoom: (path: string) => void;
  refs: TextbookRef[];
  hasDocuments: boolean;
  onOpenTextbook: (ref: TextbookRef | undefined) => void;
}

function QuestionBody(props: QuestionBodyProps) {
  const { question, shown, answer, language, tone } = props;
  const app = appText(language);
  const ruby = shown.paper ? shown.paper.subjectId !== "agri" : bankOfCategory(shown.categoryId)?.subjectId !== "agri";
  const check = checkAnswer(question, answer);
  const status = !check.answered ? "unanswered" : check.correct ? "correct" : "wrong";
  const statusText = status === "correct" ? app.statusCorrect : status === "wrong" ? app.statusWrong : app.unansweredLabel;
  const given = givenAnswerText(question, answer);
  const explanation = explanationFor(question, language);
  const images = question.stemImages ?? (question.image ? [question.image] : []);
  const audio = question.audio?.trim() ?? "";
  const clip = audio && isPlayableAudio(audio) ? audio : undefined;
  const transcript = questionTranscript(question);
  const hasAudioBox = Boolean(clip || transcript);

  return (
    <article className="zv-review-question">
      <div className="zv-review-meta">
        <span className="zv-review-index">
          {formatText(app.questionIndex, { n: shown.number })}
          {shown.topic ? ` · ${shown.topic}` : ""}
        </span>
        <span className={`zv-review-status zv-review-status-${status}`}>{statusText}</span>
        {props.flagged && <span className="zv-review-flag">{app.flaggedBadge}</span>}
        <span className="zv-review-count">1 / 1</span>
      </div>

      <div className="zv-review-stem" lang="ja">
        <RubyText text={question.text} segments={question.ruby?.stem} enabled={ruby} />
      </div>
      {question.tr && question.tr !== question.text && <p className="zv-review-tr">{question.tr}</p>}

      {images.length > 0 && (
        <div className="zv-review-images">
          {images.map((src) => (
            <button key={src} type="button" className="zv-review-image" onClick={() => props.onZoom(src)} title={app.clickToZoom}>
              <img src={toSchemeUrl(src)} alt={app.questionFigureAlt} />
            </button>
          ))}
        </div>
      )}

      {hasAudioBox && (
        <section className="zv-review-box zv-review-audio">
          <header>
            <h3>{app.audioAndTranscript}</h3>
            {transcript && (
              <button type="button" className="zv-btn zv-btn-neutral zv-btn-small" onClick={props.onToggleTranscript}>
                {props.showTranscript ? app.hideTranscript : app.showTranscript}
              </button>
            )}
          </header>
          {clip ? (
            <ReviewClipPlayer src={clip} language={language} seekCommand={props.seek} />
          ) : transcript ? (
            <button type="button" className={`zv-btn zv-btn-${tone}`} disabled={props.speaking} onClick={() => props.onSpeak(question.transcript?.trim() || transcript)}>
              <span aria-hidden="true">🔊</span> {app.readFullAudio}
            </button>
          ) : null}
          {(question.audioSegments ?? []).length > 0 && (
            <div className="zv-review-segments">
              {question.audioSegments!.map((segment, i) => (
                <button
                  key={i}
                  type="button"
                  className="zv-btn zv-btn-neutral zv-btn-small"
                  onClick={() => (clip && typeof segment.startSec === "number" ? props.onSeek(segment.startSec) : props.onSpeak(segment.text))}
                >
                  {segment.label || formatText(app.audioPartLabel, { n: i + 1 })}
                </button>
              ))}
            </div>
          )}
          {props.showTranscript && transcript && (
            <p className="zv-review-transcript" lang="ja">
              {transcript}
            </p>
          )}
          {props.showTranscript && question.transcriptTr && question.transcriptLanguage !== "ja" && question.transcriptTr !== transcript && (
            <p className="zv-review-transcript zv-review-transcript-tr" lang={question.transcriptLanguage}>
              {question.transcriptTr}
            </p>
          )}
        </section>
      )}

      <div className={`zv-review-answer zv-review-answer-${status}`}>
        <span>
          {app.correctAnswerLabel}
          <strong>{correctAnswerText(question, language)}</strong>
        </span>
        <span>
          {app.yourAnswerLabel}
          <strong>{given ?? app.unansweredLabel}</strong>
        </span>
      </div>

      <section className="zv-review-box">
        <header>
          <h3>{app.perOptionCheckTitle}</h3>
        </header>
        {question.type === "choice" ? (
          <div className="zv-review-options">
            {(question.options ?? []).map((text, i) => {
              const correct = i === question.answer;
              const picked = isAnswered(answer) && answer === i;
              const kind = correct ? "correct" : picked ? "wrong" : "plain";
              const translated = question.optionsTr?.[i];
              const optionNoteText = optionNote(explanation, question, i);
              const id = question.optionIds?.[i];
              return (
                <div key={i} className={`zv-review-option zv-review-option-${kind}`}>
                  <span className="zv-review-letter">{optionLetter(i)}</span>
                  <div className="zv-review-option-body">
                    <div lang="ja">
                      <RubyText text={text} segments={id ? question.ruby?.optionsById?.[id] : undefined} enabled={ruby} />
                    </div>
                    {translated && translated !== text && <div className="zv-review-option-tr">{translated}</div>}
                    {(question.optionImages?.[i] ?? []).map((src) => (
                      <button key={src} type="button" className="zv-review-image" onClick={() => props.onZoom(src)} title={app.clickToZoom}>
                        <img src={toSchemeUrl(src)} alt={formatText(app.optionFigureAlt, { label: optionLetter(i) })} />
                      </button>
                    ))}
                    {optionNoteText && <div className="zv-review-option-note">{optionNoteText}</div>}
                  </div>
                  {correct && <span className="zv-review-tag zv-review-tag-correct">{app.correctChoiceTag}</span>}
                  {!correct && picked && <span className="zv-review-tag zv-review-tag-wrong">{app.yourChoiceTag}</span>}
                </div>
              );
            })}
          </div>
        ) : (
          <p className="zv-review-hint">{app.numericTimeRuleHint}</p>
        )}
      </section>

      <ExplanationPanel question={question} answer={answer} language={language} tone={tone} />

      {(props.refs.length > 0 || props.hasDocuments) && (
        <section className="zv-review-box">
          <header>
            <h3>{app.companionTextbookLocator}</h3>
          </header>
          {props.refs.length > 0 ? (
            <ul className="zv-review-refs">
              {props.refs.map((ref, i) => {
                const pages = referencePages(ref, language);
                return (
                  <li key={i}>
                    <div>
                      <strong>{ref.title}</strong>
                      {ref.sectionTitle ? ` · ${ref.sectionTitle}` : ""}
                      {pages && <span className="zv-review-pages">{pages}</span>}
                      {ref.evidence && <p className="zv-review-evidence">{ref.evidence}</p>}
                    </div>
                    {props.hasDocuments && (
                      <button type="button" className={`zv-btn zv-btn-${tone} zv-btn-small`} onClick={() => props.onOpenTextbook(ref)}>
                        {typeof ref.pdfPage === "number" ? formatText(app.openPageBtn, { n: ref.pdfPage }) : app.openTextbook}
                      </button>
                    )}
                  </li>
                );
              })}
            </ul>
          ) : (
            <div className="zv-review-refs-empty">
              <p>{app.noSpecificPageHint}</p>
              <button type="button" className={`zv-btn zv-btn-${tone} zv-btn-small`} onClick={() => props.onOpenTextbook(undefined)}>
                {app.openCompanionTextbook}
              </button>
            </div>
          )}
        </section>
      )}
    </article>
  );
}
