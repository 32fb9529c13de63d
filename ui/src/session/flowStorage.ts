// Keeps local storage in step with the flow: the progress record after each
// change, the running mock exam while one runs. A submitted exam's stored
// record is removed only once the record holding its attempt is written:
// when the store is full the paused form stays, so closing the app loses
// neither, and it goes with the first write that succeeds, whoever makes it
// (a change of the flow, or the progress writer once the disk has room
// again). A new exam started meanwhile takes the active key only once the
// held exam is set aside under its own key or its result is written.
// The stored copy of a held exam carries its result (final answers, time
// used, when it was handed in), so that a restart finishes it as it was
// handed in. Saves that carry a handed-in result may use the room the store
// keeps for exams.
import type { AttemptRecord, ProgressStore } from "../progress/types";

export interface FlowStorageIo<Live> {
  /**
   * Writes the progress record (`handIn`: it carries a handed-in result); a
   * refused write says what it still stored (its removals), if anything.
   */
  writeProgress(record: ProgressStore, handIn: boolean): { ok: boolean; removed?: ProgressStore };
  /** Stores the live exam; false when the storage refused it. */
  saveActiveExam(live: Live): boolean;
  /** Stores a handed-in exam with its result, in place of its paused copy. */
  saveHandedInExam(live: Live, result: AttemptRecord): boolean;
  removeActiveExam(): void;
  /** Copies the stored exam to the key of exams whose results wait for room; false when that failed. */
  setActiveExamAside(): boolean;
  removeHeldExams(): void;
}

export interface SyncResult {
  /** A submitted exam is kept in its paused form because its result could not be written. */
  examHeld: boolean;
  /** The live exam's copy was refused by the storage for the first time, or stored again after that. */
  examCopy?: "refused" | "stored";
}

type Session = { mode: "practice" | "exam"; id: number };

export class FlowStorage<Live extends Session> {
  private written: ProgressStore;
  /** The record the flow holds now. */
  private latest: ProgressStore;
  private stored: Live | undefined;
  /** The id of a finished exam whose stored form (under the active key) waits for its attempt to be written. */
  private held: number | undefined;
  /** Finished exams wait under their own key. */
  private heldAside = false;
  /** The live exam's last copy was refused: it runs in memory only. */
  private copyRefused = false;
  /** A held exam whose copy with its result did not fit yet: tried again after every write. */
  private heldCopy: { live: Live; result: AttemptRecord } | undefined;

  /** `restored`: a live exam read back from its stored form before the first sync, which is stored already. */
  constructor(
    private readonly io: FlowStorageIo<Live>,
    written: ProgressStore,
    restored?: Live,
  ) {
    this.written = written;
    this.latest = written;
    this.stored = restored;
  }

  /** The record the store holds, as far as the flow knows. */
  storedRecord(): ProgressStore {
    return this.written;
  }

  sync(progress: ProgressStore, live: Live | undefined): SyncResult {
    let examHeld = false;
    let examCopy: SyncResult["examCopy"];
    this.latest = progress;
    const before = this.stored;
    const handedIn = before?.mode === "exam" && live?.id !== before.id ? progress.attempts.find((a) => a.id === before.id) : undefined;
    if (progress !== this.written) {
      const write = this.io.writeProgress(progress, handedIn !== undefined || this.held !== undefined || this.heldAside);
      if (write.ok) this.written = progress;
      else if (write.removed) this.written = write.removed;
    }
    const saved = this.written === progress;
    if (live !== this.stored) {
      this.stored = live;
      if (live?.mode === "exam") {
        if (this.held !== undefined && this.held !== live.id && this.io.setActiveExamAside()) {
          this.heldAside = true;
          this.held = undefined;
          // Set aside as it was stored: the active key is the new exam's now.
          this.heldCopy = undefined;
        }
        // Without room to set the held exam aside, the new one runs unstored until the result is written.
        if (this.held === undefined || this.held === live.id) examCopy = this.saveCopy(live);
      } else if (before?.mode === "exam") {
        this.copyRefused = false;
        if (!saved && handedIn) {
          this.held = before.id;
          examHeld = true;
          // Where the copy cannot be replaced yet, the paused copy, which followed every answer,
          // stays until a write (a clear) makes room for it.
          if (!this.io.saveHandedInExam(before, handedIn)) this.heldCopy = { live: before, result: handedIn };
        } else {
          this.io.removeActiveExam();
        }
      }
    }
    if (saved) this.release();
    else if (this.heldCopy && this.held !== undefined && this.io.saveHandedInExam(this.heldCopy.live, this.heldCopy.result)) this.heldCopy = undefined;
    return examCopy ? { examHeld, examCopy } : { examHeld };
  }

  /** A handed-in result waits for room (in memory and in its stored copy). */
  holdsResult(): boolean {
    return this.held !== undefined || this.heldAside;
  }

  private saveCopy(live: Live): SyncResult["examCopy"] {
    const stored = this.io.saveActiveExam(live);
    if (stored === !this.copyRefused) return undefined;
    this.copyRefused = !stored;
    return stored ? "stored" : "refused";
  }

  /**
   * A record written outside `sync`: the last one given to the writer,
   * written later (a save held for disk room). Held exams then go.
   */
  confirmWritten(record: ProgressStore): void {
    this.written = record;
    if (record === this.latest) this.release();
  }

  private release(): void {
    this.heldCopy = undefined;
    if (this.held !== undefined) {
      this.held = undefined;
      if (this.stored?.mode === "exam") this.saveCopy(this.stored);
      else this.io.removeActiveExam();
    }
    if (this.heldAside) {
      this.heldAside = false;
      this.io.removeHeldExams();
    }
  }
}
