// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/mn";
export { default as screens } from "../screens/mn";
export { default as terms } from "../../onboarding/terms/mn";
