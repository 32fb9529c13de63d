/*
 * Turns the body of a site configuration into settings, and the settings into the answer about an
 * available update. read_site_config parses strictly, unwraps the top level and hands the inner
 * value to read_settings, which accepts an object or a positional array. make_app_update_info then
 * combines the Linux fields with the running version and the rules for versions, addresses and
 * digests, and app_update_info_json writes the result out. Reading stops at the first fault with a
 * text that describes it.
 */
#include "update/site_config.h"

#include <array>

#include "base/strict_json.h"
#include "base/text.h"
#include "update/release_rules.h"

namespace {

constexpr size_t DECLARED_FIELDS = 9;

// The order here is the wire order of the array form, and it must match the first nine entries of
// FIELD_KEYS: both are indexed by the same position, for the values as well as for the error
// texts.
std::array<std::string*, DECLARED_FIELDS> declared_fields(SiteConfigSettings& s) {
  return {&s.mac_version,  &s.mac_download_url, &s.mac_size_text,
          &s.mac_sha256,   &s.win_status,       &s.win_version,
          &s.win_download_url, &s.win_size_text, &s.win_sha256};
}

constexpr std::array<const char*, DECLARED_FIELDS + 4> FIELD_KEYS = {
    "mac_version",      "mac_download_url", "mac_size_text",      "mac_sha256",
    "win_status",       "win_version",      "win_download_url",   "win_size_text",
    "win_sha256",       "linux_version",    "linux_download_url", "linux_size_text",
    "linux_sha256"};

Result<SiteConfigSettings> read_settings(const nlohmann::json& value) {
  SiteConfigSettings settings;
  if (value.is_array()) {
    // A shorter array is accepted and leaves the remaining fields empty. A longer one is refused,
    // which also keeps the index within declared_fields.
    if (value.size() > DECLARED_FIELDS) {
      return fail("settings: an array of at most 9 texts expected, got " +
                  std::to_string(value.size()));
    }
    auto fields = declared_fields(settings);
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_string()) {
        return fail(std::string("settings: `") + FIELD_KEYS[i] + "` must be a string");
      }
      *fields[i] = value[i].get<std::string>();
    }
    return settings;
  }
  if (!value.is_object()) return fail("settings: an object or an array expected");
  std::array<std::string*, FIELD_KEYS.size()> targets;
  const auto declared = declared_fields(settings);
  std::copy(declared.begin(), declared.end(), targets.begin());
  // Positions 9 to 12 continue FIELD_KEYS after the nine declared fields. A new key needs a target
  // here as well, or the loop below would write through an unset pointer.
  targets[9] = &settings.linux_version;
  targets[10] = &settings.linux_download_url;
  targets[11] = &settings.linux_size_text;
  targets[12] = &settings.linux_sha256;
  for (size_t i = 0; i < FIELD_KEYS.size(); ++i) {
    const auto found = value.find(FIELD_KEYS[i]);
    // An absent key leaves its field empty, and keys outside FIELD_KEYS are ignored; a key that is
    // present with a null or a number fails.
    if (found == value.end()) continue;
    if (!found->is_string()) {
      return fail(std::string("settings: `") + FIELD_KEYS[i] + "` must be a string");
    }
    *targets[i] = found->get<std::string>();
  }
  return settings;
}

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

}  // namespace

Result<SiteConfigSettings> read_site_config(std::string_view body) {
  auto parsed = parse_strict_json(body);
  TRY_RESULT(parsed);
  const nlohmann::json& root = parsed.value();
  if (root.is_array()) {
    // The compact form wraps the settings in an array of one, without the `settings` key. The
    // inner value may again be an object or an array.
    if (root.size() != 1) return fail("a one-element array expected at the top level");
    return read_settings(root[0]);
  }
  if (!root.is_object()) return fail("an object expected at the top level");
  const auto settings = root.find("settings");
  if (settings == root.end()) return fail("missing key `settings`");
  return read_settings(*settings);
}

AppUpdateInfo make_app_update_info(const SiteConfigSettings& settings,
                                   std::string_view current_version,
                                   std::string_view content_host) {
  AppUpdateInfo info;
  info.current_version = std::string(current_version);
  info.latest_version = trimmed(settings.linux_version);
  info.download_url = trimmed(settings.linux_download_url);
  info.size_text = trimmed(settings.linux_size_text);
  info.sha256 = trimmed(settings.linux_sha256);
  for (char& c : info.sha256) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  info.platform = std::string(RELEASE_PLATFORM);
  const auto current = parse_version_triple(info.current_version);
  const auto latest = parse_version_triple(info.latest_version);
  // The order compares numbers, not text: 1.10.0 is newer than 1.9.3, and "1.2" equals "1.2.0", so
  // that pair offers nothing. Either version failing to parse also gives false, and `&&` keeps the
  // empty optionals from being dereferenced. The texts above stay filled in whatever the outcome.
  info.has_update = current && latest && *latest > *current &&
                    is_trusted_installer_url(info.download_url, content_host) &&
                    is_sha256_hex(info.sha256);
  return info;
}

nlohmann::ordered_json app_update_info_json(const AppUpdateInfo& info) {
  nlohmann::ordered_json out;
  out["currentVersion"] = info.current_version;
  out["latestVersion"] = info.latest_version;
  out["hasUpdate"] = info.has_update;
  out["downloadUrl"] = info.download_url;
  out["sizeText"] = info.size_text;
  out["sha256"] = info.sha256;
  out["platform"] = info.platform;
  return out;
}
