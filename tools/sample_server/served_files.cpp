/*
 * Turns decoded request paths into lists of plain names and reads the files they name below a
 * root. served_segments() splits a path, and read_served_file() checks each name again, since
 * callers also pass lists built elsewhere, then opens, examines and reads through one descriptor.
 */
#include "served_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bank/content_type.h"
#include "bank/safe_paths.h"

bool is_served_segment(std::string_view segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  for (const char ch : segment) {
    // Unsigned, so bytes from 0x80 up pass and UTF-8 names can be served.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') return false;
  }
  return true;
}

std::optional<std::vector<std::string>> served_segments(std::string_view decoded_path,
                                                        std::string_view mount) {
  if (!decoded_path.starts_with(mount)) return std::nullopt;
  std::string_view rest = decoded_path.substr(mount.size());
  // Refuses "/cdn" and "/cdn/", which name no file, and "/cdnx", which merely starts like the
  // mount.
  if (rest.size() < 2 || rest.front() != '/') return std::nullopt;
  rest.remove_prefix(1);
  std::vector<std::string> segments;
  for (;;) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    // "/cdn/a/b" gives {"a", "b"}; "/cdn/a/" ends in an empty segment and is refused.
    if (!is_served_segment(segment)) return std::nullopt;
    segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return segments;
}

Result<std::string> read_served_file(const std::filesystem::path& root,
                                     const std::vector<std::string>& segments) {
  if (segments.empty()) return fail("not found");
  for (const auto& segment : segments) {
    if (!is_served_segment(segment)) return fail("not found");
  }
  UniqueFd fd = open_under_base_no_follow(root, segments);
  if (!fd) return fail("not found");
  struct stat st {};
  // A file with a second name may be the same bytes as one outside the
  // folder: only files with a single link are served.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return fail("not found");
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // End of file before the expected size means the file shrank; failing avoids returning a tail
    // of NULs. An empty file skips the loop.
    if (n <= 0) return fail("read failed");
    got += static_cast<size_t>(n);
  }
  return bytes;
}

std::string served_content_type(std::string_view name) {
  return content_type_for_name(name);
}
