// A card of the home menu's lists: title with an optional tag, one line of
// subtitle and detail, and an arrow; disabled cards are grey and inert. Each
// card opens the next screen, so the second click of a double click is
// dropped (a step button).
import type { ReactNode } from "react";

export interface MenuCardProps {
  title: ReactNode;
  tag?: ReactNode;
  subtitle?: string | undefined;
  detail?: string | undefined;
  tone: "green" | "blue" | "grey";
  disabled?: boolean;
  onClick?: () => void;
  testId?: string;
}

export function MenuCard({ title, tag, subtitle, detail, tone, disabled, onClick, testId }: MenuCardProps) {
  const line = [subtitle, detail].filter((s) => s).join(" · ");
  return (
    <button
      type="button"
      className={`zv-menu-card zv-menu-card-${tone}`}
      disabled={disabled}
      onClick={onClick}
      data-step=""
      data-testid={testId}
    >
      <span className="zv-menu-card-body">
        <span className="zv-menu-card-title">
          {title}
          {tag ? <span className="zv-menu-card-tag">{tag}</span> : null}
        </span>
        {line ? <span className="zv-menu-card-line">{line}</span> : null}
      </span>
      {disabled ? null : (
        <span className="zv-menu-card-arrow" aria-hidden="true">
          ›
        </span>
      )}
    </button>
  );
}
