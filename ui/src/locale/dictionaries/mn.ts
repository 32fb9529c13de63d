// Interface texts in Mongolian. Keys left out here show their English text; add a
// key's text in any section to translate it (same placeholders as en.ts).
import type { LanguageDictionary } from "../dictionaryTypes";

const mn: LanguageDictionary = {};

export default mn;
