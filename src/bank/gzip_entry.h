// Decompression of the gzipped files of a locale pack ("overlay.json.gz",
// "companion-textbooks.json.gz"). The output is capped, so a small entry
// that inflates without bound is refused instead of exhausting memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

inline constexpr uint64_t LOCALE_JSON_MAX_BYTES = 134217728;  // 128 MiB
inline constexpr std::string_view LOCALE_JSON_TOO_LARGE = "Locale JSON exceeds size limit";

// The decompressed bytes; a failure of the input passes through unchanged.
// Output beyond max_bytes fails with LOCALE_JSON_TOO_LARGE; a stream that is
// not gzip, is corrupt or ends early fails with zlib's description.
Result<std::string> gunzip_entry(Result<std::string> bytes,
                                 uint64_t max_bytes = LOCALE_JSON_MAX_BYTES);
