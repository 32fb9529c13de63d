// Shared buttons: the footer bar and its buttons, the amber highlight button,
// the dialog action button, and three plain looks (neutral, blue, green).
import { useEffect, useRef, type ButtonHTMLAttributes, type ReactNode } from "react";
import type { Tone } from "./theme";

export function FooterBar({ tone, left, right }: { tone: Tone | "grey"; left?: ReactNode; right?: ReactNode }) {
  return (
    <footer className={`zv-footer zv-tone-${tone}`}>
      <div className="zv-footer-group">{left}</div>
      <div className="zv-footer-group zv-footer-right">{right}</div>
    </footer>
  );
}

type ButtonProps = ButtonHTMLAttributes<HTMLButtonElement>;

export function FooterButton({ tone, className = "", ...rest }: ButtonProps & { tone: Tone }) {
  return <button type="button" className={`zv-footer-btn zv-tone-${tone} ${className}`} {...rest} />;
}

export function AmberButton({ className = "", ...rest }: ButtonProps) {
  return <button type="button" className={`zv-amber-btn ${className}`} {...rest} />;
}

export function DialogActionButton({
  className = "",
  focusRing = false,
  initialFocus = false,
  look = "neutral",
  ...rest
}: ButtonProps & { focusRing?: boolean; initialFocus?: boolean; look?: "neutral" | "blue" | "green" }) {
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (initialFocus) ref.current?.focus();
  }, [initialFocus]);
  return <button ref={ref} type="button" className={`zv-dialog-btn zv-btn-${look} ${focusRing ? "zv-focus-ring" : ""} ${className}`} {...rest} />;
}

export function NeutralButton({ className = "", ...rest }: ButtonProps) {
  return <button type="button" className={`zv-btn zv-btn-neutral ${className}`} {...rest} />;
}

export function PrimaryButton({ tone = "blue", className = "", ...rest }: ButtonProps & { tone?: Tone }) {
  return <button type="button" className={`zv-btn zv-btn-${tone} ${className}`} {...rest} />;
}
