// The sample content server's view of its folder: which request paths name a
// file in it, and the files themselves. A path is taken after the HTTP
// library has percent-decoded it; it must be absolute, and every segment
// must be a plain name (no "." or "..", no empty segment, no backslash, NUL
// or control character). Files are opened one component at a time without
// following any link, and a file with a second hard link is refused, so
// nothing outside the folder is ever read, even through a link planted
// inside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// A name that may stand for one folder level: not empty, not "." or "..",
// no "/", backslash, NUL or other control character.
bool is_served_segment(std::string_view segment);

// The segments of a decoded request path below a mount point ("/cdn",
// "/public-assets" ...), or none when the path is not under the mount or is
// not acceptable.
std::optional<std::vector<std::string>> served_segments(std::string_view decoded_path,
                                                        std::string_view mount);

// The whole file named by the segments under the root; fails with "not
// found" when a segment is not a served segment, or the file does not
// exist, is not a regular file, lies behind a link or has more than one
// (hard) link.
Result<std::string> read_served_file(const std::filesystem::path& root,
                                     const std::vector<std::string>& segments);

// Content type by file name extension (application/octet-stream otherwise).
std::string served_content_type(std::string_view name);
