// The runner's, the exam chrome's, the practice pace's and the feedback form's
// own texts in Indonesian.
import type { ScreenTextsDraft } from "./screenTexts";

const id: ScreenTextsDraft = {};

export default id;
