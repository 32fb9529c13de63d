#include "packs/public_assets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bank/exam_codes.h"
#include "bank/safe_paths.h"
#include "base/atomic_write.h"
#include "net/asset_origin.h"
#include "net/http_client.h"
#include "packs/capped_body.h"
#include "packs/pack_files.h"

namespace {

constexpr std::string_view ASSET_PREFIX = "/public-assets";
constexpr std::string_view UNEXPECTED_PUBLIC_ASSET_FORMAT = "Unexpected public asset format";

// Creates each directory below the base that is missing, one level at a
// time, never stepping through a link or into a file.
Result<std::filesystem::path> asset_directory(const std::filesystem::path& base,
                                              const std::vector<std::string>& components) {
  std::filesystem::path dir = base;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    dir /= components[i];
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(os_error_text(errno));
      if (::mkdir(dir.c_str(), 0755) != 0) return fail(os_error_text(errno));
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return fail("Invalid public asset cache directory");
  }
  return dir;
}

// Reads up to `length` bytes at `offset`; fewer only at the end of the file.
std::optional<std::string> read_at(int fd, uint64_t offset, size_t length) {
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd, bytes.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

uint32_t big_endian_u32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// How far into a PDF's end its "%%EOF" marker may lie: readers look for it
// in the last kilobyte.
constexpr size_t PDF_TAIL_BYTES = 1024;
// A WOFF2 header is 48 bytes; its third field is the length of the whole file.
constexpr size_t WOFF2_HEADER_BYTES = 48;

// Whether the file is all there, from its size and its first and last
// bytes: a font whose header names another length, a PDF without its end
// marker, was cut short (or is something else) and must not be served.
bool complete_asset(std::string_view magic, uint64_t size, std::string_view head,
                    std::string_view tail) {
  if (size <= magic.size() || head.substr(0, magic.size()) != magic) return false;
  if (magic == LOCALE_FONT_MAGIC) {
    return size >= WOFF2_HEADER_BYTES && head.size() >= 12 && big_endian_u32(head, 8) == size;
  }
  if (magic == OFFICIAL_PDF_MAGIC) return tail.find("%%EOF") != std::string_view::npos;
  return true;
}

bool complete_asset(std::string_view magic, std::string_view body) {
  const size_t tail = std::min(body.size(), PDF_TAIL_BYTES);
  return complete_asset(magic, body.size(), body.substr(0, WOFF2_HEADER_BYTES),
                        body.substr(body.size() - tail));
}

// A usable cached file: reached without a link, regular, within the cap and
// complete for its kind.
bool cached_file_usable(const std::filesystem::path& base, const std::vector<std::string>& components,
                        std::string_view magic, uint64_t cap) {
  if (!resolve_under_base(base, components)) return false;
  UniqueFd fd = open_under_base_no_follow(base, components);
  if (!fd) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size > cap) return false;
  const auto head = read_at(fd.get(), 0, WOFF2_HEADER_BYTES);
  const uint64_t tail_at = size - std::min<uint64_t>(size, PDF_TAIL_BYTES);
  const auto tail = read_at(fd.get(), tail_at, PDF_TAIL_BYTES);
  return head && tail && complete_asset(magic, size, *head, *tail);
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string asset_scheme_path(std::string_view path) {
  std::string out(path);
  const std::string_view from = "/public-assets/";
  const size_t at = out.find(from);
  if (at != std::string::npos) out.replace(at, from.size(), "/zv-assets/");
  return out;
}

std::optional<std::string_view> locale_font_file(std::string_view locale) {
  if (locale == "th") return "NotoSansThai-Regular.woff2";
  if (locale == "lo") return "NotoSansLao-Regular.woff2";
  if (locale == "my") return "NotoSansMyanmar-Regular.woff2";
  if (locale == "km") return "NotoSansKhmer-Regular.woff2";
  if (locale == "id" || locale == "vi" || locale == "mn") return "NotoSans-Regular.woff2";
  return std::nullopt;
}

Result<std::string> ensure_public_asset(const RuntimeState& runtime,
                                        const std::vector<std::string>& components,
                                        std::string_view magic, uint64_t cap) {
  const std::filesystem::path base = runtime.data_dir / "public-assets";
  // Requests for one file wait for each other (the second finds the first's
  // download); requests for other files go on meanwhile.
  std::string key;
  for (const auto& component : components) key += "/" + component;
  const auto held = runtime.public_asset_locks.lock(key);
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  if (ec) return fail(ec.message());
  struct stat st {};
  if (::lstat(base.c_str(), &st) != 0) return fail(os_error_text(errno));
  if (S_ISLNK(st.st_mode)) return fail("Public asset cache is a symlink");

  std::string path(ASSET_PREFIX);
  for (const auto& component : components) path += "/" + percent_encode_path_segment(component);
  const std::string address = content_origin() + path;
  const std::string answer = asset_scheme_path(path);

  auto dir = asset_directory(base, components);
  if (!dir.ok()) return dir.failure();
  const std::filesystem::path cache_file = *dir / components.back();
  if (cached_file_usable(base, components, magic, cap)) return answer;

  // The configured origin is checked like every later address, so a
  // misconfigured one is refused before any request.
  // Kept for good, so only the file as stored: a 206 to a request that
  // asked for no range, or a gzip-coded body, is refused before its body.
  const auto whole_file = [](const HttpResponse& head) -> Result<void> {
    if (!is_whole_stored_body(head)) return fail(std::string(UNEXPECTED_PUBLIC_ASSET_FORMAT));
    return success();
  };
  auto response = get_from_content_server(*runtime.http_client, address, cap, whole_file);
  if (!response.ok()) return response.failure();
  if (!complete_asset(magic, response->body)) return fail(std::string(UNEXPECTED_PUBLIC_ASSET_FORMAT));
  TRY_RESULT(atomic_write(cache_file, response->body));
  return answer;
}

Result<nlohmann::json> ensure_locale_font(const RuntimeState& runtime, const std::string& locale) {
  if (!is_supported_locale(locale)) return fail("Unsupported locale");
  const auto font = locale_font_file(locale);
  if (!font) return nlohmann::json(nullptr);
  auto path = ensure_public_asset(runtime, {"fonts", locale, std::string(*font)}, LOCALE_FONT_MAGIC,
                                  LOCALE_FONT_MAX_BYTES);
  if (!path.ok()) return path.failure();
  return nlohmann::json(*path);
}

Result<nlohmann::json> ensure_official_pdf(const RuntimeState& runtime, const std::string& exam_id,
                                           const std::string& locale, const std::string& filename) {
  if (!is_known_exam_id(exam_id) || !is_supported_locale(locale) || filename.size() < 4 ||
      !ends_with(filename, ".pdf") || !is_safe_segment(filename)) {
    return fail("Invalid official PDF identity");
  }
  auto path = ensure_public_asset(runtime, {"official-pdfs", exam_id, locale, filename},
                                  OFFICIAL_PDF_MAGIC, OFFICIAL_PDF_MAX_BYTES);
  if (!path.ok()) return path.failure();
  return nlohmann::json(*path);
}

Result<nlohmann::json> ensure_locale_font_command(const nlohmann::json& args,
                                                  const CommandEnv& env) {
  return ensure_locale_font(*env.runtime, args.at("locale").get<std::string>());
}

Result<nlohmann::json> ensure_official_pdf_command(const nlohmann::json& args,
                                                   const CommandEnv& env) {
  return ensure_official_pdf(*env.runtime, args.at("examId").get<std::string>(),
                             args.at("locale").get<std::string>(),
                             args.at("filename").get<std::string>());
}
