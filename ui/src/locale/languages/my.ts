// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/my";
export { default as screens } from "../screens/my";
export { default as terms } from "../../onboarding/terms/my";
