// One application per data directory: a second launch hands over to the
// running one, which raises its window, and changes nothing on disk; a
// second process that cannot hand over (a test driver's, or one of another
// desktop session) says so and ends, leaving the running one's files alone.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, lstatSync, mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { BINARY, startApp, tempDir, waitFor, windowTitles } from "./lib/harness.mjs";

const MAIN_TITLE = "岚途 ZORVIK v1.0.3";
const WAIT_TITLE = "ZORVIK is waiting for its data folder";
// A bus address no session listens on: a process of another desktop session.
const ANOTHER_SESSION = { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/bus" };

// The running application's web engine writes its own storage and cache
// whenever it flushes (the page's record, the textbook window's state), so
// those entries are compared by name only, and a short-lived journal not at
// all; the page's record itself is read back through the first window.
const LIVE_WEB_STORAGE = /^webview(-cache)?\//;

// Every entry below the directory with its size and modification time.
function snapshot(dir) {
  const out = {};
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const full = path.join(d, name);
      const st = lstatSync(full);
      const rel = path.relative(dir, full);
      const kind = st.isDirectory() ? "dir" : st.size;
      if (!LIVE_WEB_STORAGE.test(rel)) out[rel] = `${kind} ${st.mtimeMs}`;
      else if (!rel.endsWith("-journal")) out[rel] = st.isDirectory() ? "dir" : "file";
      if (st.isDirectory()) walk(full);
    }
  };
  walk(dir);
  return out;
}

