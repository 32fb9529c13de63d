// The banks the page needs first, asked for by the entry point before the
// first render so that they arrive while the home screen draws: the stored
// mock exam's category bank, made available without a dialog, and once that
// has settled the banks of every other category the progress record names,
// all at once. Without a stored exam the others start at once. Started once
// per page; the session flow takes the exam's load from here to restore it.
import { categoriesOfId, categoryOfId } from "../catalog";
import { isBankLoaded, loadBank } from "../bank/loader";
import type { LoadedBank } from "../bank/types";
import { loadProgressOnce } from "../progress/store";
import { ensureCategoryReady } from "../updates/packFlow";
import { loadActiveExam, removeActiveExam, type ActiveExamSession } from "./activeExam";
import { referencedCategories } from "./sessionFlow";

export interface StartupBanks {
  /** The stored mock exam read at start, with its category; none when there is no usable record. */
  record: ActiveExamSession | undefined;
  /** The stored exam's bank: loaded, or undefined when its pack is not installed or it did not load. */
  examBank: Promise<LoadedBank | undefined> | undefined;
  /** Settles once every bank asked for at start has settled. */
  settled: Promise<void>;
}

let started: StartupBanks | undefined;

/** Starts the start-up loads, once; later calls give the loads already running. */
export function startupBanks(): StartupBanks {
  if (started) return started;
  let record = loadActiveExam();
  const categoryId = record ? record.categoryId || categoryOfId(record.paperId) || "" : "";
  if (record && !categoryId) {
    removeActiveExam();
    record = undefined;
  }
  // Inside the shell an installed pack is loaded; a missing one is not downloaded here.
  const examBank = record
    ? ensureCategoryReady(categoryId, { silentIfCached: true }).then(() => (isBankLoaded(categoryId) ? loadBank(categoryId) : undefined))
    : undefined;
  const others = async () => {
    const categories = referencedCategories(loadProgressOnce(), categoriesOfId);
    await Promise.all(categories.map((c) => ensureCategoryReady(c, { silentIfCached: true }).catch(() => undefined)));
  };
  const settled = examBank ? examBank.then(others, others) : others();
  started = { record, examBank, settled };
  return started;
}

/** Forgets the loads started (tests start the page again). */
export function resetStartupBanksForTests(): void {
  started = undefined;
}
