#include "packs/public_assets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "bank/exam_codes.h"
#include "bank/safe_paths.h"
#include "base/atomic_write.h"
#include "net/asset_origin.h"
#include "net/http_client.h"
#include "packs/capped_body.h"
#include "packs/pack_files.h"

namespace {

constexpr std::string_view ASSET_PREFIX = "/public-assets";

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

// A usable cached file: reached without a link, regular, within the cap and
// starting with the magic.
bool cached_file_usable(const std::filesystem::path& base, const std::vector<std::string>& components,
                        std::string_view magic, uint64_t cap) {
  if (!resolve_under_base(base, components)) return false;
  UniqueFd fd = open_under_base_no_follow(base, components);
  if (!fd) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<uint64_t>(st.st_size) > cap) return false;
  std::string head(magic.size(), '\0');
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd.get(), head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return head == magic;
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
  std::lock_guard lock(runtime.public_asset_lock);
  const std::filesystem::path base = runtime.data_dir / "public-assets";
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
  auto response = get_from_content_server(*runtime.http_client, address, cap);
  if (!response.ok()) return response.failure();
  if (response->body.size() <= magic.size() || response->body.compare(0, magic.size(), magic) != 0) {
    return fail("Unexpected public asset format");
  }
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
