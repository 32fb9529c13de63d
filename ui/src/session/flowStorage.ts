// Keeps local storage in step with the flow: the progress record after each
// change, the running mock exam while one runs. A submitted exam's stored
// record is removed only once the record holding its attempt is written:
// when the store is full the paused form stays, so closing the app loses
// neither, and it goes with the first write that succeeds, whoever makes it
// (a change of the flow, or the progress writer once the disk has room
// again). A new exam started meanwhile takes the active key only once the
// held exam is set aside under its own key or its result is written.
import type { ProgressStore } from "../progress/types";

export interface FlowStorageIo<Live> {
  /** Writes the progress record; false when it was refused. */
  writeProgress(record: ProgressStore): boolean;
  saveActiveExam(live: Live): void;
  removeActiveExam(): void;
  /** Copies the stored exam to the key of exams whose results wait for room; false when that failed. */
  setActiveExamAside(): boolean;
  removeHeldExams(): void;
}

export interface SyncResult {
  /** A submitted exam is kept in its paused form because its result could not be written. */
  examHeld: boolean;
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

  sync(progress: ProgressStore, live: Live | undefined): SyncResult {
    let examHeld = false;
    this.latest = progress;
    if (progress !== this.written && this.io.writeProgress(progress)) this.written = progress;
    const saved = this.written === progress;
    if (live !== this.stored) {
      const before = this.stored;
      this.stored = live;
      if (live?.mode === "exam") {
        if (this.held !== undefined && this.held !== live.id && this.io.setActiveExamAside()) {
          this.heldAside = true;
          this.held = undefined;
        }
        // Without room to set the held exam aside, the new one runs unstored until the result is written.
        if (this.held === undefined || this.held === live.id) this.io.saveActiveExam(live);
      } else if (before?.mode === "exam") {
        if (!saved && progress.attempts.some((a) => a.id === before.id)) {
          this.held = before.id;
          examHeld = true;
        } else {
          this.io.removeActiveExam();
        }
      }
    }
    if (saved) this.release();
    return { examHeld };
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
    if (this.held !== undefined) {
      this.held = undefined;
      if (this.stored?.mode === "exam") this.io.saveActiveExam(this.stored);
      else this.io.removeActiveExam();
    }
    if (this.heldAside) {
      this.heldAside = false;
      this.io.removeHeldExams();
    }
  }
}
