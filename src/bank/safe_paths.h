// Turns path text from requests and manifests into file-system paths that
// cannot leave their base directory. A path is split at "/", each piece is
// strictly percent-decoded, must be valid UTF-8 and a safe segment (no dot
// names, no separators or reserved characters, no Windows device names).
// Symbolic links are never followed: neither at the base, nor below it,
// nor at the final file (it is opened with O_NOFOLLOW, component by
// component, so a link swapped in after the check is refused as well).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

bool is_safe_segment(std::string_view segment);

// Walks a relative path (leading "/" already removed), yielding each segment
// decoded and checked; stops at the first bad one and remembers it.
class SafeSegments {
 public:
  explicit SafeSegments(std::string_view path) : rest_(path) {}
  std::optional<std::string> next();
  bool failed() const { return failed_; }

 private:
  std::string_view rest_;
  bool done_ = false;
  bool failed_ = false;
};

// Every segment, or none when any is bad (the empty path included).
std::optional<std::vector<std::string>> collect_safe_segments(std::string_view path);

// The canonical path of an existing file or directory named by the segments
// under the base, or none: a missing base, a link at the base or anywhere
// below it, or a result outside the base all answer none.
std::optional<std::filesystem::path> resolve_under_base(const std::filesystem::path& base,
                                                        const std::vector<std::string>& segments);

// base / name.
std::filesystem::path join_path_string(const std::filesystem::path& base, std::string name);

// Creates the directories for a file under the base (the base with its
// parents, then each intermediate segment, never through a link) and answers
// the file's path, or none.
std::optional<std::filesystem::path> create_dirs_under_base(
    const std::filesystem::path& base, const std::vector<std::string>& segments);

// An owned file descriptor; -1 when empty.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens base/segments[0]/.../segments[n-1] for reading, one component at a
// time with O_NOFOLLOW, so no link is followed at any level. The segments
// must be safe. Empty on any failure.
UniqueFd open_under_base_no_follow(const std::filesystem::path& base,
                                   const std::vector<std::string>& segments);
