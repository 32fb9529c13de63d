// Replaces a file in one step: the bytes go to "<path>.tmp.<uuid v4>" in the
// same directory, are flushed, and the temporary file is renamed over the
// target. A failed step removes the temporary file; the target is untouched.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"

// Failures: "write temp failed: {}" and "atomic rename failed: {}".
Result<void> atomic_write(const std::filesystem::path& path, std::string_view bytes);
