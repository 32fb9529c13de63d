// Small file helpers of the pack store whose failures carry the operating
// system's own text, as the store's failure texts require.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"

// The whole file; the failure text is the system's error text alone.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// The system's text for an errno value ("No such file or directory").
std::string os_error_text(int err);
