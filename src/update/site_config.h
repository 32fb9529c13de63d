// The site configuration that announces application releases: the answer of
// "/v1/public/site-config". The reader is strict (every field a string, no key
// twice) and takes both the object form and the compact array forms; only
// the object form can carry the Linux fields, so a server that announces no
// Linux release leaves them empty and no update is offered.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

struct SiteConfigSettings {
  // The nine fields in their declared order (also the array form's order).
  std::string mac_version;
  std::string mac_download_url;
  std::string mac_size_text;
  std::string mac_sha256;
  std::string win_status;
  std::string win_version;
  std::string win_download_url;
  std::string win_size_text;
  std::string win_sha256;
  // The release this build installs, read from the object form only.
  std::string linux_version;
  std::string linux_download_url;
  std::string linux_size_text;
  std::string linux_sha256;
};

// The failure text describes the fault (a duplicate key, a field that is not
// a string, a missing `settings` ...).
Result<SiteConfigSettings> read_site_config(std::string_view body);

// What `check_app_update` answers.
struct AppUpdateInfo {
  std::string current_version;
  std::string latest_version;
  bool has_update = false;
  std::string download_url;
  std::string size_text;
  std::string sha256;
  std::string platform;
};

// Builds the answer from the Linux fields: trimmed texts, the digest lowered,
// and `has_update` only for a strictly newer version with a trusted address
// on `content_host` and a well-formed digest.
AppUpdateInfo make_app_update_info(const SiteConfigSettings& settings,
                                   std::string_view current_version,
                                   std::string_view content_host);

// {currentVersion, latestVersion, hasUpdate, downloadUrl, sizeText, sha256,
// platform} in this order.
nlohmann::ordered_json app_update_info_json(const AppUpdateInfo& info);
