// A data directory on a small file system of its own (a tmpfs, mounted for
// the test and gone after it), and a way to fill it. Mounting needs root:
// `smallDisk` answers undefined otherwise, and the test skips with that
// reason.
import { execFileSync } from "node:child_process";
import { closeSync, mkdirSync, openSync, rmSync, writeSync } from "node:fs";
import path from "node:path";

import { tempDir } from "./harness.mjs";

export const SMALL_DISK_NEEDS_ROOT = "mounting a small tmpfs for the data directory needs root";

export function smallDisk(t, size = "64m") {
  if (typeof process.getuid !== "function" || process.getuid() !== 0) return undefined;
  const work = tempDir("zorvik-gui-disk-");
  const home = path.join(work, "home");
  mkdirSync(home);
  execFileSync("mount", ["-t", "tmpfs", "-o", `size=${size}`, "tmpfs", home]);
  t.after(() => {
    try {
      execFileSync("umount", ["-l", home]);
    } catch {
      // already gone
    }
    rmSync(work, { recursive: true, force: true });
  });
  const filler = path.join(home, "filler.bin");
  return {
    /** Holds the mount point; other files of the test can go beside it. */
    work,
    home,
    /** Fills the file system to its last page. */
    fill() {
      const fd = openSync(filler, "w");
      for (const blockSize of [256 * 1024, 4096, 512, 1]) {
        const block = Buffer.alloc(blockSize, 1);
        try {
          for (;;) writeSync(fd, block);
        } catch {
          // full at this block size
        }
      }
      closeSync(fd);
    },
    /** Frees what fill took. */
    free() {
      rmSync(filler, { force: true });
    },
  };
}
