// Draws every screen of the main window on one 1280 x 800 box scaled as a
// whole to the window and centred on a dark backdrop. Overlays that belong to
// the stage (dialogs, toasts) portal into its overlay layer.
import { createContext, useContext, useLayoutEffect, useState, type ReactNode } from "react";
import { STAGE_HEIGHT, STAGE_WIDTH, stageScale } from "./theme";

interface StageInfo {
  scale: number;
  overlayRoot: HTMLElement | null;
}

const StageContext = createContext<StageInfo>({ scale: 1, overlayRoot: null });

export function useStage(): StageInfo {
  return useContext(StageContext);
}

function windowScale(): number {
  return typeof window === "undefined" ? 1 : stageScale(window.innerWidth, window.innerHeight);
}

export function FixedStage({ children }: { children: ReactNode }) {
  const [scale, setScale] = useState(windowScale);
  const [overlayRoot, setOverlayRoot] = useState<HTMLElement | null>(null);
  useLayoutEffect(() => {
    const update = () => setScale(windowScale());
    update();
    window.addEventListener("resize", update);
    return () => window.removeEventListener("resize", update);
  }, []);
  const width = STAGE_WIDTH * scale;
  const height = STAGE_HEIGHT * scale;
  return (
    <div className="zv-stage-area">
      <div
        className="zv-stage"
        data-testid="zv-stage"
        data-scale={scale}
        style={{
          width: STAGE_WIDTH,
          height: STAGE_HEIGHT,
          transform: `scale(${scale})`,
          left: `calc(50% - ${width / 2}px)`,
          top: `calc(50% - ${height / 2}px)`,
        }}
      >
        <StageContext.Provider value={{ scale, overlayRoot }}>
          {children}
          <div className="zv-stage-overlays" ref={setOverlayRoot} />
        </StageContext.Provider>
      </div>
    </div>
  );
}
