// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/lo";
export { default as screens } from "../screens/lo";
export { default as terms } from "../../onboarding/terms/lo";
