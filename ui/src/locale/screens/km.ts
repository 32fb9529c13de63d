// Screen texts of this language are written on their own; until then every
// table falls back (runner tables to English, the feedback form to Chinese).
import type { ScreenTextsDraft } from "./screenTexts";

const km: ScreenTextsDraft = {};

export default km;
