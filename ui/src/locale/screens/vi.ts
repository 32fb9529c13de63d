// The runner's, the exam chrome's, the practice pace's and the feedback form's
// own texts in Vietnamese.
import type { ScreenTextsDraft } from "./screenTexts";

const vi: ScreenTextsDraft = {};

export default vi;
