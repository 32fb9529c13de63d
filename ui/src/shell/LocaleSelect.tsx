// The interface-language list: a button with the current language's native
// name opening the eleven languages in their fixed order. Choosing one sets
// appLocale of the user's settings (or calls onChange when given), once the
// language's texts are in: a screen never draws half in the fallback.
import { useCallback, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { languageSwitch } from "../locale/languageTables";
import { uiText } from "../locale/uiText";
import { UI_LANGUAGES, uiLanguageInfo, type UiLanguage } from "../locale/uiLanguages";
import { setAppLocale, useAppLocale } from "../prefs/prefsStore";
import { placeLocaleList, useFloatingList } from "./floatingList";

export interface LocaleSelectProps {
  value?: UiLanguage;
  onChange?: (language: UiLanguage) => void;
  variant?: "light" | "dark";
}

export function LocaleSelect({ value, onChange, variant = "light" }: LocaleSelectProps) {
  const appLocale = useAppLocale();
  const current = value ?? appLocale;
  const [open, setOpen] = useState(false);
  const [style, setStyle] = useState<CSSProperties>({});
  const buttonRef = useRef<HTMLButtonElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const label = uiText(current).appLanguage;

  const close = useCallback(() => setOpen(false), []);
  const place = useCallback(() => {
    const button = buttonRef.current;
    if (!button) return;
    const r = button.getBoundingClientRect();
    const p = placeLocaleList({ left: r.left, top: r.top, bottom: r.bottom, width: r.width }, { width: window.innerWidth, height: window.innerHeight });
    setStyle({
      position: "fixed",
      right: p.right,
      minWidth: p.minWidth,
      maxHeight: p.maxHeight,
      ...(p.upward ? { bottom: window.innerHeight - p.anchorY } : { top: p.anchorY }),
    });
  }, []);
  useFloatingList(open, buttonRef, listRef, close, place);
  // A window too low for the eleven rows gets a scrolling list: once placed,
  // bring the current language into view.
  const placedHeight = style.maxHeight;
  useLayoutEffect(() => {
    if (open && placedHeight !== undefined) {
      listRef.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.scrollIntoView?.({ block: "nearest" });
    }
  }, [open, placedHeight]);

  const [switchLanguage] = useState(languageSwitch);
  const choose = (language: UiLanguage) => {
    setOpen(false);
    buttonRef.current?.focus();
    if (onChange) switchLanguage(language, () => onChange(language));
    else setAppLocale(language);
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        className={`zv-locale-select zv-locale-${variant}`}
        aria-label={label}
        title={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <svg viewBox="0 0 24 24" width="15" height="15" aria-hidden="true">
          <circle cx="12" cy="12" r="9" fill="none" stroke="currentColor" strokeWidth="1.8" />
          <path d="M3 12h18M12 3c3 3.2 3 14.8 0 18M12 3c-3 3.2-3 14.8 0 18" fill="none" stroke="currentColor" strokeWidth="1.5" />
        </svg>
        <span>{uiLanguageInfo(current).nativeName}</span>
        <span className="zv-caret" aria-hidden="true">
          ▾
        </span>
      </button>
      {open &&
        createPortal(
          <ul ref={listRef} className="zv-locale-list" role="listbox" aria-label={label} style={style}>
            {UI_LANGUAGES.map((l) => (
              <li key={l.code} role="option" aria-selected={l.code === current} lang={l.htmlLang}>
                <button type="button" onClick={() => choose(l.code)}>
                  <span className="zv-tick">{l.code === current ? "✓" : ""}</span>
                  {l.nativeName}
                </button>
              </li>
            ))}
          </ul>,
          document.body,
        )}
    </>
  );
}
