// Loads installed packs into papers. One load per category at a time (later
// callers join it); a finished load is cached for the page's life until its
// category's caches are dropped, and a load whose caches were dropped while
// it ran is discarded so a stale bundle never replaces a newer one. A
// category's files can be asked for ahead of its load (`prefetchBank`): the
// load then takes those answers, once, instead of asking again.
import { BANK_CATALOG, EXAM_CATALOG, bankOfCategory, setLoadedIdIndex, type BankCatalogEntry } from "../catalog";
import { fetchContentFile, toSchemeUrl, type ContentResponse } from "../bridge/backendBridge";
import { loadQuestionReadings } from "../readings/readings";
import { appText, formatText } from "../locale/uiText";
import { getPrefs } from "../prefs/prefsStore";
import { showToast } from "../shell/statusToast";
import { buildMockPaper, buildPracticePaper, hasTimeLimit, paperQuestions, type ExamLookup } from "./papers";
import type { LoadedBank, PackBundle, Paper, Question, RawBank, SourceQuestion } from "./types";
import { paperTitleFor } from "./paperTitle";

export interface BankLoaderDeps {
  fetch: (url: string) => Promise<ContentResponse>;
  toSchemeUrl: (path: string) => string;
  bankOf: (categoryId: string) => BankCatalogEntry | undefined;
  examOf: ExamLookup;
  /** Category ids in catalogue order. */
  bankOrder: readonly string[];
  logError: (...args: unknown[]) => void;
  /** A mock paper left out because it has no time limit; the learner is told. */
  onUntimedPaper?: (paper: Paper) => void;
}

export interface PoolEntry {
  question: Question;
  topic: string;
  paper: Paper;
}

export interface QuestionPool {
  mockPapers: Paper[];
  practicePapers: Paper[];
  questionIndex: Map<string, PoolEntry>;
}

export interface BankLoader {
  loadBank(categoryId: string): Promise<LoadedBank | undefined>;
  /** Asks for a category's bank files now, for its next load; dropped with the category's caches. */
  prefetchBank(categoryId: string): void;
  /** Forgets every answer asked for ahead and not yet taken by a load. */
  dropPrefetched(): void;
  isBankLoaded(categoryId: string): boolean;
  loadedBank(categoryId: string): LoadedBank | undefined;
  rawBank(categoryId: string): RawBank | undefined;
  dropBankCaches(categoryId?: string): void;
  /** Called with the category (or undefined for all) whenever caches are dropped. */
  onDropBankCaches(listener: (categoryId: string | undefined) => void): () => void;
  allMockPapers(): Paper[];
  allPracticePapers(): Paper[];
  buildQuestionPool(): QuestionPool;
  /** The category of a question of a loaded bank. */
  categoryOfQuestion(questionId: string): string | undefined;
}

