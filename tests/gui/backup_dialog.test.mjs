// The backup commands' native dialog: save_backup_file opens GTK's save
// dialog from a command thread, and cancelling it answers the page with a
// cancelled result. The dialog opens in the user's documents folder (else
// home), never inside the data directory the backup protects.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { DATA_ID, startApp, waitFor, windowTitles } from "./lib/harness.mjs";

test("the save dialog opens and a cancel answers the page", async (t) => {
  const app = await startApp(t, { env: { GTK_USE_PORTAL: "0" } });
  const answer = app.invoke("save_backup_file", {
    defaultFileName: "My Backup",
    content: '{"format":"zorvik-backup"}',
  });

  const dialog = await waitFor(() => windowTitles().find((w) => w.title === "Save Backup"), {
    what: "the save dialog",
  });
  assert.ok(!existsSync(path.join(app.dataHome, DATA_ID, "backups")));
  // Escape through the X server's test extension, as a user would press it.
  execFileSync("xdotool", ["windowactivate", "--sync", dialog.id, "key", "--clearmodifiers", "Escape"]);

  assert.deepEqual(await answer, {
    ok: true,
    value: { saved: false, cancelled: true, fileName: null, path: null },
  });
  await waitFor(() => !windowTitles().some((w) => w.title === "Save Backup"), {
    what: "the dialog to close",
  });
});
