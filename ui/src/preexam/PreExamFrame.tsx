// The frame every pre-exam page shares: the black header with the
// breadcrumb, the preparation clock and the exit button; the candidate strip
// filling with the elapsed preparation time; a white card on grey; and the
// footer with Back on the left and the forward button on the right.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { BrandLogo } from "../shell/BrandLogo";
import { CandidateStrip } from "../shell/CandidateStrip";
import { FooterBar } from "../shell/buttons";
import { HeaderBar } from "../shell/HeaderBar";
import { formatClock, preparationShare, remainingSeconds } from "./preExamModel";
import "./preexam.css";

/**
 * Seconds left until the deadline, read every 250 ms and whenever the page's
 * visibility changes; reports time-up once when it reaches 0. Without a
 * deadline there is no clock.
 */
export function usePrepClock(deadline: number | undefined, onTimeUp?: () => void, now: () => number = Date.now): number | undefined {
  const [remaining, setRemaining] = useState(() => (deadline === undefined ? undefined : remainingSeconds(deadline, now())));
  const fired = useRef(false);
  const timeUp = useRef(onTimeUp);
  timeUp.current = onTimeUp;
  useEffect(() => {
    if (deadline === undefined) {
      setRemaining(undefined);
      return;
    }
    fired.current = false;
    const read = () => {
      const left = remainingSeconds(deadline, now());
      setRemaining(left);
      if (left <= 0 && !fired.current) {
        fired.current = true;
        timeUp.current?.();
      }
    };
    read();
    const timer = window.setInterval(read, 250);
    document.addEventListener("visibilitychange", read);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener("visibilitychange", read);
    };
  }, [deadline, now]);
  return remaining;
}

export interface PreExamFrameProps {
  breadcrumb: ReactNode;
  onLogo?: () => void;
  /** Seconds left of the preparation time, when it runs. */
  remaining?: number;
  headerRight?: ReactNode;
  testName: string;
  candidateName: string;
  language: string;
  onEditCandidate?: () => void;
  children: ReactNode;
  footerLeft?: ReactNode;
  footerRight?: ReactNode;
  testId: string;
}

export function PreExamFrame(props: PreExamFrameProps) {
  const remaining = props.remaining;
  const clock =
    remaining === undefined ? null : (
      <span className={`zv-prep-clock ${remaining <= 60 ? "zv-prep-clock-low" : ""}`} data-testid="prep-clock">
        <span className="zv-prep-clock-label">Prep Time Remaining</span>
        <span className="zv-prep-clock-value">{formatClock(remaining)}</span>
      </span>
    );
  return (
    <div className="zv-preexam zv-tone-green" data-testid={props.testId}>
      <HeaderBar
        left={
          <>
            <button type="button" className="zv-logo-btn" onClick={props.onLogo} disabled={!props.onLogo}>
              <BrandLogo height={38} />
            </button>
            <span className="zv-crumb-sep" aria-hidden="true">
              /
            </span>
            <nav className="zv-breadcrumb zv-preexam-crumbs">{props.breadcrumb}</nav>
          </>
        }
        center={clock}
        right={props.headerRight}
      />
      <CandidateStrip
        tone="green"
        progress={remaining === undefined ? 0 : preparationShare(remaining)}
        testName={props.testName}
        candidateName={props.candidateName}
        language={props.language}
        onEdit={props.onEditCandidate}
      />
      <main className="zv-preexam-main">{props.children}</main>
      <FooterBar tone="green" left={props.footerLeft} right={props.footerRight} />
    </div>
  );
}

/** The black bar that heads an English page's card. */
export function BlackBar({ children }: { children: ReactNode }) {
  return <div className="zv-preexam-blackbar">{children}</div>;
}