export function createBankLoader(deps: BankLoaderDeps): BankLoader {
  const loaded = new Map<string, LoadedBank>();
  const raw = new Map<string, RawBank>();
  const inFlight = new Map<string, { token: object; promise: Promise<LoadedBank | undefined> }>();
  const questionIndex = new Map<string, string>();
  const dropListeners = new Set<(categoryId: string | undefined) => void>();
  // Answers asked for ahead of a load, by address, with their category.
  const prefetched = new Map<string, { categoryId: string; response: Promise<ContentResponse> }>();

  function filesOf(record: BankCatalogEntry): { bundleUrl: string; folder: string; readingsUrl: string } {
    const bundleUrl = deps.toSchemeUrl(record.bundleUrl);
    const folder = bundleUrl.slice(0, bundleUrl.lastIndexOf("/"));
    return { bundleUrl, folder, readingsUrl: `${folder}/questionReadings.json` };
  }

  function fetchOnce(url: string): Promise<ContentResponse> {
    const early = prefetched.get(url);
    if (!early) return deps.fetch(url);
    prefetched.delete(url);
    return early.response;
  }

  function forgetPrefetched(categoryId: string | undefined): void {
    for (const [url, entry] of prefetched) if (categoryId === undefined || entry.categoryId === categoryId) prefetched.delete(url);
  }

  async function runLoad(categoryId: string, record: BankCatalogEntry, token: object): Promise<LoadedBank | undefined> {
    try {
      const { bundleUrl, folder, readingsUrl } = filesOf(record);
      const bundleRequest = fetchOnce(bundleUrl);
      const readingsRequest = fetchOnce(readingsUrl);
      // Both requests run at once; a rejection of the second must not go unobserved.
      readingsRequest.catch(() => undefined);

      const bundleResponse = await bundleRequest;
      if (!bundleResponse.ok) throw new Error(`Failed to fetch ${bundleUrl}: HTTP ${bundleResponse.status}`);
      const bundle = (await bundleResponse.json()) as PackBundle;
      if (
        !bundle ||
        typeof bundle !== "object" ||
        bundle.groupId !== record.groupId ||
        (bundle.categoryId !== categoryId && bundle.categoryId !== record.bundleCategoryId)
      ) {
        throw new Error(`Bundle identity mismatch for ${categoryId}`);
      }

      const mediaBase =
        bundle.mediaBase === "."
          ? folder
          : deps.toSchemeUrl(typeof bundle.mediaBase === "string" && bundle.mediaBase !== "" ? bundle.mediaBase : `/zv-banks/${categoryId}`);

      const readingsResponse = await readingsRequest;
      const contentType = readingsResponse.headers.get("content-type") ?? "";
      if (readingsResponse.ok && !contentType.includes("text/html")) {
        loadQuestionReadings(await readingsResponse.json());
      } else if (!readingsResponse.ok && readingsResponse.status !== 404) {
        throw new Error(`Failed to fetch question readings for ${categoryId}: HTTP ${readingsResponse.status}`);
      }

      const sources = Array.isArray(bundle.mockPapers) ? bundle.mockPapers : [];
      const builtPapers = sources
        .filter((p) => p && p.status !== "candidate")
        .map((p) => buildMockPaper(record, p, mediaBase, bundle.examConfig, deps.examOf));
      const untimed = builtPapers.filter((p) => !hasTimeLimit(p));
      const mockPapers = builtPapers.filter(hasTimeLimit);
      const practicePaper = bundle.practiceBank
        ? buildPracticePaper(bundle.practiceBank, { mediaBase, categoryId, title: record.practiceTitle }, deps.examOf)
        : undefined;

      if (inFlight.get(categoryId)?.token !== token) return undefined;

      const rawQuestions: SourceQuestion[] = [
        ...(Array.isArray(bundle.practiceBank?.questions) ? bundle.practiceBank.questions : []),
        ...sources.flatMap((p) => (Array.isArray(p?.bank?.questions) ? p.bank.questions : [])),
      ];
      raw.set(categoryId, { group: { id: record.groupId }, questions: rawQuestions });
      for (const paper of [...mockPapers, ...(practicePaper ? [practicePaper] : [])]) {
        for (const q of paperQuestions(paper)) questionIndex.set(q.id, categoryId);
      }
      const bank: LoadedBank = { categoryId, groupId: record.groupId, mockPapers, practicePaper };
      loaded.set(categoryId, bank);
      for (const paper of untimed) {
        deps.logError(`[ZV Bank Loader] Mock paper '${paper.id}' of '${categoryId}' has no time limit and is left out`);
        deps.onUntimedPaper?.(paper);
      }
      return bank;
    } catch (error) {
      deps.logError(`[ZV Bank Loader] Error loading bundle '${categoryId}':`, error);
      return undefined;
    } finally {
      if (inFlight.get(categoryId)?.token === token) inFlight.delete(categoryId);
    }
  }

  function papersInOrder(pick: (bank: LoadedBank) => Paper[]): Paper[] {
    const out: Paper[] = [];
    for (const id of deps.bankOrder) {
      const bank = loaded.get(id);
      if (bank) out.push(...pick(bank));
    }
    return out;
  }

  const loader: BankLoader = {
    loadBank(categoryId) {
      const cached = loaded.get(categoryId);
      if (cached) return Promise.resolve(cached);
      const running = inFlight.get(categoryId);
      if (running) return running.promise;
      const record = deps.bankOf(categoryId);
      if (!record) return Promise.resolve(undefined);
      const token = {};
      const entry = { token, promise: Promise.resolve<LoadedBank | undefined>(undefined) };
      inFlight.set(categoryId, entry);
      entry.promise = runLoad(categoryId, record, token);
      return entry.promise;
    },
    prefetchBank(categoryId) {
      const record = deps.bankOf(categoryId);
      if (!record || loaded.has(categoryId) || inFlight.has(categoryId)) return;
      const { bundleUrl, readingsUrl } = filesOf(record);
      for (const url of [bundleUrl, readingsUrl]) {
        if (prefetched.has(url)) continue;
        const response = deps.fetch(url);
        // A failed read is met again by the load that takes it.
        response.catch(() => undefined);
        prefetched.set(url, { categoryId, response });
      }
    },
    dropPrefetched: () => forgetPrefetched(undefined),
    isBankLoaded: (categoryId) => loaded.has(categoryId),
    loadedBank: (categoryId) => loaded.get(categoryId),
    rawBank: (categoryId) => raw.get(categoryId),
    dropBankCaches(categoryId) {
      forgetPrefetched(categoryId);
      if (categoryId === undefined) {
        loaded.clear();
        raw.clear();
        inFlight.clear();
      } else {
        loaded.delete(categoryId);
        raw.delete(categoryId);
        inFlight.delete(categoryId);
      }
      for (const listener of dropListeners) listener(categoryId);
    },
    onDropBankCaches(listener) {
      dropListeners.add(listener);
      return () => dropListeners.delete(listener);
    },
    allMockPapers: () => papersInOrder((b) => b.mockPapers),
    allPracticePapers: () => papersInOrder((b) => (b.practicePaper ? [b.practicePaper] : [])),
    buildQuestionPool() {
      const mockPapers = loader.allMockPapers();
      const practicePapers = loader.allPracticePapers();
      const index = new Map<string, PoolEntry>();
      for (const paper of [...mockPapers, ...practicePapers]) {
        for (const section of paper.sections) {
          for (const question of section.questions) {
            index.set(question.id, { question, topic: question.topicPath?.[2] ?? section.title, paper });
          }
        }
      }
      return { mockPapers, practicePapers, questionIndex: index };
    },
    categoryOfQuestion: (questionId) => questionIndex.get(questionId),
  };
  return loader;
}

