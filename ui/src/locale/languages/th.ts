// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/th";
export { default as screens } from "../screens/th";
export { default as terms } from "../../onboarding/terms/th";
