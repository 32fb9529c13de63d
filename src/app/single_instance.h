// One application per data directory. Two processes on one directory would
// each clean up what the other is still writing and overwrite each other's
// study record, so:
// - a launch on a directory whose application runs in the same desktop
//   session hands over to it (the application id names the directory) and
//   the running one raises its window;
// - every process takes an exclusive lock on the directory itself before it
//   cleans up or writes anything there; one that cannot (the directory is
//   in use by a process of another session, or by a test driver's) says so
//   and ends. The lock goes with the process, however it ends.
//
// "However it ends" takes time: a killed or crashed process keeps its files,
// the lock among them, until the kernel has torn down every thread and its
// memory, seconds on a loaded machine; and a program that inherited the
// descriptor keeps the lock until it ends too. A process whose lock is held
// by such an ending holder waits for it (within a budget) instead of
// reporting a copy that is no longer running.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// "com.zorvik.desktop" for the default data directory (the id the desktop
// entry and the icon are known by), else that id followed by ".Data" and
// sixteen hex digits of the directory's SHA-256, so that applications on
// other directories (tests, a second account's copy) never meet.
std::string application_id_for(const std::filesystem::path& data_dir,
                                const std::optional<std::filesystem::path>& default_data_dir);

// Whether the process that took a lock is going away: gone, a zombie,
// exiting, or with SIGKILL pending. `stat` and `status` are the texts of
// /proc/<pid>/stat and /proc/<pid>/status; an empty `stat` means the process
// could not be read (it has ended).
bool process_is_ending(std::string_view stat, std::string_view status);

enum class LockHolder {
  Running,  // a live process holds the directory
  Ending,   // the holder is ending, or its locker has ended and what it left holds on
  None      // no holder seen: the lock was let go just now
};

// Who holds the flock on `dir`, from /proc/locks and the locker's /proc
// entries; Running when they cannot be read.
LockHolder lock_holder_of(const std::filesystem::path& dir);

// How long acquire() waits for an ending holder, checking every `step`.
// `sleep` stands in for the real sleep in tests; `on_wait` is told once,
// when the wait begins.
struct LockPatience {
  std::chrono::milliseconds budget{0};
  std::chrono::milliseconds step{100};
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<void()> on_wait;
};

class DataDirLock {
 public:
  enum class State {
    Locked,     // this process holds the directory
    Busy,       // another process holds it
    Unlockable  // the directory cannot be made or opened; start-up reports why
  };

  // Creates the directory (with its parents) when missing and takes the
  // lock. A running holder gives Busy at once; an ending one is waited for
  // within the patience's budget (Busy when it runs out). The descriptor is
  // closed on exec, so programs started later never carry the lock on.
  static DataDirLock acquire(const std::filesystem::path& data_dir, const LockPatience& patience = {});

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();  // releases the lock

  State state() const { return state_; }
  const std::string& reason() const { return reason_; }  // for Unlockable

 private:
  DataDirLock(State state, int fd, std::string reason) : state_(state), fd_(fd), reason_(std::move(reason)) {}
  State state_;
  int fd_;
  std::string reason_;
};