/** The page's loader, reading packs through the content scheme. */
export const bankLoader: BankLoader = createBankLoader({
  fetch: fetchContentFile,
  toSchemeUrl,
  bankOf: bankOfCategory,
  examOf: (groupId) => EXAM_CATALOG[groupId],
  bankOrder: BANK_CATALOG.map((b) => b.categoryId),
  logError: (...args) => console.error(...args),
  onUntimedPaper: (paper) => showToast(formatText(appText(getPrefs().appLocale).untimedPaperRefused, { title: paperTitleFor(paper.title, getPrefs().appLocale) })),
});

setLoadedIdIndex((id) => bankLoader.categoryOfQuestion(id));

export const loadBank = (categoryId: string) => bankLoader.loadBank(categoryId);
export const prefetchBank = (categoryId: string) => bankLoader.prefetchBank(categoryId);
export const dropPrefetchedBanks = () => bankLoader.dropPrefetched();
export const isBankLoaded = (categoryId: string) => bankLoader.isBankLoaded(categoryId);
export const dropBankCaches = (categoryId?: string) => bankLoader.dropBankCaches(categoryId);
export const allMockPapers = () => bankLoader.allMockPapers();
export const allPracticePapers = () => bankLoader.allPracticePapers();
export const buildQuestionPool = () => bankLoader.buildQuestionPool();
