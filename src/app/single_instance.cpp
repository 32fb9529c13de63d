#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A /proc text, or "" when it cannot be read (for a process: it has gone).
std::string proc_text(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  return text.ok() ? std::move(text.value()) : std::string();
}

// The text after "\n<key>" (or "<key>" at the start) up to the line's end.
std::optional<std::string_view> field_of(std::string_view text, std::string_view key) {
  size_t at = text.starts_with(key) ? 0 : std::string_view::npos;
  if (at == std::string_view::npos) {
    at = text.find(std::string("\n") + std::string(key));
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  std::string_view rest = text.substr(at + key.size());
  return rest.substr(0, rest.find('\n'));
}

// The hexadecimal signal mask after `key` ("SigPnd:", "ShdPnd:") in a
// /proc status text.
unsigned long long signal_mask(std::string_view status, std::string_view key) {
  const auto value = field_of(status, key);
  if (!value) return 0;
  return std::strtoull(std::string(*value).c_str(), nullptr, 16);
}

struct DeviceNumber {
  unsigned major_id = 0;
  unsigned minor_id = 0;
};

// The superblock's device of mount `mount_id`, from mountinfo's
// "46 27 0:40 / /home rw,relatime - btrfs /dev/sda2 rw" (decimal there).
std::optional<DeviceNumber> device_of_mount(std::string_view mountinfo, long long mount_id) {
  std::istringstream lines{std::string(mountinfo)};
  std::string line;
  while (std::getline(lines, line)) {
    long long id = 0, parent = 0;
    DeviceNumber device;
    if (std::sscanf(line.c_str(), "%lld %lld %u:%u", &id, &parent, &device.major_id, &device.minor_id) == 4 &&
        id == mount_id)
      return device;
  }
  return std::nullopt;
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

// The descriptor that carries the lock: the lock file, opened for writing
// where this process may write the directory. Where it may only read, the
// lock file is locked through a read-only descriptor (enough on a local
// disk), or the directory itself when nobody has made the lock file yet:
// such a process cannot clean up or write there anyway.
int open_lock_target(const std::filesystem::path& data_dir, int& error) {
  const std::filesystem::path file = data_dir / DATA_DIR_LOCK_FILE;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) {
    error = errno;
    return fd;
  }
  fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) fd = ::open(data_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  error = errno;
  return fd;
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
  constexpr unsigned long long PF_DUMPCORE = 0x200;
  constexpr unsigned long long SIGKILL_BIT = 1ull << (9 - 1);
  if (state == 'Z' || state == 'X' || state == 'x' || (flags & (PF_EXITING | PF_DUMPCORE))) return true;
  // While the thread that crashed writes the core, the others (the first
  // thread among them, whose flags stat shows) wait for it: neither
  // exiting nor killed yet, but gone for good once the core is on disk.
  if (const auto dumping = field_of(status, "CoreDumping:"); dumping && std::atoi(std::string(*dumping).c_str()) != 0)
    return true;
  return ((signal_mask(status, "SigPnd:") | signal_mask(status, "ShdPnd:")) & SIGKILL_BIT) != 0;
}

LockHolder lock_holder_in(const LockTexts& texts, const std::function<ProcessTexts(long long pid)>& process) {
  // Without a way to tell, the holder is taken to be running, so nothing
  // waits for it.
  const auto mount = field_of(texts.fdinfo, "mnt_id:");
  if (!mount) return LockHolder::Running;
  const auto device = device_of_mount(texts.mountinfo, std::atoll(std::string(*mount).c_str()));
  if (!device || texts.locks.empty()) return LockHolder::Running;
  // "1: FLOCK  ADVISORY  WRITE 18078 fe:00:11002665 0 EOF" (hexadecimal
  // device numbers); a waiter's line has "->" after the number.
  std::istringstream lines{texts.locks};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, where;
    long long pid = 0;
    if (!(in >> number >> kind) || kind != "FLOCK") continue;
    if (!(in >> mode >> access >> pid >> where)) continue;
    unsigned major_id = 0, minor_id = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_id, &minor_id, &inode) != 3) continue;
    if (inode != texts.inode || major_id != device->major_id || minor_id != device->minor_id) continue;
    // A locker that has ended, or one outside this process's view of pids,
    // shows as 0 or less.
    if (pid <= 0) return LockHolder::Ending;
    const ProcessTexts holder = process(pid);
    return process_is_ending(holder.stat, holder.status) ? LockHolder::Ending : LockHolder::Running;
  }
  return LockHolder::Unseen;
}

LockHolder lock_holder_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LockHolder::Running;
  LockTexts texts;
  texts.fdinfo = proc_text("/proc/self/fdinfo/" + std::to_string(fd));
  texts.mountinfo = proc_text("/proc/self/mountinfo");
  texts.locks = proc_text("/proc/locks");
  texts.inode = st.st_ino;
  return lock_holder_in(texts, [](long long pid) {
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    return ProcessTexts{proc_text(proc / "stat"), proc_text(proc / "status")};
  });
}

DataDirLock DataDirLock::acquire(const std::filesystem::path& data_dir, const LockPatience& patience) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) return DataDirLock(State::Unlockable, -1, ec.message());
  int error = 0;
  const int fd = open_lock_target(data_dir, error);
  if (fd < 0) return DataDirLock(State::Unlockable, -1, std::strerror(error));
  const std::function<bool(std::chrono::milliseconds)> sleep =
      patience.sleep ? patience.sleep : [](std::chrono::milliseconds d) {
        std::this_thread::sleep_for(d);
        return true;
      };
  std::chrono::milliseconds waited{0};
  bool told = false;
  bool looked_again = false;
  for (;;) {
    const Attempt attempt = try_lock(fd, error);
    if (attempt == Attempt::Locked) return DataDirLock(State::Locked, fd, "");
    if (attempt == Attempt::Failed) {
      ::close(fd);
      return DataDirLock(State::NoLock, -1, std::strerror(error));
    }
    LockHolder holder = lock_holder_of(fd);
    // A holder missing from the list has let go just now, or holds the
    // file from another computer: one more attempt tells them apart.
    if (holder == LockHolder::Unseen && !looked_again) {
      looked_again = true;
      continue;
    }
    looked_again = false;
    if (holder == LockHolder::Unseen) holder = LockHolder::Running;
    // A running holder is another copy: Busy at once, so that a second
    // launch hands over without delay.
    const bool waits = holder == LockHolder::Ending || patience.wait_for == HolderWait::Any;
    if (!waits || waited >= patience.budget) {
      ::close(fd);
      return DataDirLock(State::Busy, -1, "");
    }
    if (!told && patience.on_wait) patience.on_wait();
    told = true;
    if (!sleep(patience.step)) {
      ::close(fd);
      return DataDirLock(State::Busy, -1, "");
    }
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
