/*
 * Picks the locale pack to serve for one exam and locale, installing one if needed. The mounted
 * exam pack fixes the tier, and with it the directory searched for an installed candidate. That
 * candidate's version is weighed against the one the catalogue names, and the outcome is reuse, a
 * fresh install, a fallback or null. Everything runs under one runtime lock, and the exam pack is
 * looked up again before the chosen pack is registered and its addresses are built.
 */
#include "packs/locale_pack_select.h"

#include <mutex>

#include "bank/bank_registry.h"
#include "bank/exam_codes.h"
#include "bank/safe_paths.h"
#include "base/sha256.h"
#include "base/utf8.h"
#include "packs/locale_pack_installer.h"
#include "packs/pack_files.h"

namespace {

using PackRef = std::shared_ptr<const MountedPack>;

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks the 8-4-4-4-12 shape: hyphens at offsets 8, 13, 18 and 23, hex digits of either case
// elsewhere. The UUID's version and variant digits are not examined.
bool is_hyphenated_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? text[i] != '-' : !is_hex(text[i])) return false;
  }
  return true;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The installed pack that `active` names, when it opens with the tier of
// the mounted exam pack; any fault means there is none.
PackRef installed_candidate(const std::filesystem::path& root, const std::string& exam_id,
                            const std::string& locale, const std::string& tier) {
  auto text = read_whole_file(root / "active");
  // This check must precede the path join: an absolute path in `active` would replace `root`, and
  // one with separators could lead elsewhere. Nothing is trimmed, so 36 characters plus a newline
  // make 37 and the file counts as naming no pack.
  if (!text.ok() || !is_valid_utf8(*text) || !is_uuid_text(*text)) return nullptr;
  auto pack = load_pack_dir(root / *text, exam_id, locale);
  if (!pack.ok() || (*pack)->tier != tier) return nullptr;
  return *pack;
}

// The version the catalogue names for (exam id, locale); none when the
// catalogue is unavailable, malformed or has no such entry.
std::optional<std::string> wanted_version(const RuntimeState& runtime, const std::string& exam_id,
                                          const std::string& locale, const WallClock& now) {
  auto catalog = load_locale_catalog(runtime, now);
  // An unavailable catalogue gives the same answer as a missing entry, so an intact installed pack
  // stays in use.
  if (!catalog.ok()) return std::nullopt;
  const nlohmann::json* entries = catalog_entries(*catalog);
  if (entries == nullptr) return std::nullopt;
  for (const auto& entry : *entries) {
    const auto id = catalog_entry_exam_id(entry);
    if (id && *id == exam_id && entry["locale"] == locale) return entry["version"].get<std::string>();
  }
  return std::nullopt;
}

// Intact: the overlay is present and its bytes still match their digest.
bool overlay_intact(BankRegistry& registry, const MountedPack& pack) {
  if (!pack.files || pack.files->empty()) return false;
  auto it = pack.files->find(std::string(LOCALE_OVERLAY_FILE));
  if (it == pack.files->end()) return false;
  // Reads the overlay's span out of the pack again and hashes it, so damage that arose after the
  // install is noticed before the pack is chosen.
  auto bytes = read_pack_span(registry, pack, it->second.offset, it->second.length);
  return bytes.ok() && sha256_hex(*bytes) == it->second.sha256;
}

// Takes the last name of the directory that holds `chunks_dir`: ".../<uuid>/chunks" gives
// "<uuid>". It becomes the `v` value of the page addresses, so a new install directory changes
// them even if the version stays the same.
std::string install_dir_name(const MountedPack& pack) {
  return pack.chunks_dir.parent_path().filename().string();
}

}  // namespace

// The length selects the single form that can match: 32 is bare hex, 36 is hyphenated, 38 is 36
// plus two braces, and 45 is 36 plus the nine characters of "urn:uuid:".
bool is_uuid_text(std::string_view text) {
  switch (text.size()) {
    case 32:
      for (char c : text) {
        if (!is_hex(c)) return false;
      }
      return true;
    case 36:
      return is_hyphenated_uuid(text);
    case 38:
      return text.front() == '{' && text.back() == '}' && is_hyphenated_uuid(text.substr(1, 36));
    case 45:
      return equals_ignoring_ascii_case(text.substr(0, 9), "urn:uuid:") &&
             is_hyphenated_uuid(text.substr(9));
    default:
      return false;
  }
}

