// One application per data directory. Two processes on one directory would
// each clean up what the other is still writing and overwrite each other's
// study record, so:
// - a launch on a directory whose application runs in the same desktop
//   session hands over to it (the application id names the directory) and
//   the running one raises its window;
// - every process takes an exclusive lock on the directory's lock file
//   before it cleans up or writes anything there; one that cannot (the
//   directory is in use by a process of another session or another
//   computer, or by a test driver's) says so and ends. The lock goes with
//   the process, however it ends. A file system that refuses every lock
//   (some network folders) gives NoLock: then nobody can tell whether
//   another copy writes there, and start-up says so instead of running.
//
// "However it ends" takes time: a killed or crashed process keeps its files,
// the lock among them, until the kernel has written its core and torn down
// every thread and its memory, seconds on a loaded machine; and a program
// that inherited the descriptor keeps the lock until it ends too. A process
// whose lock is held by such an ending holder waits for it (within a budget)
// instead of reporting a copy that is no longer running.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The file in the data directory that carries the lock. It is opened for
// writing because network file systems lock only such descriptors; it is
// left in place when the process ends.
inline constexpr std::string_view DATA_DIR_LOCK_FILE = "zorvik.lock";

// "com.zorvik.desktop" for the default data directory (the id the desktop
// entry and the icon are known by), else that id followed by ".Data" and
// sixteen hex digits of the directory's SHA-256, so that applications on
// other directories (tests, a second account's copy) never meet.
std::string application_id_for(const std::filesystem::path& data_dir,
                                const std::optional<std::filesystem::path>& default_data_dir);

// Whether the process that took a lock is going away: gone, a zombie,
// exiting, writing its core dump, or with SIGKILL pending. `stat` and
// `status` are the texts of /proc/<pid>/stat and /proc/<pid>/status; an
// empty `stat` means the process could not be read (it has ended).
bool process_is_ending(std::string_view stat, std::string_view status);

enum class LockHolder {
  Running,  // a live process holds the file
  Ending,   // the holder is ending, or its locker has ended and what it left holds on
  Unseen    // no holder in the kernel's list: one on another computer, or one that let go just now
};

// What the kernel tells about a locked file, as texts.
struct LockTexts {
  std::string fdinfo;     // /proc/self/fdinfo/<fd> of this process's descriptor of the file
  std::string mountinfo;  // /proc/self/mountinfo
  std::string locks;      // /proc/locks
  unsigned long long inode = 0;
};

// The stat and status texts of a process, "" for one that has gone.
struct ProcessTexts {
  std::string stat;
  std::string status;
};

// Who holds the flock on the file of `texts`. /proc/locks names a file by
// the device number of its file system's superblock, which is not always
// what stat() gives (btrfs gives each subvolume a device of its own), so the
// device is the one mountinfo gives for the descriptor's mount. Running when
// the texts cannot tell.
LockHolder lock_holder_in(const LockTexts& texts, const std::function<ProcessTexts(long long pid)>& process);

// The same for a descriptor of this process, from /proc.
LockHolder lock_holder_of(int fd);

// Which holders acquire() waits for rather than reporting Busy at once.
enum class HolderWait {
  Ending,  // only one that is going away; a running copy is handed over to
  Any      // also a running one (it did not answer a hand-over)
};

// How long acquire() waits, checking every `step`. `sleep` stands in for
// the real sleep in tests and may end the wait early by answering false;
// `on_wait` is told once, when the wait begins.
struct LockPatience {
  std::chrono::milliseconds budget{0};
  std::chrono::milliseconds step{100};
  HolderWait wait_for = HolderWait::Ending;
  std::function<bool(std::chrono::milliseconds)> sleep;
  std::function<void()> on_wait;
};

class DataDirLock {
 public:
  enum class State {
    Locked,     // this process holds the directory
    Busy,       // another process holds it
    NoLock,     // the file system refused the lock itself; reason() says how
    Unlockable  // the directory or its lock file cannot be made or opened; reason() says why
  };

  // Creates the directory (with its parents) and the lock file when missing
  // and takes the lock. A running holder gives Busy at once (unless the
  // patience waits for any holder); an ending one is waited for within the
  // patience's budget (Busy when it runs out). The descriptor is closed on
  // exec, so programs started later never carry the lock on.
  static DataDirLock acquire(const std::filesystem::path& data_dir, const LockPatience& patience = {});

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();  // releases the lock

  State state() const { return state_; }
  const std::string& reason() const { return reason_; }  // for NoLock and Unlockable

 private:
  DataDirLock(State state, int fd, std::string reason) : state_(state), fd_(fd), reason_(std::move(reason)) {}
  State state_;
  int fd_;
  std::string reason_;
};
