/*
 * Checks the server for a newer release and carries a chosen installer from its address to the
 * desktop. A download first validates the address and digest, then, under a process-wide lock,
 * streams the body into a temporary file, compares the hash, renames the file and calls the
 * opener. Progress leaves through the environment's emit callback as "downloading", "verifying"
 * and "launching", or "error" once the transfer stage has begun. The command functions at the end
 * only unpack JSON arguments, build the default environment and pack the results.
 */
#include "update/app_updater.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "backup/backup_files.h"
#include "base/lossy_utf8.h"
#include "base/sha256.h"
#include "base/text.h"
#include "core/api_base_url.h"
#include "core/app_identity.h"
#include "core/external_url.h"
#include "net/asset_origin.h"
#include "net/http_client.h"
#include "update/release_rules.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view DIGEST_MISMATCH_TEXT =
    "下载的安装包 SHA-256 校验未通过，已自动丢弃以策安全";

// One download at a time in the process: a second would write the same
// ".part" file as the first.
std::mutex download_lock;

std::string errno_text(int error) { return std::generic_category().message(error); }

// Changes A to Z only, whatever the locale; other bytes pass through as they are.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The error_code overload keeps remove from throwing on a file system error, and a file that is
// already absent counts as no error.
void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// The ".part" file as the download writes it: created on the first
// response head, hashed and counted as it is written.
class PartFile {
 public:
  explicit PartFile(fs::path path) : path_(std::move(path)) {}
  ~PartFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  Result<void> create() {
    // O_TRUNC drops leftover bytes, which would otherwise trail a shorter download, and O_NOFOLLOW
    // makes the open fail if the path itself is a symbolic link.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return fail("创建临时安装文件失败：" + errno_text(errno));
    return success();
  }

  Result<void> append(std::string_view piece) {
    // One write may take only part of the piece: of 1000 bytes it may accept 600, and the loop
    // then offers the other 400. A call interrupted by a signal is repeated with the same bytes.
    while (!piece.empty()) {
      const ssize_t written = ::write(fd_, piece.data(), piece.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return fail("写入本地更新文件失败：" + errno_text(errno));
      }
      piece.remove_prefix(static_cast<size_t>(written));
    }
    return success();
  }

  Result<void> flush_and_close() {
    if (::fsync(fd_) != 0) return fail("刷新更新文件缓存失败：" + errno_text(errno));
    const int fd = fd_;
    // Cleared before close, because Linux releases the descriptor even when close reports an
    // error; a second close in the destructor could hit a file opened since by another thread. If
    // fsync fails above, the descriptor stays set and the destructor closes it.
    fd_ = -1;
    if (::close(fd) != 0) return fail("刷新更新文件缓存失败：" + errno_text(errno));
    return success();
  }

  bool is_open() const { return fd_ >= 0; }

 private:
  fs::path path_;
  int fd_ = -1;
};