bool has_companion_textbooks(const FileIndex& files) {
  return files.count(std::string(LOCALE_COMPANION_FILE)) > 0;
}

Result<nlohmann::json> ensure_locale_pack(const RuntimeState& runtime,
                                          const std::string& category_id,
                                          const std::string& locale, const WallClock& now) {
  const auto exam_view = canonical_exam_id(category_id);
  if (!exam_view) return fail("Unsupported exam category");
  if (!is_supported_locale(locale)) return fail("Unsupported locale");
  const std::string exam_id(*exam_view);
  BankRegistry& registry = *runtime.registry;

  // Taken before `active` is read and held past registration, so a second caller waits out a
  // running download and then sees the install it left.
  std::lock_guard lock(runtime.locale_pack_lock);
  const PackRef exam_pack = find_mounted_pack(registry, exam_id);
  // The tier names a directory level; one that could leave it is unusable.
  if (!exam_pack || !is_safe_segment(exam_pack->tier)) return nlohmann::json(nullptr);
  const std::string tier = exam_pack->tier;
  const auto root = locale_pack_root(runtime.data_dir, exam_id, locale, tier);

  PackRef candidate = installed_candidate(root, exam_id, locale, tier);
  const std::optional<std::string> wanted = wanted_version(runtime, exam_id, locale, now);
  // A damaged candidate is treated as absent from here on: it is neither reused nor available as a
  // fallback if the install fails.
  if (candidate && !overlay_intact(registry, *candidate)) candidate = nullptr;

  PackRef chosen;
  // With version 3 installed, a catalogue naming 3 or nothing reuses it, while one naming 4 leads
  // to an install. With nothing usable installed, a named version is installed and no named
  // version gives null.
  if (candidate && (!wanted || *wanted == candidate->version)) {
    chosen = candidate;
  } else if (!candidate && !wanted) {
    return nlohmann::json(nullptr);
  } else {
    // `wanted` is set whenever this branch runs, because both cases without it were handled above.
    auto installed = install_locale_pack(runtime, exam_id, locale, tier, root, wanted);
    if (installed.ok()) {
      chosen = std::move(*installed);
    } else if (candidate) {
      // The intact older pack is better than none, so the install's failure is dropped here; it
      // reaches the caller only when there is no candidate.
      chosen = candidate;
    } else {
      return installed.failure();
    }
  }

  // The exam-pack installer may have replaced or re-tiered the exam pack
  // during the long steps above.
  const PackRef exam_now = find_mounted_pack(registry, exam_id);
  // A locale pack of the old tier must not be registered beside an exam pack of another tier, so a
  // change gives null and the page can ask again.
  if (!exam_now || exam_now->tier != tier) return nlohmann::json(nullptr);

  // The address carries the category as the page spelled it, not the canonical exam id used for
  // directories.
  const std::string base = "/zv-banks/" + category_id + "/i18n/" + locale;
  const std::string dir_name = install_dir_name(*chosen);
  nlohmann::json companion = nullptr;
  if (has_companion_textbooks(*chosen->files)) {
    companion = base + "/companion-textbooks.json?v=" + dir_name;
  }
  // Registration comes before the addresses are handed out; if it is refused, the page gets null
  // instead of addresses for an unregistered pack.
  if (!register_locale_pack(registry, locale, chosen)) return nlohmann::json(nullptr);

  nlohmann::ordered_json result;
  result["version"] = chosen->version;
  result["tier"] = tier;
  result["overlayUrl"] = base + "/overlay.json?v=" + dir_name;
  result["companionUrl"] = companion;
  return nlohmann::json(result);
}

// A missing or non-string argument makes `at` or `get` throw rather than return a failure.
Result<nlohmann::json> ensure_locale_pack_command(const nlohmann::json& args,
                                                  const CommandEnv& env) {
  return ensure_locale_pack(*env.runtime, args.at("categoryId").get<std::string>(),
                            args.at("locale").get<std::string>());
}
