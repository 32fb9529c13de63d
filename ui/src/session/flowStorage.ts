// Keeps local storage in step with the flow: the progress record after each
// change, the running mock exam while one runs. A submitted exam's stored
// record is removed only once the record holding its attempt is written:
// when the store is full the paused form stays, so closing the app loses
// neither, and it goes with the first write that succeeds.
import type { ProgressStore } from "../progress/types";

export interface FlowStorageIo<Live> {
  /** Writes the progress record; false when it was refused. */
  writeProgress(record: ProgressStore): boolean;
  saveActiveExam(live: Live): void;
  removeActiveExam(): void;
}

export interface SyncResult {
  /** A submitted exam is kept in its paused form because its result could not be written. */
  examHeld: boolean;
}

type Session = { mode: "practice" | "exam"; id: number };

export class FlowStorage<Live extends Session> {
  private written: ProgressStore;
  private stored: Live | undefined;
  /** The id of a finished exam whose stored form waits for its attempt to be written. */
  private held: number | undefined;

  constructor(
    private readonly io: FlowStorageIo<Live>,
    written: ProgressStore,
  ) {
    this.written = written;
  }

  sync(progress: ProgressStore, live: Live | undefined): SyncResult {
    let examHeld = false;
    if (progress !== this.written && this.io.writeProgress(progress)) this.written = progress;
    const saved = this.written === progress;
    if (live !== this.stored) {
      const before = this.stored;
      this.stored = live;
      if (live?.mode === "exam") {
        this.held = undefined;
        this.io.saveActiveExam(live);
      } else if (before?.mode === "exam") {
        if (!saved && progress.attempts.some((a) => a.id === before.id)) {
          this.held = before.id;
          examHeld = true;
        } else {
          this.io.removeActiveExam();
        }
      }
    }
    if (this.held !== undefined && saved) {
      this.held = undefined;
      if (this.stored?.mode !== "exam") this.io.removeActiveExam();
    }
    return { examHeld };
  }
}
