/*
 * Answers with a whole catalogue document, taken from a cache file or from the server, and keeps
 * that file up to date. The cached bytes and a downloaded body pass through the same parser and
 * the same shape check, so a damaged cache counts as no cache and a malformed answer as a failed
 * request. The lock is held across the request and the cache write, so a caller that had to wait
 * can use the file just written instead of asking the server again.
 */
#include "packs/locale_catalog.h"

#include <sys/stat.h>

#include <mutex>

#include "base/atomic_write.h"
#include "base/strict_json.h"
#include "core/api_base_url.h"
#include "net/http_client.h"
#include "packs/capped_body.h"
#include "packs/pack_files.h"

namespace {

bool is_string_key(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string();
}

// The catalogue is read as a plain JSON value: a key given twice keeps its
// last value, as in any JSON reader, instead of voiding the whole catalogue.
// The depth bound still holds.
Result<nlohmann::json> parse_catalog(std::string_view bytes) {
  return parse_strict_json(bytes, duplicates_allowed_everywhere());
}

std::optional<nlohmann::json> read_cached_document(const std::filesystem::path& path) {
  auto bytes = read_whole_file(path);
  if (!bytes.ok()) return std::nullopt;
  auto parsed = parse_catalog(*bytes);
  if (!parsed.ok() || catalog_entries(*parsed) == nullptr) return std::nullopt;
  return std::move(*parsed);
}

// Fresh when the file was written at most 299 whole seconds before now; a
// time in the future or an unreadable time counts as stale.
bool is_fresh(const std::filesystem::path& path, std::chrono::system_clock::time_point now) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const auto written = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  if (written > now) return false;
  // The cast drops the fraction: an age of 299.9 seconds becomes 299 and is fresh, while 300.0 is
  // stale.
  return std::chrono::duration_cast<std::chrono::seconds>(now - written) < LOCALE_CATALOG_FRESHNESS;
}

Result<nlohmann::json> fetch_catalog(const RuntimeState& runtime, const std::filesystem::path& cache) {
  HttpRequest request;
  request.url = api_base_url() + std::string(LOCALE_CATALOG_PATH);
  request.total_timeout = std::chrono::duration_cast<std::chrono::milliseconds>(LOCALE_CATALOG_TIMEOUT);
  auto response = read_body_capped(*runtime.http_client, request, LOCALE_CATALOG_MAX_BYTES);
  if (!response.ok()) return response.failure();
  auto parsed = parse_catalog(response->body);
  if (!parsed.ok()) return parsed.failure();
  // Checked before the write, so an answer of the wrong shape cannot replace the last good file.
  if (catalog_entries(*parsed) == nullptr) return fail("Invalid locale catalog");
  // The bytes exactly as received; a failed write only costs a later request.
  (void)atomic_write(cache, response->body);
  return std::move(*parsed);
}

}  // namespace

std::optional<std::string> catalog_entry_exam_id(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto it = entry.find("examId");
  // An `examId` that is present but not a string is not rescued by the other spelling: {"examId":
  // 7, "exam_id": "a"} gives none.
  if (it == entry.end()) it = entry.find("exam_id");
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The pointer leads into `document`, so it may be used only while that value lives unchanged.
const nlohmann::json* catalog_entries(const nlohmann::json& document) {
  const nlohmann::json* entries = nullptr;
  if (document.is_array()) {
    entries = &document;
  } else if (document.is_object()) {
    for (const char* key : {"items", "releases", "entries", "locales"}) {
      auto it = document.find(key);
      if (it != document.end() && it->is_array()) {
        entries = &*it;
        break;
      }
    }
  }
  if (entries == nullptr) return nullptr;
  // An empty array passes this loop and is a valid catalogue, while a single bad entry refuses the
  // whole document.
  for (const auto& entry : *entries) {
    if (!catalog_entry_exam_id(entry) || !is_string_key(entry, "locale") ||
        !is_string_key(entry, "version")) {
      return nullptr;
    }
  }
  return entries;
}

Result<nlohmann::json> load_locale_catalog(const RuntimeState& runtime, const WallClock& now) {
  std::lock_guard lock(runtime.locale_catalog_lock);
  const auto cache = runtime.data_dir / std::string(LOCALE_CATALOG_FILE);
  std::optional<nlohmann::json> cached = read_cached_document(cache);
  // An empty `now` means the system clock. A time taken before the lock could be earlier than a
  // file another caller wrote during the wait, and is_fresh would then call that new file stale.
  if (cached && is_fresh(cache, now ? now() : std::chrono::system_clock::now())) {
    return std::move(*cached);
  }
  auto fetched = fetch_catalog(runtime, cache);
  if (!fetched.ok() && cached) return std::move(*cached);
  return fetched;
}

Result<nlohmann::json> get_locale_catalog_command(const nlohmann::json&, const CommandEnv& env) {
  return load_locale_catalog(*env.runtime);
}
