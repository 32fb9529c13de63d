#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/sha256.h"
#include "core/app_identity.h"

std::string application_id_for(const std::filesystem::path& data_dir,
                                const std::optional<std::filesystem::path>& default_data_dir) {
  const auto normal = data_dir.lexically_normal();
  if (default_data_dir && normal == default_data_dir->lexically_normal()) return std::string(APP_IDENTIFIER);
  return std::string(APP_IDENTIFIER) + ".Data" + sha256_hex(normal.string()).substr(0, 16);
}

DataDirLock DataDirLock::acquire(const std::filesystem::path& data_dir) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) return DataDirLock(State::Unlockable, -1, ec.message());
  // The directory itself is locked: no file of ours to create or leave
  // behind, and it works for a directory this process may not write.
  const int fd = ::open(data_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DataDirLock(State::Unlockable, -1, std::strerror(errno));
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) return DataDirLock(State::Locked, fd, "");
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) return DataDirLock(State::Busy, -1, "");
  return DataDirLock(State::Unlockable, -1, std::strerror(error));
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
