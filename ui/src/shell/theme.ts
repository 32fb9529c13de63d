// Stage geometry and the mode colours shared by every frame, footer and button.

export const STAGE_WIDTH = 1280;
export const STAGE_HEIGHT = 800;
export const STAGE_BACKDROP = "#182331";

export type Tone = "green" | "blue";
export type FrameMode = "exam" | "practice";

export const TONE_COLORS: Readonly<Record<Tone | "grey", { main: string; dark: string }>> = {
  green: { main: "#5d8f2b", dark: "#4f7d22" },
  blue: { main: "#2259a6", dark: "#184783" },
  grey: { main: "#46525e", dark: "#34404a" },
};

export function toneOfMode(mode: FrameMode | undefined): Tone | "grey" {
  if (mode === "exam") return "green";
  if (mode === "practice") return "blue";
  return "grey";
}

/** Scale of the stage in a window: the whole stage visible, no bounds. */
export function stageScale(width: number, height: number): number {
  return Math.min(width / STAGE_WIDTH, height / STAGE_HEIGHT);
}
