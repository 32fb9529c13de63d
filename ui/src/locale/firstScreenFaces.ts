// The bundled Latin faces the first screen draws with, asked for before it is
// drawn. A face that arrives after the first layout makes the web view lay
// out and paint every text again, which takes about as long as the first
// layout itself. The faces are picked by the characters of the interface
// texts (the language's own, and English where it falls back) and of the
// marks the screens draw themselves (arrows, ticks, stars); the language's
// texts are to be in first (see languageTables).
import { ENGLISH, languageDictionary } from "./uiText";

const FAMILY = '"Open Sans"';
const WEIGHTS = ["400", "600", "700"] as const;
const SCREEN_MARKS = "·×÷«»–—“”…‹›←→↓⇄⋮▲▶▼▾★☆⚑✓✕❚";

/** Settles once the faces are in, or could not be loaded (then text draws with the fallback). */
export function loadFirstScreenFaces(language: string, fonts: FontFaceSet | undefined = globalThis.document?.fonts): Promise<void> {
  if (!fonts || typeof fonts.load !== "function") return Promise.resolve();
  const dictionary = languageDictionary(language);
  const own = dictionary ? JSON.stringify(dictionary) : "";
  const text = `${JSON.stringify(ENGLISH)}${own}${SCREEN_MARKS}\n`;
  return Promise.all(WEIGHTS.map((weight) => fonts.load(`${weight} 16px ${FAMILY}`, text))).then(
    () => undefined,
    () => undefined,
  );
}
