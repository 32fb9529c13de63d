// The black header bar: bold labels on the left, the centre, and the right
// column, which always ends with the fullscreen button.
import type { ReactNode } from "react";
import { FullscreenToggle } from "./FullscreenToggle";

export interface HeaderBarProps {
  left?: ReactNode;
  center?: ReactNode;
  right?: ReactNode;
}

export function HeaderBar({ left, center, right }: HeaderBarProps) {
  return (
    <header className="zv-header">
      <div className="zv-header-left">{left}</div>
      <div className="zv-header-center">{center}</div>
      <div className="zv-header-right">
        {right}
        <FullscreenToggle />
      </div>
    </header>
  );
}
