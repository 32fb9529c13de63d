// The interface texts of one language, loaded as a file of its own.
export { default as dictionary } from "../dictionaries/zh-TW";
export { default as screens } from "../screens/zh-TW";
export { default as terms } from "../../onboarding/terms/zh-TW";
