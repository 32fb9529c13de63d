#include "base/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/uuid.h"

namespace {

std::string os_error(int err) { return std::strerror(err); }

// Makes the rename itself durable: without it a crash right after the rename
// can bring back the old directory entry. Failures only cost durability.
void sync_parent_dir(const std::filesystem::path& path) {
  auto parent = path.parent_path();
  if (parent.empty()) parent = ".";
  int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result<void> write_all_and_sync(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error(errno));
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  // The bytes must be on disk before the new name points at them, or a crash
  // could leave the target empty.
  if (::fsync(fd) != 0) return fail(os_error(errno));
  return success();
}

}  // namespace

Result<void> atomic_write(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temp = path.string() + ".tmp." + random_uuid_v4();

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("write temp failed: " + os_error(errno));
  auto written = write_all_and_sync(fd, bytes);
  const bool closed = ::close(fd) == 0;
  const int close_errno = errno;
  if (!written.ok() || !closed) {
    ::unlink(temp.c_str());
    return fail("write temp failed: " + (written.ok() ? os_error(close_errno) : written.error()));
  }

  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("atomic rename failed: " + os_error(err));
  }
  sync_parent_dir(path);
  return success();
}