// Runs the executable to its end; {code, stderr}.
async function launch(args, env) {
  const child = spawn(BINARY, args, { env: { ...process.env, ...env }, stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const timer = setTimeout(() => child.kill("SIGKILL"), 120000);
  const code = await new Promise((resolve) => child.on("exit", (c) => resolve(c)));
  clearTimeout(timer);
  return { code, stderr };
}

// Starts the executable and keeps what it writes to standard error; the
// process is killed when the test ends.
function start(t, args, env) {
  const child = spawn(BINARY, args, { env: { ...process.env, ...env }, stdio: ["ignore", "ignore", "pipe"] });
  const run = { child, stderr: "", code: undefined };
  child.stderr.on("data", (chunk) => (run.stderr += chunk));
  run.exited = new Promise((resolve) => child.on("exit", (c) => resolve((run.code = c))));
  t.after(() => child.kill("SIGKILL"));
  return run;
}

// The pid of the client that owns X window `id`.
function windowPid(id) {
  try {
    const out = execFileSync("xprop", ["-id", id, "_NET_WM_PID"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    return Number(out.match(/= (\d+)/)?.[1] ?? 0);
  } catch {
    return 0;  // the window went away
  }
}

function shoot(id, name) {
  if (process.env.ZORVIK_GUI_SHOTS) {
    execFileSync("import", ["-window", id, path.join(process.env.ZORVIK_GUI_SHOTS, name)]);
  }
}

// A subvolume of a btrfs image mounted on a loop device (btrfs gives each
// subvolume a device number of its own), or null where this machine does
// not allow it.
function btrfsHome(t) {
  const dir = tempDir("zorvik-btrfs-");
  const image = path.join(dir, "fs.img");
  const mount = path.join(dir, "mnt");
  try {
    execFileSync("truncate", ["-s", "160M", image]);
    execFileSync("mkfs.btrfs", ["-q", image], { stdio: "ignore" });
    mkdirSync(mount);
    execFileSync("mount", ["-o", "loop", image, mount], { stdio: "ignore" });
  } catch {
    rmSync(dir, { recursive: true, force: true });
    return null;
  }
  // Lazily: the application may still be ending when this runs.
  t.after(() => {
    execFileSync("umount", ["-l", mount], { stdio: "ignore" });
    rmSync(dir, { recursive: true, force: true });
  });
  execFileSync("btrfs", ["subvolume", "create", path.join(mount, "home")], { stdio: "ignore" });
  return path.join(mount, "home");
}

function activeWindowTitle() {
  const out = execFileSync("xprop", ["-root", "_NET_ACTIVE_WINDOW"], { encoding: "utf8" });
  const id = out.match(/0x[0-9a-f]+/i)?.[0];
  if (!id) return "";
  return windowTitles().find((w) => Number(w.id) === Number(id))?.title ?? "";
}

test("a second launch raises the first window and changes nothing on disk", async (t) => {
  const app = await startApp(t);
  await waitFor(() => windowTitles().some((w) => w.title === MAIN_TITLE), { what: "the main window" });
  await app.exec("localStorage.setItem('zorvik_gui_probe', 'answered Q6 in the first window');");
  // The textbook window opens over the main window and takes the focus.
  const opened = await app.invoke("open_textbook_window", { query: "", title: "教材" });
  assert.equal(opened.ok, true, JSON.stringify(opened));
  await waitFor(() => activeWindowTitle() === "教材", { timeout: 60000, what: "the textbook window in front" });
  const [pid] = app.pids();
  const before = snapshot(app.dataDir);

  const second = await launch([], { XDG_DATA_HOME: app.dataHome });
  assert.equal(second.code, 0, second.stderr);
  assert.match(second.stderr, /already running with .*com\.zorvik\.desktop; its window was brought to the front/);
  await waitFor(() => activeWindowTitle() === MAIN_TITLE, { timeout: 60000, what: "the main window raised" });

  assert.deepEqual(app.pids(), [pid], "no second application runs on the directory");
  assert.deepEqual(snapshot(app.dataDir), before);
  // The first window's record is the only one, untouched and still writable.
  assert.equal(await app.exec("return localStorage.getItem('zorvik_gui_probe');"), "answered Q6 in the first window");
  assert.equal((await app.invoke("get_pack_state", {})).ok, true);
});

test("a process that cannot hand over says so and leaves the running one's files alone", async (t) => {
  const app = await startApp(t);
  await waitFor(() => windowTitles().some((w) => w.title === MAIN_TITLE), { what: "the main window" });
  // A partial download of the running application, which a second
  // process's start-up clean-up would take for a leftover.
  const opened = await app.invoke("get_storage_space", {});
  assert.equal(opened.ok, true);
  const { writeFileSync, mkdirSync } = await import("node:fs");
  mkdirSync(path.join(app.dataDir, "packs/ssw1-agriculture-crop/1.0.0/chunks"), { recursive: true });
  writeFileSync(path.join(app.dataDir, "packs/ssw1-agriculture-crop/1.0.0/chunks/00000.chk.part"), "in flight");
  const before = snapshot(app.dataDir);

  const cases = [
    // A test driver's process needs one of its own: it never hands over.
    { name: "--automation on the same bus", args: ["--automation"], env: {} },
    // A process of another desktop session does not reach this one's bus.
    { name: "another session", args: ["--automation"], env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/bus" } },
  ];
  for (const c of cases) {
    const second = await launch(c.args, { XDG_DATA_HOME: app.dataHome, ...c.env });
    assert.equal(second.code, 1, `${c.name}: ${second.stderr}`);
    assert.match(second.stderr, /already running with|another ZORVIK process is using the data directory/, c.name);
    assert.deepEqual(snapshot(app.dataDir), before, c.name);
  }
  assert.equal(app.pids().length, 1);
  assert.equal((await app.invoke("get_pack_state", {})).ok, true);
});

test("parallel applications on different data directories run side by side", async (t) => {
  const [a, b] = await Promise.all([startApp(t), startApp(t)]);
  for (const app of [a, b]) {
    assert.equal((await app.invoke("hash_question_source", { canonical: "" })).ok, true);
    assert.equal(app.pids().length, 1);
  }
});

// A killed application keeps its folder locked until the kernel has torn it
// down, seconds on a busy machine, and whatever inherited the descriptor
// keeps it longer. Here the lock's taker has ended and a program it started
// still holds the descriptor: the restart waits for it, then starts.
test("a restart after a kill waits for what the ended application left holding its folder", async (t) => {
  const first = await startApp(t);
  const killed = first.pids();
  for (const pid of killed) process.kill(pid, "SIGKILL");
  await waitFor(() => first.pids().length === 0, { what: "the application to die" });

  // `flock` takes the lock on descriptor 9 and ends; the shell then becomes
  // `sleep`, which still has the descriptor.
  const lockFile = path.join(first.dataDir, "zorvik.lock");
  const holder = spawn("sh", ["-c", 'exec 9<>"$1" && flock -x 9 && exec sleep 600', "sh", lockFile], {
    stdio: "ignore",
  });
  t.after(() => holder.kill("SIGKILL"));
  const held = () => {
    try {
      execFileSync("flock", ["-x", "-n", lockFile, "true"], { stdio: "ignore" });
      return false;
    } catch {
      return true;
    }
  };
  await waitFor(held, { what: "the folder to be held" });

  let log = "";
  const restart = startApp(t, {
    dataHome: first.dataHome,
    env: { LANG: "C.UTF-8", LANGUAGE: "" },
    onLog: (text) => (log = text),
  });
  restart.catch(() => {});
  await waitFor(() => /waiting for the ZORVIK that ended|another ZORVIK process|already running/.test(log), {
    timeout: 120000,
    what: "the restarted application to find its folder held",
  });
  assert.match(log, /waiting for the ZORVIK that ended to let go of .*com\.zorvik\.desktop/, log);
  assert.equal(first.pids().length, 1, "the restarted application waits; it does not end");
  // A wait longer than a blink shows the learner that the launch waits.
  await waitFor(() => windowTitles().some((w) => w.title === WAIT_TITLE), {
    timeout: 60000,
    what: "the window that says the launch waits",
  });

  holder.kill("SIGKILL");
  const second = await restart;
  assert.equal(windowTitles().some((w) => w.title === WAIT_TITLE), false);
  assert.notDeepEqual(second.pids(), killed);
  assert.equal((await second.invoke("get_pack_state", {})).ok, true);
  assert.equal((await second.invoke("get_storage_space", {})).ok, true);
});

// /proc/locks names a locked file by its file system's device, which on
// btrfs is not the one stat() gives: a lookup by stat()'s device found no
// holder and took the running copy for one that had just let go, and waited
// a minute for it.
test("on btrfs a second launch hands over or says so at once", async (t) => {
  const home = btrfsHome(t);
  if (!home) {
    t.skip("this machine does not allow loop mounts of btrfs");
    return;
  }
  const app = await startApp(t, { dataHome: home });
  await waitFor(() => windowTitles().some((w) => w.title === MAIN_TITLE), { what: "the main window" });
  const before = snapshot(app.dataDir);

  const second = await launch([], { XDG_DATA_HOME: home });
  assert.equal(second.code, 0, second.stderr);
  assert.doesNotMatch(second.stderr, /waiting for the ZORVIK that ended/);
  assert.match(second.stderr, /already running with .*; its window was brought to the front/);

  const other = await launch(["--automation"], { XDG_DATA_HOME: home, ...ANOTHER_SESSION });
  assert.equal(other.code, 1, other.stderr);
  assert.doesNotMatch(other.stderr, /waiting for the ZORVIK that ended/);
  assert.match(other.stderr, /another ZORVIK process is using the data directory/);
  assert.deepEqual(snapshot(app.dataDir), before);
  assert.deepEqual(app.pids().length, 1);
});

// On NFS flock() needs a descriptor open for writing; through a read-only
// one it fails, and a copy that went on regardless cleaned up the running
// one's download. Where no lock can be taken at all, a copy says so and
// touches nothing.
test("on a network folder a second copy is kept out, and one that cannot lock says so", async (t) => {
  const network = { LD_PRELOAD: path.join(path.dirname(BINARY), "libnetwork_locks_standin.so") };
  assert.ok(existsSync(network.LD_PRELOAD), "the network lock stand-in is built beside the application");
  const app = await startApp(t, { env: network });
  await waitFor(() => windowTitles().some((w) => w.title === MAIN_TITLE), { what: "the main window" });
  const part = path.join(app.dataDir, "packs/ssw1-agriculture-crop/1.0.0/chunks/00000.chk.part");
  mkdirSync(path.dirname(part), { recursive: true });
  writeFileSync(part, "in flight");
  const before = snapshot(app.dataDir);

  const other = await launch(["--automation"], { XDG_DATA_HOME: app.dataHome, ...ANOTHER_SESSION, ...network });
  assert.equal(other.code, 1, other.stderr);
  assert.match(other.stderr, /another ZORVIK process is using the data directory/);
  assert.deepEqual(snapshot(app.dataDir), before);

  const refused = { ...network, ZORVIK_LOCK_STANDIN: "refuse" };
  const unlocked = await launch(["--automation"], { XDG_DATA_HOME: app.dataHome, ...ANOTHER_SESSION, ...refused });
  assert.equal(unlocked.code, 1, unlocked.stderr);
  assert.match(unlocked.stderr, /the data directory .* cannot be locked \(.+\); nothing was changed/);
  assert.deepEqual(snapshot(app.dataDir), before);

  // A learner who started it from the desktop is told why, in their language.
  const fromDesktop = start(t, [], {
    XDG_DATA_HOME: app.dataHome,
    ...ANOTHER_SESSION,
    ...refused,
    LANG: "zh_CN.UTF-8",
    LANGUAGE: "",
  });
  const dialog = await waitFor(
    () => windowTitles().find((w) => w.title === "ZORVIK" && windowPid(w.id) === fromDesktop.child.pid),
    { timeout: 60000, what: "the dialog that the folder cannot be locked" },
  );
  shoot(dialog.id, "no-lock-zh.png");
  execFileSync("xdotool", ["windowactivate", "--sync", dialog.id, "key", "Escape"]);
  assert.equal(await fromDesktop.exited, 1);
  assert.deepEqual(snapshot(app.dataDir), before);
  assert.equal(app.pids().length, 1);
  assert.equal((await app.invoke("get_pack_state", {})).ok, true);
});

// A copy that is frozen, or writing its core after a crash, still owns the
// application's name but never answers the hand-over. The launch neither
// reports it raised nor calls it already open: it waits for its lock, shows
// the learner that it waits, and starts once the copy has gone.
test("a launch whose running copy does not answer waits for it in sight, then starts", async (t) => {
  const first = await startApp(t);
  await waitFor(() => windowTitles().some((w) => w.title === MAIN_TITLE), { what: "the main window" });
  const [frozen] = first.pids();
  process.kill(frozen, "SIGSTOP");
  t.after(() => {
    try {
      process.kill(frozen, "SIGKILL");
    } catch {
      // already ended
    }
  });

  const second = start(t, [], { XDG_DATA_HOME: first.dataHome, LANG: "C.UTF-8", LANGUAGE: "" });
  const waiting = await waitFor(() => windowTitles().find((w) => w.title === WAIT_TITLE), {
    timeout: 60000,
    what: "the window that says the launch waits",
  });
  assert.equal(windowPid(waiting.id), second.child.pid);
  await waitFor(() => /does not answer; waiting for it to let go/.test(second.stderr), {
    what: "the launch to say that it waits",
  });
  assert.doesNotMatch(second.stderr, /brought to the front|another ZORVIK process/);
  assert.equal(second.code, undefined, "the launch waits; it does not end");
  shoot(waiting.id, "launch-wait-en.png");

  // A learner who stops waiting ends that launch, and only that one.
  const givenUp = start(t, [], { XDG_DATA_HOME: first.dataHome, LANG: "C.UTF-8", LANGUAGE: "" });
  const its = await waitFor(
    () => windowTitles().find((w) => w.title === WAIT_TITLE && windowPid(w.id) === givenUp.child.pid),
    { timeout: 60000, what: "the second waiting launch's window" },
  );
  // The stop button has the focus.
  execFileSync("xdotool", ["windowactivate", "--sync", its.id, "key", "Return"]);
  assert.equal(await givenUp.exited, 1);
  assert.match(givenUp.stderr, /stopped waiting for .*; not started/);
  assert.equal(second.code, undefined);

  process.kill(frozen, "SIGKILL");
  await waitFor(
    () => windowTitles().some((w) => w.title === MAIN_TITLE && windowPid(w.id) === second.child.pid),
    { timeout: 120000, what: "the waiting launch's main window" },
  );
  assert.equal(windowTitles().some((w) => w.title === WAIT_TITLE), false);
  assert.deepEqual(first.pids(), [second.child.pid]);
  assert.equal(second.code, undefined);
});