// Steps from the client onwards: the whole transfer, verification and
// rename. Any failure here is cleaned up by the caller.
Result<fs::path> fetch_verify_and_open(const std::string& url, const std::string& expected,
                                       const fs::path& part_path, const fs::path& final_path,
                                       const UpdaterEnv& env) {
  HttpClientConfig config;
  config.total_timeout = UPDATE_DOWNLOAD_TIMEOUT;
  config.ca_bundle_file = env.ca_bundle_file;
  config.low_speed = env.low_speed;
  auto client = HttpClient::create(config);
  if (!client) return fail("创建下载客户端失败：" + client.error());

  PartFile part(part_path);
  Sha256 digest;
  uint64_t downloaded = 0;
  uint64_t total = 0;
  ProgressThrottle throttle(env.now());

  HttpRequest request;
  request.url = url;
  // An announced length over the cap is refused before the first byte; a
  // body that keeps coming stops at the cap, never filling the disk.
  request.max_body_bytes = env.max_download_bytes;
  const HttpOutcome outcome = client.value()->stream(
      request,
      [&](const HttpResponse& head) -> Result<void> {
        // The status is tested before the file is created, so the body of an error page never
        // reaches the disk.
        if (!head.is_success()) return fail("下载服务器返回状态码 " + status_text(head.status));
        // Without an announced length the total stays 0, and the percent with it; progress events
        // then come by elapsed time alone.
        total = head.content_length.value_or(0);
        return part.create();
      },
      [&](std::string_view piece) -> Result<void> {
        // Writing comes first, so the digest and the byte count cover only what was written in
        // full.
        TRY_RESULT(part.append(piece));
        digest.update(piece);
        downloaded = piece.size() > UINT64_MAX - downloaded ? UINT64_MAX : downloaded + piece.size();
        const uint8_t percent = installer_download_percent(downloaded, total);
        if (throttle.should_emit(percent, env.now())) {
          env.emit({"downloading", downloaded, total, percent, std::nullopt});
        }
        return success();
      });
  if (!outcome.ok()) {
    const HttpError& error = *outcome.error;
    switch (error.kind) {
      case HttpErrorKind::Handler:
        return fail(error.text);
      case HttpErrorKind::Transport:
        return fail("下载更新包连接失败：" + error.text);
      default:
        return fail("下载更新包中断：" + error.text);
    }
  }
  // The descriptor is set only by the head handler. Without this test, fsync would run on -1 and
  // report a misleading error.
  if (!part.is_open()) return fail("下载更新包中断：no response body");
  TRY_RESULT(part.flush_and_close());

  // Covers an unannounced length: with total 0 and 5000 bytes received, the page is shown 5000 of
  // 5000.
  const uint64_t shown_total = std::max(total, downloaded);
  env.emit({"verifying", downloaded, shown_total, 99, std::nullopt});
  // A plain text comparison, for which the caller has already put the expected digest in lower
  // case. It must stay ahead of the rename.
  if (digest.finish_hex() != expected) return fail(std::string(DIGEST_MISMATCH_TEXT));

  // An earlier package of the same name is removed first. A failure may be ignored here, since the
  // rename either replaces the file or reports its own error.
  remove_quietly(final_path);
  std::error_code error;
  fs::rename(part_path, final_path, error);
  if (error) return fail("重命名更新安装包失败：" + error.message());

  env.emit({"launching", downloaded, shown_total, 100, std::nullopt});
  return final_path;
}

}  // namespace

nlohmann::ordered_json app_update_progress_json(const AppUpdateProgress& progress) {
  nlohmann::ordered_json out;
  out["status"] = progress.status;
  out["downloadedBytes"] = progress.downloaded_bytes;
  out["totalBytes"] = progress.total_bytes;
  out["percent"] = progress.percent;
  out["error"] = progress.error ? nlohmann::ordered_json(*progress.error) : nullptr;
  return out;
}

uint8_t installer_download_percent(uint64_t downloaded, uint64_t total) {
  if (total == 0) return 0;
  const uint64_t scaled = downloaded > UINT64_MAX / 100 ? UINT64_MAX : downloaded * 100;
  // The cap applies before the narrowing: 300 bytes of an announced 100 give 300, which would wrap
  // to 44 in a uint8_t. Even a complete transfer shows 99, leaving 100 to the "launching" event.
  return static_cast<uint8_t>(std::min<uint64_t>(scaled / total, 99));
}

bool ProgressThrottle::should_emit(uint8_t percent, Clock::time_point now) {
  // With the 120 ms interval, a repeated percent 50 ms after the last event is held back, while a
  // changed one passes at once. A suppressed call leaves both fields alone, so the interval still
  // runs from the last event sent.
  if (percent == last_percent_ && now - last_emit_ < UPDATE_PROGRESS_INTERVAL) return false;
  last_percent_ = percent;
  last_emit_ = now;
  return true;
}

nlohmann::ordered_json app_update_launch_json(const AppUpdateLaunch& launch) {
  nlohmann::ordered_json out;
  out["launched"] = launch.launched;
  out["installerPath"] = launch.installer_path;
  out["autoClosing"] = false;
  out["handOverError"] =
      launch.hand_over_error ? nlohmann::ordered_json(*launch.hand_over_error) : nullptr;
  return out;
}

Result<void> open_installer(const fs::path& path) {
  return run_program("xdg-open", {path.string()}, HAND_OVER_WAIT);
}

UpdaterEnv default_updater_env(EventSink* events) {
  UpdaterEnv env;
  env.api_base = api_base_url();
  env.content_host = content_host();
  env.current_version = std::string(APP_VERSION);
  env.data_dir = resolve_app_data_dir;
  // The lambda keeps the bare pointer, so the sink must outlive every use of this environment.
  env.emit = [events](const AppUpdateProgress& progress) {
    if (events) {
      events->emit_to_all(std::string(APP_UPDATE_PROGRESS_EVENT),
                          nlohmann::json(app_update_progress_json(progress)));
    }
  };
  env.open_installer = open_installer;
  env.now = [] { return std::chrono::steady_clock::now(); };
  return env;
}

