// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/ja";
export { default as screens } from "../screens/ja";
export { default as terms } from "../../onboarding/terms/ja";
