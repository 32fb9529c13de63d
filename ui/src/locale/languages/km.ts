// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/km";
export { default as screens } from "../screens/km";
export { default as terms } from "../../onboarding/terms/km";
