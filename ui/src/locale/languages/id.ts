// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/id";
export { default as screens } from "../screens/id";
export { default as terms } from "../../onboarding/terms/id";
