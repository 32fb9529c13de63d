// Every interface language's texts are in before a test runs: the page loads
// a language's texts when it is first used, tests read any language at once.
import { loadAllLanguageTables } from "../../src/locale/languageTables";

await loadAllLanguageTables();
