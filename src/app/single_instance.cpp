#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "base/sha256.h"
#include "core/app_identity.h"
#include "packs/pack_files.h"

std::string application_id_for(const std::filesystem::path& data_dir,
                                const std::optional<std::filesystem::path>& default_data_dir) {
  const auto normal = data_dir.lexically_normal();
  if (default_data_dir && normal == default_data_dir->lexically_normal()) return std::string(APP_IDENTIFIER);
  return std::string(APP_IDENTIFIER) + ".Data" + sha256_hex(normal.string()).substr(0, 16);
}

namespace {

// A /proc text, or "" when the process has gone.
std::string proc_text(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  return text.ok() ? std::move(text.value()) : std::string();
}

// The hexadecimal signal mask after `key` ("SigPnd:", "ShdPnd:") in a
// /proc status text.
unsigned long long signal_mask(std::string_view status, std::string_view key) {
  const size_t at = status.find(std::string("\n") + std::string(key));
  if (at == std::string_view::npos) return 0;
  const std::string rest(status.substr(at + 1 + key.size(), 32));
  return std::strtoull(rest.c_str(), nullptr, 16);
}

enum class Attempt { Locked, Busy, Failed };

Attempt try_lock(int fd, int& error) {
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) return Attempt::Locked;
  error = errno;
  return error == EWOULDBLOCK ? Attempt::Busy : Attempt::Failed;
}

}  // namespace

bool process_is_ending(std::string_view stat, std::string_view status) {
  // "pid (comm) S ppid pgrp session tty tpgid flags ...": the name may hold
  // spaces and parentheses, so fields are counted from the last ')'.
  const size_t close = stat.rfind(')');
  if (close == std::string_view::npos || close + 2 >= stat.size()) return true;
  std::istringstream fields{std::string(stat.substr(close + 2))};
  char state = 0;
  long long skip = 0;
  unsigned long long flags = 0;
  fields >> state >> skip >> skip >> skip >> skip >> skip >> flags;
  if (!fields) return true;
  constexpr unsigned long long PF_EXITING = 0x4;
  constexpr unsigned long long SIGKILL_BIT = 1ull << (9 - 1);
  if (state == 'Z' || state == 'X' || state == 'x' || (flags & PF_EXITING)) return true;
  return ((signal_mask(status, "SigPnd:") | signal_mask(status, "ShdPnd:")) & SIGKILL_BIT) != 0;
}

LockHolder lock_holder_of(const std::filesystem::path& dir) {
  // Without a way to tell, the holder is taken to be running, so nothing
  // waits for it.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return LockHolder::Running;
  std::ifstream locks("/proc/locks");
  if (!locks) return LockHolder::Running;
  // "1: FLOCK  ADVISORY  WRITE 18078 fe:00:11002665 0 EOF"; a waiter's line
  // has "->" after the number.
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, where;
    long long pid = 0;
    if (!(in >> number >> kind) || kind != "FLOCK") continue;
    if (!(in >> mode >> access >> pid >> where)) continue;
    unsigned major_id = 0, minor_id = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_id, &minor_id, &inode) != 3) continue;
    if (inode != st.st_ino || major_id != major(st.st_dev) || minor_id != minor(st.st_dev)) continue;
    // A locker outside this process's view of pids shows as 0 or less.
    if (pid <= 0) return LockHolder::Ending;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    return process_is_ending(proc_text(proc / "stat"), proc_text(proc / "status")) ? LockHolder::Ending
                                                                                   : LockHolder::Running;
  }
  return LockHolder::None;
}

DataDirLock DataDirLock::acquire(const std::filesystem::path& data_dir, const LockPatience& patience) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) return DataDirLock(State::Unlockable, -1, ec.message());
  // The directory itself is locked: no file of ours to create or leave
  // behind, and it works for a directory this process may not write.
  const int fd = ::open(data_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DataDirLock(State::Unlockable, -1, std::strerror(errno));
  const std::function<void(std::chrono::milliseconds)> sleep =
      patience.sleep ? patience.sleep : [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  std::chrono::milliseconds waited{0};
  bool told = false;
  for (;;) {
    int error = 0;
    const Attempt attempt = try_lock(fd, error);
    if (attempt == Attempt::Locked) return DataDirLock(State::Locked, fd, "");
    if (attempt == Attempt::Failed) {
      ::close(fd);
      return DataDirLock(State::Unlockable, -1, std::strerror(error));
    }
    // A running holder is another copy: Busy at once, so that a second
    // launch hands over without delay. None is the moment between a holder
    // letting go and the next attempt, so it is tried again.
    if (lock_holder_of(data_dir) == LockHolder::Running || waited >= patience.budget) {
      ::close(fd);
      return DataDirLock(State::Busy, -1, "");
    }
    if (!told && patience.on_wait) patience.on_wait();
    told = true;
    sleep(patience.step);
    waited += patience.step;
  }
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : state_(other.state_), fd_(other.fd_), reason_(std::move(other.reason_)) {
  other.fd_ = -1;
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state_ = other.state_;
    fd_ = other.fd_;
    reason_ = std::move(other.reason_);
    other.fd_ = -1;
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}
