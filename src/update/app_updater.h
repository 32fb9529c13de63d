// The application's self-update: asks the API server's site configuration
// whether a newer Linux release exists, and on request downloads that
// release's Debian package from the content server into "updates" under the
// data directory, verifies its SHA-256 while streaming it, and hands it to
// the desktop (xdg-open). Only a verified package ever gets its final name
// or is opened; the ".part" file never outlives a failed download.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"
#include "net/http_client.h"
#include "update/site_config.h"

inline constexpr std::chrono::seconds UPDATE_CHECK_TIMEOUT{12};
inline constexpr std::chrono::seconds UPDATE_DOWNLOAD_TIMEOUT{600};
// The largest installer accepted, whatever the server announces: the
// package is a few tens of MiB, so anything near this is not ours.
inline constexpr uint64_t UPDATE_DOWNLOAD_MAX_BYTES = uint64_t{512} << 20;
inline constexpr std::chrono::milliseconds UPDATE_PROGRESS_INTERVAL{120};
inline constexpr std::string_view APP_UPDATE_PROGRESS_EVENT = "app-update-progress";

struct AppUpdateProgress {
  std::string status;  // "downloading", "verifying", "launching" or "error"
  uint64_t downloaded_bytes = 0;
  uint64_t total_bytes = 0;
  uint8_t percent = 0;
  std::optional<std::string> error;
};

// {status, downloadedBytes, totalBytes, percent, error} in this order.
nlohmann::ordered_json app_update_progress_json(const AppUpdateProgress& progress);

// downloaded * 100 / total (saturating), capped at 99; 0 while total is 0.
uint8_t installer_download_percent(uint64_t downloaded, uint64_t total);

// Limits "downloading" events to one per change of the whole percent, plus
// one whenever the interval has passed since the last event.
class ProgressThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ProgressThrottle(Clock::time_point start) : last_emit_(start) {}
  // True when an event is due; the throttle then counts it as sent.
  bool should_emit(uint8_t percent, Clock::time_point now);

 private:
  uint8_t last_percent_ = 0;
  Clock::time_point last_emit_;
};

// The verified package, and whether the desktop took it. When no program
// on the desktop opens a Debian package (xdg-open fails or is missing), the
// package stays at installer_path for the learner to install by hand.
struct AppUpdateLaunch {
  std::string installer_path;
  bool launched = true;
  std::optional<std::string> hand_over_error;  // why the desktop refused it
};

// {launched, installerPath, autoClosing: false, handOverError (null when launched)}.
nlohmann::ordered_json app_update_launch_json(const AppUpdateLaunch& launch);

// Everything the two commands take from their surroundings; tests replace
// the servers, the clock, the event sink and the opener.
struct UpdaterEnv {
  std::string api_base;         // api_base_url()
  std::string content_host;     // the one host installers come from
  std::string current_version;  // the application's own version
  std::function<Result<std::filesystem::path>()> data_dir;  // bare failure description
  std::function<void(const AppUpdateProgress&)> emit;
  // Hands the verified package to the desktop and says whether it took it.
  std::function<Result<void>(const std::filesystem::path&)> open_installer;
  std::function<std::chrono::steady_clock::time_point()> now;
  // Trust anchors for TLS instead of the system's (tests only).
  std::optional<std::filesystem::path> ca_bundle_file;
  // Bounds of the download: a body over the cap (announced or not) and a
  // transfer that stays under the rate floor are stopped. Tests shrink them.
  uint64_t max_download_bytes = UPDATE_DOWNLOAD_MAX_BYTES;
  LowSpeedLimit low_speed = DOWNLOAD_LOW_SPEED;
};

// The real surroundings: environment settings, xdg-open, the steady clock,
// and events through `events` (none: events are dropped).
UpdaterEnv default_updater_env(EventSink* events);

// Runs "xdg-open <path>" (found on PATH, no shell) and waits for its exit
// status, at most HAND_OVER_WAIT.
inline constexpr std::chrono::seconds HAND_OVER_WAIT{15};
Result<void> open_installer(const std::filesystem::path& path);

Result<AppUpdateInfo> check_app_update(const UpdaterEnv& env);

// Downloads run one at a time in the process: two would share a ".part".
Result<AppUpdateLaunch> download_and_install_app_update(std::string_view download_url,
                                                        std::string_view expected_sha256,
                                                        const UpdaterEnv& env);

// open_installer_folder: shows the "updates" folder of the data directory
// in the desktop's file manager; "打开更新目录失败：{}" when it cannot.
Result<nlohmann::json> open_installer_folder_command(const nlohmann::json& args,
                                                     const CommandEnv& env);

Result<nlohmann::json> check_app_update_command(const nlohmann::json& args, const CommandEnv& env);
Result<nlohmann::json> download_and_install_app_update_command(const nlohmann::json& args,
                                                               const CommandEnv& env);
