// Free and total space of the file system that holds a path, as an
// unprivileged process may use it (blocks reserved for root do not count).
// The pack installer asks before it downloads; the page asks around its
// saves, because the web view's local storage accepts a write in memory and
// loses it later when the disk is full.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/result.h"

struct DiskSpace {
  uint64_t free_bytes = 0;
  uint64_t total_bytes = 0;
};

// The nearest existing ancestor of `path` is asked, so a directory that is
// about to be created can be measured. Failure: the system's description.
Result<DiskSpace> disk_space(const std::filesystem::path& path);

// The measuring function, replaceable in tests.
using DiskSpaceProbe = std::function<Result<DiskSpace>(const std::filesystem::path&)>;

// The failure text of work refused or stopped for lack of room; the page
// recognises it by this beginning.
inline constexpr std::string_view NOT_ENOUGH_DISK_SPACE = "not enough disk space";

// "not enough disk space: {needed} MB needed, {free} MB free" (one decimal).
std::string not_enough_disk_space_text(uint64_t needed_bytes, uint64_t free_bytes);

// True when an operating system error says the disk (or the quota) is full.
bool is_disk_full_error(const std::error_code& error);

// True when a failure text carries the system's description of a full disk.
bool mentions_disk_full(std::string_view text);
