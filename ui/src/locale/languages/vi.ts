// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/vi";
export { default as screens } from "../screens/vi";
export { default as terms } from "../../onboarding/terms/vi";
