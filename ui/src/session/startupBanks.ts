// The banks the page needs first, asked for by the entry point before the
// first render so that they arrive while the home screen draws: the stored
// mock exam's category bank, made available without a dialog, and once that
// has settled the banks of every other category the progress record names,
// all at once. Without a stored exam the others start at once. Started once
// per page; the session flow takes the exam's load from here to restore it.
// Inside the shell the first banks' files are asked for at once, while the
// pack state is still being read and before anything is drawn; the built-in
// readings the questions show load meanwhile.
import { categoriesOfId, categoryOfId } from "../catalog";
import { dropPrefetchedBanks, isBankLoaded, loadBank, prefetchBank } from "../bank/loader";
import { isDesktopShell } from "../bridge/backendBridge";
import { loadBuiltInReadings } from "../readings/readings";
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
  /** The stored exam's bank once `examBank` has given it. */
  examBankIn?: LoadedBank;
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
  const first = record ? [categoryId] : referencedCategories(loadProgressOnce(), categoriesOfId);
  if (isDesktopShell()) for (const c of first) prefetchBank(c);
  if (first.length > 0) void loadBuiltInReadings().catch(() => undefined);
  // Inside the shell an installed pack is loaded; a missing one is not downloaded here.
  const examBank = record
    ? ensureCategoryReady(categoryId, { silentIfCached: true }).then(() => (isBankLoaded(categoryId) ? loadBank(categoryId) : undefined))
    : undefined;
  const others = async () => {
    const categories = record ? referencedCategories(loadProgressOnce(), categoriesOfId) : first;
    await Promise.all(categories.map((c) => ensureCategoryReady(c, { silentIfCached: true }).catch(() => undefined)));
  };
  // Files asked for ahead of a load that never came (a pack not installed) are not kept.
  const settled = (examBank ? examBank.then(others, others) : others()).finally(dropPrefetchedBanks);
  const banks: StartupBanks = { record, examBank, settled };
  void examBank?.then((bank) => (banks.examBankIn = bank), () => undefined);
  started = banks;
  return started;
}

/** How long the first screen waits at most for the first banks and its fonts. */
export const FIRST_DRAW_WAIT_MS = 300;

/** Settles once the banks home shows first are in (the stored exam's, else
 *  all of them), whether or not they loaded. */
export function firstBanksIn(banks: StartupBanks): Promise<void> {
  return (banks.examBank ?? banks.settled).then(
    () => undefined,
    () => undefined,
  );
}

/** Forgets the loads started (tests start the page again). */
export function resetStartupBanksForTests(): void {
  started = undefined;
}
