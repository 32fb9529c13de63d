#include "bank/textbook_audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <nlohmann/json.hpp>

#include "bank/content_type.h"
#include "bank/safe_paths.h"
#include "base/uuid.h"
#include "net/asset_origin.h"
#include "net/http_client.h"

namespace fs = std::filesystem;

namespace {

using DownloadKey = std::pair<std::string, std::string>;  // (source, path)

bool ends_with_any_case(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> out;
  while (true) {
    const size_t slash = path.find('/');
    out.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// Whether the whole open file parses as JSON.
bool holds_json(int fd, uint64_t size) {
  if (size > TEXTBOOK_AUDIO_MAX_BYTES) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return nlohmann::json::accept(bytes);
}

// How many first bytes of a track looks_like_track needs.
constexpr size_t TRACK_HEAD_BYTES = 12;

// Whether the open file begins as a track of its kind.
bool holds_track(int fd, std::string_view path) {
  char head[TRACK_HEAD_BYTES];
  size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = ::pread(fd, head + got, sizeof head - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return looks_like_track(path, std::string_view(head, got));
}

// The cached file, served; a zero-byte file, a manifest that is not JSON or
// a track that is no audio counts as missing (the remains of an interrupted
// or cut-short store, or a page stored by an earlier version in place of
// the track) and is fetched again. Opened without following links.
std::optional<BankResponse> serve_cached(const fs::path& base, const std::vector<std::string>& segments,
                                         const std::string& content_type, bool manifest,
                                         std::string_view path, const std::optional<std::string>& range) {
  if (!resolve_under_base(base, segments)) return std::nullopt;
  UniqueFd fd = open_under_base_no_follow(base, segments);
  if (!fd) return not_found_response();
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (st.st_size == 0) return std::nullopt;
    if (manifest && !holds_json(fd.get(), static_cast<uint64_t>(st.st_size))) return std::nullopt;
    if (!manifest && !holds_track(fd.get(), path)) return std::nullopt;
  }
  return serve_open_file(fd, content_type, range);
}

// True when any directory that already exists on the way to the file is a
// link (or not a directory). Parts not made yet are fine.
bool link_along(const fs::path& base, const std::vector<std::string>& segments) {
  fs::path at = base;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    at /= segments[i];
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return true;
  }
  return false;
}

bool recently_failed(BankRegistry& registry, const DownloadKey& key) {
  std::lock_guard lock(registry.download_failures_lock);
  auto it = registry.download_failures.find(key);
  if (it == registry.download_failures.end()) return false;
  if (registry.audio.now() - it->second < registry.audio.failure_memory) return true;
  registry.download_failures.erase(it);
  return false;
}

void remember_failure(BankRegistry& registry, const DownloadKey& key) {
  std::lock_guard lock(registry.download_failures_lock);
  registry.download_failures[key] = registry.audio.now();
}

// The per-file download lock: found or inserted under the table's mutex, and
// removed again only by a request still holding that same lock (a waiter
// must not remove the entry a later request put there).
class DownloadSlot {
 public:
  DownloadSlot(BankRegistry& registry, DownloadKey key) : registry_(registry), key_(std::move(key)) {
    std::lock_guard lock(registry_.download_locks_lock);
    auto& slot = registry_.download_locks[key_];
    if (!slot) slot = std::make_shared<std::mutex>();
    lock_ = slot;
  }
  ~DownloadSlot() {
    {
      std::lock_guard lock(registry_.download_locks_lock);
      auto it = registry_.download_locks.find(key_);
      if (it != registry_.download_locks.end() && it->second == lock_) registry_.download_locks.erase(it);
    }
    if (held_) lock_->unlock();
  }
  DownloadSlot(const DownloadSlot&) = delete;
  DownloadSlot& operator=(const DownloadSlot&) = delete;

  void acquire() {
    lock_->lock();
    held_ = true;
  }

 private:
  BankRegistry& registry_;
  DownloadKey key_;
  std::shared_ptr<std::mutex> lock_;
  bool held_ = false;
};

// Writes next to the target, flushes to disk, then renames over the target
// in one step: a crash leaves either no file or the whole file.
bool store_file(const fs::path& target, const std::string& bytes) {
  std::string hex;
  for (char c : random_uuid_v4()) {
    if (c != '-') hex += c;
  }
  fs::path temp = target;
  temp.replace_extension("tmp." + hex);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  UniqueFd owner(fd);
  bool ok = true;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(owner.release()) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here loses nothing written.
  if (int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

bool looks_like_track(std::string_view path, std::string_view head) {
  if (head.starts_with("OggS") || head.starts_with("RIFF")) return true;
  if (ends_with_any_case(path, ".m4a")) return head.size() >= 8 && head.substr(4, 4) == "ftyp";
  if (head.starts_with("ID3")) return true;
  // The eleven set bits that begin every MPEG audio frame.
  return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
         (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0;
}

std::optional<TextbookAudioSource> qualify_textbook_audio(std::string_view bank_code,
                                                          std::string_view path) {
  if (bank_code == "jft-basic") {
    if (path == "irodori-audio/manifest.json") return TextbookAudioSource{"jft-basic", true};
    if (path.starts_with("irodori-audio/") && ends_with_any_case(path, ".mp3")) {
      return TextbookAudioSource{"jft-basic", false};
    }
    return std::nullopt;
  }
  if (bank_code == "agri" || bank_code == "crop" || bank_code == "livestock") {
    if (path == "textbooks/agri-listening-manifest.json") return TextbookAudioSource{"agri", true};
    if (path.starts_with("textbooks/audio/") &&
        (ends_with_any_case(path, ".mp3") || ends_with_any_case(path, ".m4a"))) {
      return TextbookAudioSource{"agri", false};
    }
  }
  return std::nullopt;
}

std::optional<BankResponse> serve_textbook_audio(BankRegistry& registry, std::string_view bank_code,
                                                 std::string_view path,
                                                 const std::optional<std::string>& range) {
  auto qualified = qualify_textbook_audio(bank_code, path);
  if (!qualified) return std::nullopt;
  auto base = public_assets_dir(registry);
  if (!base) return std::nullopt;
  // A base that does not exist yet is created below; a link is refused.
  struct stat st {};
  if (::lstat(base->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return std::nullopt;

  std::vector<std::string> segments{"textbook-audio", qualified->source};
  for (auto& piece : split_path(path)) segments.push_back(std::move(piece));
  const std::string content_type = content_type_for_name(path);

  if (auto cached = serve_cached(*base, segments, content_type, qualified->manifest, path, range)) return cached;
  const DownloadKey key{qualified->source, std::string(path)};
  if (recently_failed(registry, key)) return not_found_response();

  DownloadSlot slot(registry, key);
  slot.acquire();  // waits while another request fetches the same file
  if (auto cached = serve_cached(*base, segments, content_type, qualified->manifest, path, range)) return cached;
  if (recently_failed(registry, key)) return not_found_response();

  // Directories are made only for a file that arrived, so failed requests
  // leave nothing behind; a link along the way refuses before any download.
  if (link_along(*base, segments)) return std::nullopt;
  auto bytes = download_textbook_audio(registry.audio, qualified->source, path, qualified->manifest);
  if (!bytes.ok()) {
    remember_failure(registry, key);
    return not_found_response();
  }
  auto target = create_dirs_under_base(*base, segments);
  if (!target) return std::nullopt;
  if (!store_file(*target, *bytes)) {
    remember_failure(registry, key);
    return not_found_response();
  }
  if (auto stored = serve_cached(*base, segments, content_type, qualified->manifest, path, range)) return stored;
  return not_found_response();
}

Result<std::string> download_textbook_audio(const AudioCacheSettings& settings,
                                            std::string_view source, std::string_view path,
                                            bool manifest) {
  const std::string origin = settings.content_origin.empty() ? content_origin() : settings.content_origin;
  std::string url = origin + "/public-assets/textbook-audio/";
  url += percent_encode_path_segment(source);
  for (const auto& piece : split_path(path)) url += "/" + percent_encode_path_segment(piece);
  // Plain http only from a content server on this machine (the origin rule
  // of every content-server address).
  if (url.starts_with("http://")) {
    auto checked = check_asset_origin_for(url, origin);
    if (!checked.ok()) return checked.failure();
  }
  auto bytes = fetch_textbook_audio(url, manifest, settings.download_timeout);
  if (bytes.ok() && !manifest && !looks_like_track(path, *bytes)) return fail(std::string(UNEXPECTED_AUDIO_FORMAT));
  return bytes;
}

Result<std::string> fetch_textbook_audio(const std::string& address, bool manifest,
                                         std::chrono::milliseconds timeout) {
  // A client of its own: the shared one waits 60 s, a download here 30 s.
  HttpClientConfig config;
  config.total_timeout = timeout;
  config.low_speed = DOWNLOAD_LOW_SPEED;
  auto client = HttpClient::create(config);
  if (!client.ok()) return client.failure();

  HttpRequest request;
  request.url = address;
  // Stops at the cap + 1 byte; an announced length over it is refused
  // before any body byte arrives.
  request.max_body_bytes = TEXTBOOK_AUDIO_MAX_BYTES;
  // What is cached here is served for good: every hop of a redirect must
  // stay on the content server, over https, as every other content
  // download does.
  request.redirect_check = check_asset_redirect;
  // A stored file is served for good: one shorter or longer than announced
  // must never be stored.
  request.exact_length = true;
  HttpOutcome outcome = (*client)->fetch(request);
  if (!outcome.ok()) {
    if (outcome.error->kind == HttpErrorKind::TooLarge) return fail(std::string(ASSET_SIZE_OUT_OF_RANGE));
    return fail(outcome.error->text);
  }
  const HttpResponse& response = *outcome.response;
  if (!response.is_success()) return fail("HTTP " + status_text(response.status));
  // No range was asked for: only the whole file, as stored, is kept (a 206
  // or a gzip-coded body would be served for good as the track).
  if (response.status != 200) return fail("HTTP " + status_text(response.status));
  if (!is_whole_stored_body(response)) return fail(std::string(CODED_BODY));
  if (response.content_length &&
      (*response.content_length == 0 || *response.content_length > TEXTBOOK_AUDIO_MAX_BYTES)) {
    return fail(std::string(ASSET_SIZE_OUT_OF_RANGE));
  }
  if (response.body.empty() || response.body.size() > TEXTBOOK_AUDIO_MAX_BYTES) {
    return fail(std::string(ASSET_SIZE_OUT_OF_RANGE));
  }
  if (manifest && !nlohmann::json::accept(response.body)) return fail(std::string(INVALID_MANIFEST_JSON));
  return std::move(outcome.response->body);
}
