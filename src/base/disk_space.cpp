/*
 * Measures room through statvfs and, separately, words and recognises disk-full failures, either
 * by error code or by message text.
 */
#include "base/disk_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

Result<DiskSpace> disk_space(const std::filesystem::path& path) {
  std::filesystem::path probe = path;
  std::error_code ec;
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) {
    const auto parent = probe.parent_path();
    // The root is its own parent, so without this stop a failing check there would loop forever.
    if (parent == probe) break;
    probe = parent;
  }
  // A relative path can run out: "packs/new" shrinks to "packs", then to nothing.
  if (probe.empty()) probe = ".";
  struct statvfs info {};
  if (::statvfs(probe.c_str(), &info) != 0) return fail(std::strerror(errno));
  // Block counts are in f_frsize units; f_bsize stands in when that is zero.
  const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  return DiskSpace{static_cast<uint64_t>(info.f_bavail) * unit,
                   static_cast<uint64_t>(info.f_blocks) * unit};
}

std::string not_enough_disk_space_text(uint64_t needed_bytes, uint64_t free_bytes) {
  char text[160];
  // MB here means 1048576 bytes, so 1572864 prints as 1.5.
  std::snprintf(text, sizeof text, "%s: %.1f MB needed, %.1f MB free",
                std::string(NOT_ENOUGH_DISK_SPACE).c_str(),
                static_cast<double>(needed_bytes) / (1024.0 * 1024.0),
                static_cast<double>(free_bytes) / (1024.0 * 1024.0));
  return text;
}

bool is_disk_full_error(const std::error_code& error) {
  return error == std::errc::no_space_on_device || error.value() == EDQUOT;
}

bool mentions_disk_full(std::string_view text) {
  // Matches text built with strerror, as atomic_write's failures are.
  return text.find(std::strerror(ENOSPC)) != std::string_view::npos ||
         text.find(std::strerror(EDQUOT)) != std::string_view::npos;
}