Result<AppUpdateInfo> check_app_update(const UpdaterEnv& env) {
  HttpClientConfig config;
  config.total_timeout = UPDATE_CHECK_TIMEOUT;
  config.ca_bundle_file = env.ca_bundle_file;
  auto client = HttpClient::create(config);
  if (!client) return fail("创建网络请求失败：" + client.error());

  HttpRequest request;
  request.url = env.api_base + "/v1/public/site-config";
  const HttpOutcome outcome = client.value()->fetch(request);
  // An outcome can carry a response and an error together, so the order of these tests picks the
  // message: a 503 whose body also failed is reported as status 503, and a body error counts as a
  // parse failure only after a success status.
  if (!outcome.response) {
    return fail("连接更新服务器失败：" + (outcome.error ? outcome.error->text : "no response"));
  }
  if (!outcome.response->is_success()) {
    return fail("更新检查返回状态码 " + status_text(outcome.response->status));
  }
  if (outcome.error) return fail("解析版本信息失败：" + outcome.error->text);
  auto settings = read_site_config(outcome.response->body);
  if (!settings) return fail("解析版本信息失败：" + settings.error());
  return make_app_update_info(settings.value(), env.current_version, env.content_host);
}

Result<AppUpdateLaunch> download_and_install_app_update(std::string_view download_url,
                                                        std::string_view expected_sha256,
                                                        const UpdaterEnv& env) {
  const std::string_view url = trim_white_space(download_url);
  if (!is_trusted_installer_url(url, env.content_host)) {
    return fail("更新包下载地址不合法或不在受信任域内");
  }
  const std::string expected = ascii_lower(trim_white_space(expected_sha256));
  if (!is_sha256_hex(expected)) return fail("更新包校验摘要格式无效");
  auto address = parse_web_address(url);
  if (!address) return fail("无效的下载地址：" + address.error());
  const std::string file_name = installer_file_name(address.value());
  auto data_dir = env.data_dir();
  if (!data_dir) return fail("无法获取本地应用目录：" + data_dir.error());
  const fs::path updates = data_dir.value() / "updates";
  std::error_code error;
  fs::create_directories(updates, error);
  if (error) return fail("创建更新目录失败：" + error.message());

  // Taken after the argument checks, so a bad request fails without waiting for a running
  // download. It is held until return, so the cleanup below cannot delete the ".part" file of the
  // next download, and a waiting one also sits out the opener.
  std::lock_guard serial(download_lock);
  const fs::path part_path = updates / (file_name + ".part");
  const fs::path final_path = updates / file_name;
  remove_quietly(part_path);
  env.emit({"downloading", 0, 0, 0, std::nullopt});

  auto installed = fetch_verify_and_open(address->text, expected, part_path, final_path, env);
  if (!installed) {
    // The stream's file object is gone by now and its descriptor closed, but its destructor leaves
    // the file on disk, so the removal happens here.
    remove_quietly(part_path);
    env.emit({"error", 0, 0, 0, installed.error()});
    return installed.failure();
  }
  AppUpdateLaunch launch;
  launch.installer_path = to_utf8_lossy(installed.value().string());
  // A refused hand-over is no failure of the download: the verified package
  // stays where it is and the page tells the learner how to install it.
  if (auto opened = env.open_installer(installed.value()); !opened) {
    launch.launched = false;
    launch.hand_over_error = "打开更新安装包失败：" + opened.error();
  }
  return launch;
}

Result<nlohmann::json> open_installer_folder_command(const nlohmann::json&, const CommandEnv&) {
  auto data_dir = resolve_app_data_dir();
  if (!data_dir) return fail("打开更新目录失败：" + data_dir.error());
  const fs::path updates = data_dir.value() / "updates";
  std::error_code error;
  // Created if absent, so the folder can be shown before any update was downloaded.
  fs::create_directories(updates, error);
  if (error) return fail("打开更新目录失败：" + error.message());
  auto opened = run_program("xdg-open", {updates.string()}, HAND_OVER_WAIT);
  if (!opened) return fail("打开更新目录失败：" + opened.error());
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> check_app_update_command(const nlohmann::json&, const CommandEnv& env) {
  auto info = check_app_update(default_updater_env(env.events));
  TRY_RESULT(info);
  return nlohmann::json(app_update_info_json(info.value()));
}

Result<nlohmann::json> download_and_install_app_update_command(const nlohmann::json& args,
                                                               const CommandEnv& env) {
  auto launch = download_and_install_app_update(
      args.at("downloadUrl").get_ref<const std::string&>(),
      args.at("expectedSha256").get_ref<const std::string&>(),
      default_updater_env(env.events));
  TRY_RESULT(launch);
  return nlohmann::json(app_update_launch_json(launch.value()));
}
