// The progress record as the application's own store reads it from the
// page's local storage (its stored form is split into compact parts).
import path from "node:path";
import { fileURLToPath } from "node:url";

import { pageBundle } from "./pageBundle.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
let script;

export async function storedProgress(app) {
  script ??= pageBundle(path.join(here, "progressPage.ts"), "progressPage");
  return JSON.parse(await app.exec(`${script}\nreturn progressPage.stored();`));
}
