/*
 * Turns request paths into checked segments and resolves, creates or opens files beneath a base
 * directory without following links below it. SafeSegments splits at "/" first and decodes each
 * piece afterwards, so an encoded slash cannot add a level. The path functions take those segments
 * as already checked and guard against links and missing parts on disk. UniqueFd owns the
 * descriptors, so early returns close them.
 */
#include "bank/safe_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/utf8.h"

namespace fs = std::filesystem;

namespace {

// Decodes one UTF-8 character at text[i]; the text is known to be valid.
char32_t decode_at(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    i += 1;
    return lead;
  }
  // The lead byte gives the length, and the bits of the following bytes are added six at a time.
  // C3 A9 becomes (3 << 6) | 0x29, which is U+00E9.
  if (lead < 0xE0) {
    char32_t c = ((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    i += 2;
    return c;
  }
  if (lead < 0xF0) {
    char32_t c = ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    i += 3;
    return c;
  }
  char32_t c = ((lead & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) |
               ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
  i += 4;
  return c;
}

// Recognises names that Windows reserves for devices, with or without an extension: "nul.txt" and
// "Com1" match, "console" and "COM0" do not.
bool is_device_name(std::string_view segment) {
  std::string_view stem = segment.substr(0, segment.find('.'));
  if (stem.size() != 3 && stem.size() != 4) return false;
  std::string upper(stem);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
    return upper[3] >= '1' && upper[3] <= '9';
  }
  return false;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes exactly once and fails on a broken escape instead of keeping it as text. "%41" gives 4 *
// 16 + 1 = 65, "A". A doubly encoded "%252e" gives "%2e", which is_safe_segment then refuses for
// its "%".
std::optional<std::string> percent_decode_strict(std::string_view piece) {
  std::string out;
  out.reserve(piece.size());
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != '%') {
      out.push_back(piece[i]);
      continue;
    }
    // Both digits must exist: "%4" at the end of a piece fails here, before the indexing below
    // could run past the end.
    if (i + 2 >= piece.size()) return std::nullopt;
    int high = hex_value(piece[i + 1]);
    int low = hex_value(piece[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Component-wise prefix test on canonical paths.
bool is_under(const fs::path& base, const fs::path& path) {
  auto b = base.begin();
  auto p = path.begin();
  // Comparing whole components keeps "/data/assets2" from counting as under "/data/assets", which
  // a plain string prefix would accept. A path equal to the base counts as under it.
  for (; b != base.end(); ++b, ++p) {
    if (p == path.end() || *b != *p) return false;
  }
  return true;
}

// Uses lstat so that a link is reported as a link, not as what it points to.
bool lstat_ok(const fs::path& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

}  // namespace

bool is_safe_segment(std::string_view segment) {
  if (segment.empty()) return false;
  // Refuses ".", ".." and every hidden name at once.
  if (segment.front() == '.') return false;
  if (segment.find("..") != std::string_view::npos) return false;
  if (segment.back() == ' ' || segment.back() == '.') return false;
  // Text that is not UTF-8 cannot name a file the page asked for.
  if (!is_valid_utf8(segment)) return false;
  static constexpr std::string_view RESERVED = "/\\:%?#<>|\"*";
  for (size_t i = 0; i < segment.size();) {
    char32_t c = decode_at(segment, i);
    // Both control ranges are tested on the decoded character, since U+0080 to U+009F take two
    // bytes in UTF-8 and a byte test would miss them.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c < 0x80 && RESERVED.find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return !is_device_name(segment);
}

// Gives the next decoded segment, or none both at the end and after a bad piece, so callers must
// ask failed() to tell these apart. An empty piece is bad, which refuses "a//b" and a trailing
// slash.
std::optional<std::string> SafeSegments::next() {
  if (done_) return std::nullopt;
  std::string_view piece;
  auto slash = rest_.find('/');
  if (slash == std::string_view::npos) {
    piece = rest_;
    done_ = true;
  } else {
    piece = rest_.substr(0, slash);
    rest_.remove_prefix(slash + 1);
  }
  auto decoded = percent_decode_strict(piece);
  if (!decoded || !is_valid_utf8(*decoded) || !is_safe_segment(*decoded)) {
    done_ = true;
    failed_ = true;
    return std::nullopt;
  }
  return decoded;
}

// All or nothing: one bad segment discards the good ones before it.
std::optional<std::vector<std::string>> collect_safe_segments(std::string_view path) {
  SafeSegments walker(path);
  std::vector<std::string> out;
  while (auto segment = walker.next()) out.push_back(std::move(*segment));
  if (walker.failed()) return std::nullopt;
  return out;
}

std::optional<fs::path> resolve_under_base(const fs::path& base,
                                           const std::vector<std::string>& segments) {
  struct stat st {};
  // The base itself must not be a link, though its parent folders may be; canonical resolves
  // those.
  if (!lstat_ok(base, st) || S_ISLNK(st.st_mode)) return std::nullopt;
  std::error_code ec;
  fs::path canonical_base = fs::canonical(base, ec);
  if (ec) return std::nullopt;
  fs::path current = canonical_base;
  for (const auto& segment : segments) {
    current /= segment;
    // Each level is tested as it is added, so a link is caught even where it leads back inside the
    // base. A missing level also ends here.
    if (!lstat_ok(current, st) || S_ISLNK(st.st_mode)) return std::nullopt;
  }
  fs::path canonical_final = fs::canonical(current, ec);
  if (ec) return std::nullopt;
  if (!is_under(canonical_base, canonical_final)) return std::nullopt;
  return canonical_final;
}

fs::path join_path_string(const fs::path& base, std::string name) {
  return base / fs::path(std::move(name));
}

// Creates the base and every folder but the last segment, which names the target file and is not
// created. Segments a, b, c.mp3 make a and a/b and return the path of a/b/c.mp3.
std::optional<fs::path> create_dirs_under_base(const fs::path& base,
                                               const std::vector<std::string>& segments) {
  if (segments.empty()) return std::nullopt;
  std::error_code ec;
  fs::create_directories(base, ec);
  if (ec) return std::nullopt;
  fs::path canonical_base = fs::canonical(base, ec);
  if (ec) return std::nullopt;
  fs::path dir = canonical_base;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    dir /= segments[i];
    struct stat st {};
    if (!lstat_ok(dir, st)) {
      // EEXIST means someone else made the entry in the meantime; the second lstat then checks
      // what is really there.
      if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return std::nullopt;
      if (!lstat_ok(dir, st)) return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) return std::nullopt;  // a file or a link
  }
  fs::path canonical_dir = fs::canonical(dir, ec);
  if (ec || !is_under(canonical_base, canonical_dir)) return std::nullopt;
  fs::path target = canonical_dir / segments.back();
  struct stat st {};
  // A missing target is fine, as the caller may be about to write it; only an existing link is
  // refused.
  if (lstat_ok(target, st) && S_ISLNK(st.st_mode)) return std::nullopt;
  return target;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this guard, assigning an object to itself would close the descriptor it still holds.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// Walks down one component at a time, opening each relative to the directory already held, so
// renaming or replacing a parent during the walk cannot redirect it.
UniqueFd open_under_base_no_follow(const fs::path& base,
                                   const std::vector<std::string>& segments) {
  UniqueFd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) return {};
  for (size_t i = 0; i < segments.size(); ++i) {
    const bool last = i + 1 == segments.size();
    // The last component may be of any type, a directory included, so callers check the type
    // themselves, as serve_open_file does.
    int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
    UniqueFd next(::openat(dir.get(), segments[i].c_str(), flags));
    if (!next) return {};
    // Closes the parent only now, after openat has used it.
    dir = std::move(next);
  }
  // With no segments dir is still the base itself, which is not a file to hand out.
  if (segments.empty()) return {};
  // O_NONBLOCK only keeps a FIFO from blocking the open; reads stay blocking.
  int flags = ::fcntl(dir.get(), F_GETFL);
  if (flags >= 0) ::fcntl(dir.get(), F_SETFL, flags & ~O_NONBLOCK);
  return dir;
}
