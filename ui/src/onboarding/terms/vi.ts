// The terms document of this language is written on its own; until then the
// English document is shown.
import type { TermsDocument } from "../termsDocuments";

const vi: TermsDocument | null = null;

export default vi;
