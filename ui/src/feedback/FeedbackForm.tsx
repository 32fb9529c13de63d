// The feedback dialog: name, e-mail, topic, message and up to three
// attachments, checked on the page and sent through the native command (or
// posted to the site's contact address outside the desktop shell). It stays
// mounted while hidden so that typed values survive closing it; only a
// successful send clears them.
import { useEffect, useRef, useState, type ChangeEvent } from "react";
import { createPortal } from "react-dom";
import { isDesktopShell, submitFeedback } from "../bridge/backendBridge";
import type { FeedbackAttachmentInput } from "../bridge/types";
import { useStage } from "../shell/FixedStage";
import {
  addAttachments,
  attachmentChipText,
  EMAIL_MAX,
  FEEDBACK_TOPICS,
  FILE_CHOOSER_ACCEPT,
  MAX_ATTACHMENT_BYTES,
  MAX_ATTACHMENTS,
  MESSAGE_MAX,
  NAME_MAX,
  refusalError,
  validateFeedback,
  type FeedbackError,
  type FeedbackTopic,
} from "./feedbackModel";
import { feedbackText } from "./feedbackTexts";
import { fileToBase64, shrinkImage } from "./fileWork";
import "./feedback.css";

export interface FeedbackFormProps {
  open: boolean;
  uiLang: string;
  defaultTopic?: FeedbackTopic;
  onClose: () => void;
}

/** Posts the form outside the desktop shell; the error to show, or null on success. */
async function postContactForm(fields: Record<string, string>, files: File[]): Promise<FeedbackError | null> {
  const form = new FormData();
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  for (const f of files) form.append("attachments", f, f.name);
  const response = await fetch("/api/contact", { method: "POST", body: form });
  let body: unknown = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  const record = body && typeof body === "object" ? (body as Record<string, unknown>) : {};
  if (response.ok && record.ok === true) return null;
  return refusalError(response.status, record.error);
}

// What was typed outlives the form's screen for the page's life; only a successful send clears it.
const draft = { name: "", email: "", message: "", files: [] as File[] };

