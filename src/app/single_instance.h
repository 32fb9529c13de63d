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
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// "com.zorvik.desktop" for the default data directory (the id the desktop
// entry and the icon are known by), else that id followed by ".Data" and
// sixteen hex digits of the directory's SHA-256, so that applications on
// other directories (tests, a second account's copy) never meet.
std::string application_id_for(const std::filesystem::path& data_dir,
                                const std::optional<std::filesystem::path>& default_data_dir);

class DataDirLock {
 public:
  enum class State {
    Locked,     // this process holds the directory
    Busy,       // another process holds it
    Unlockable  // the directory cannot be made or opened; start-up reports why
  };

  // Creates the directory (with its parents) when missing and takes the
  // lock without waiting. The descriptor is closed on exec, so programs
  // started later never carry the lock on.
  static DataDirLock acquire(const std::filesystem::path& data_dir);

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