export function FeedbackForm({ open, uiLang, defaultTopic = "question", onClose }: FeedbackFormProps) {
  const t = feedbackText(uiLang);
  const { overlayRoot } = useStage();
  const [name, setName] = useState(draft.name);
  const [email, setEmail] = useState(draft.email);
  const [topic, setTopic] = useState<FeedbackTopic>(defaultTopic);
  const [message, setMessage] = useState(draft.message);
  const [files, setFiles] = useState<File[]>(draft.files);
  draft.name = name;
  draft.email = email;
  draft.message = message;
  draft.files = files;
  const [menuOpen, setMenuOpen] = useState(false);
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<FeedbackError | null>(null);
  const [done, setDone] = useState(false);
  const nameRef = useRef<HTMLInputElement>(null);
  const chooserRef = useRef<HTMLInputElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const menuOpenRef = useRef(menuOpen);
  menuOpenRef.current = menuOpen;

  useEffect(() => {
    if (!open) return;
    setError(null);
    setMenuOpen(false);
    setDone(false);
    setTopic(defaultTopic);
    const timer = window.setTimeout(() => nameRef.current?.focus(), 40);
    return () => window.clearTimeout(timer);
  }, [open, defaultTopic]);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      if (menuOpenRef.current) setMenuOpen(false);
      else onClose();
    };
    const onPress = (event: MouseEvent) => {
      if (menuOpenRef.current && menuRef.current && !menuRef.current.contains(event.target as Node)) setMenuOpen(false);
    };
    window.addEventListener("keydown", onKey, true);
    document.addEventListener("mousedown", onPress, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      document.removeEventListener("mousedown", onPress, true);
    };
  }, [open, onClose]);

  if (!open) return null;

  const onChoose = (event: ChangeEvent<HTMLInputElement>) => {
    setError(null);
    const chosen = Array.from(event.target.files ?? []);
    const result = addAttachments(files, chosen);
    setFiles(result.files);
    if (result.error) setError(result.error);
    // Reset, so that choosing the same file again fires a change.
    event.target.value = "";
  };

  const send = async () => {
    if (sending) return;
    setError(null);
    const checked = validateFeedback({ name, email, topic, message });
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    setSending(true);
    try {
      const ready: File[] = [];
      for (const file of files.slice(0, MAX_ATTACHMENTS)) {
        const shrunk = await shrinkImage(file);
        if (shrunk.size > MAX_ATTACHMENT_BYTES) {
          setError("errTooLarge");
          return;
        }
        ready.push(shrunk);
      }
      const fields = { ...checked.fields, locale: uiLang };
      if (isDesktopShell()) {
        const attachments: FeedbackAttachmentInput[] = [];
        for (const f of ready) {
          attachments.push({
            filename: f.name || "attachment",
            contentType: f.type || "application/octet-stream",
            dataBase64: await fileToBase64(f),
          });
        }
        const result = await submitFeedback({ ...fields, attachments });
        if (!result || !result.ok) {
          setError(refusalError(result?.status, result?.error));
          return;
        }
      } else {
        const refused = await postContactForm(fields, ready);
        if (refused) {
          setError(refused);
          return;
        }
      }
      setName("");
      setEmail("");
      setMessage("");
      setFiles([]);
      setTopic(defaultTopic);
      setDone(true);
    } catch {
      setError("errNetwork");
    } finally {
      setSending(false);
    }
  };

  const dialog = (
    <div
      className="zv-fb-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div className="zv-fb-panel" role="dialog" aria-modal="true" aria-labelledby="zv-fb-title" lang={uiLang === "zh" ? "zh-CN" : uiLang}>
        <div className="zv-fb-head">
          <h2 id="zv-fb-title">{t.feedbackTitle}</h2>
          <button type="button" className="zv-fb-close zv-mark" aria-label={t.closeLabel} title={t.closeLabel} onClick={onClose}>
            ✕
          </button>
        </div>
        {done ? (
          <div className="zv-fb-done" data-testid="feedback-done">
            <div className="zv-fb-tick" aria-hidden="true">
              ✓
            </div>
            <h3>{t.okTitle}</h3>
            <p>{t.okDesc}</p>
            <button type="button" className="zv-fb-submit" onClick={onClose}>
              {t.okDone}
            </button>
          </div>
        ) : (
          <form
            className="zv-fb-form"
            noValidate
            onSubmit={(event) => {
              event.preventDefault();
              void send();
            }}
          >
            <p className="zv-fb-subtitle">{t.feedbackSubtitle}</p>
            <div className="zv-fb-row">
              <label className="zv-fb-field">
                <span>{t.nameLabel}</span>
                <input ref={nameRef} type="text" value={name} maxLength={NAME_MAX} placeholder={t.namePlaceholder} onChange={(e) => setName(e.target.value)} />
              </label>
              <label className="zv-fb-field">
                <span>{t.emailLabel}</span>
                <input type="email" value={email} maxLength={EMAIL_MAX} placeholder={t.emailPlaceholder} onChange={(e) => setEmail(e.target.value)} />
              </label>
            </div>
            <div className="zv-fb-field">
              <span id="zv-fb-topic-label">{t.topicLabel}</span>
              <div className="zv-fb-topic" ref={menuRef}>
                <button
                  type="button"
                  className="zv-fb-topic-btn"
                  aria-haspopup="listbox"
                  aria-expanded={menuOpen}
                  aria-labelledby="zv-fb-topic-label zv-fb-topic-value"
                  onClick={() => setMenuOpen((v) => !v)}
                >
                  <span id="zv-fb-topic-value">{t.topics[topic]}</span>
                  <span className="zv-mark" aria-hidden="true">
                    ▾
                  </span>
                </button>
                {menuOpen ? (
                  <ul className="zv-fb-topic-list" role="listbox" aria-labelledby="zv-fb-topic-label">
                    {FEEDBACK_TOPICS.map((k) => (
                      <li
                        key={k}
                        role="option"
                        aria-selected={k === topic}
                        className={k === topic ? "zv-fb-topic-item zv-fb-topic-chosen" : "zv-fb-topic-item"}
                        onClick={() => {
                          setTopic(k);
                          setMenuOpen(false);
                        }}
                      >
                        <span>{t.topics[k]}</span>
                        {k === topic ? <span aria-hidden="true">✓</span> : null}
                      </li>
                    ))}
                  </ul>
                ) : null}
              </div>
            </div>
            <label className="zv-fb-field">
              <span>{t.msgLabel}</span>
              <textarea rows={4} value={message} maxLength={MESSAGE_MAX} placeholder={t.msgPlaceholder} onChange={(e) => setMessage(e.target.value)} />
            </label>
            <div className="zv-fb-field">
              <span>{t.attachLabel}</span>
              <div className="zv-fb-files">
                <button type="button" className="zv-fb-pick" onClick={() => chooserRef.current?.click()}>
                  <svg width="14" height="14" viewBox="0 0 24 24" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="2.2" strokeLinecap="round">
                    <path d="M21 11.5l-8.6 8.6a5.5 5.5 0 01-7.8-7.8l8.6-8.6a3.7 3.7 0 015.2 5.2l-8.6 8.6a1.8 1.8 0 01-2.6-2.6l7.9-7.9" />
                  </svg>
                  {t.pickFiles}
                </button>
                <input ref={chooserRef} type="file" multiple accept={FILE_CHOOSER_ACCEPT} hidden data-testid="feedback-files" onChange={onChoose} />
                {files.map((f, i) => (
                  <span key={`${f.name}-${i}`} className="zv-fb-chip">
                    {attachmentChipText(f)}
                    <button
                      type="button"
                      aria-label={`${t.removeFile} ${f.name}`}
                      onClick={() => setFiles((list) => list.filter((_, j) => j !== i))}
                    >
                      ×
                    </button>
                  </span>
                ))}
              </div>
            </div>
            <p className="zv-fb-error" role="alert" aria-live="assertive">
              {error ? t[error] : ""}
            </p>
            <button type="submit" className="zv-fb-submit" disabled={sending}>
              {sending ? t.sendingBtn : t.submitBtn}
            </button>
          </form>
        )}
      </div>
    </div>
  );
  return createPortal(dialog, overlayRoot ?? document.body);
}
