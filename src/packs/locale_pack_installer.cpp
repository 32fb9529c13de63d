/*
 * Installs a locale pack into a new directory and then switches the `active` file to it, so an
 * install that fails on the way leaves the earlier one in use. Control runs from the API's answer
 * to a manifest, through checks that touch no disk, to the chunk downloads, the seal, a read-back
 * of the mounted pack and last the switch. Later steps rely on earlier ones: chunk sizes and file
 * names come from a manifest check_manifest has passed, and file offsets from an index
 * validate_file_index has passed.
 */
#include "packs/locale_pack_installer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bank/bank_registry.h"
#include "bank/gzip_entry.h"
#include "bank/safe_paths.h"
#include "base/atomic_write.h"
#include "base/sha256.h"
#include "base/strict_json.h"
#include "base/uuid.h"
#include "core/api_base_url.h"
#include "net/asset_origin.h"
#include "net/http_client.h"
#include "packs/capped_body.h"
#include "packs/pack_files.h"
#include "packs/pack_manifest.h"

namespace {

constexpr std::string_view INVALID_MANIFEST = "Invalid locale pack manifest";
constexpr std::string_view INVALID_FILE_INDEX = "Invalid locale pack file index";

bool is_lower_hex_digest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

Result<nlohmann::json> fetch_api_answer(const HttpClient& client, const std::string& exam_id,
                                        const std::string& locale) {
  HttpRequest request;
  request.url = api_base_url() + "/v1/packages/" + exam_id + "/locales/" + locale + "/manifest";
  request.total_timeout =
      std::chrono::duration_cast<std::chrono::milliseconds>(LOCALE_MANIFEST_TIMEOUT);
  auto response = read_body_capped(client, std::move(request), LOCALE_MANIFEST_MAX_BYTES);
  if (!response.ok()) return response.failure();
  return parse_strict_json(response->body);
}

// Holds the manifest to a fixed grid: chunks of LOCALE_PACK_CHUNK_SIZE in order, the last one
// holding the rest. A manifest that names no locale is accepted; one that names a different locale
// is not.
Result<void> check_manifest(const CloudManifestResponse& m, const std::string& exam_id,
                            const std::string& locale) {
  if (m.exam_id != exam_id) return fail(std::string(INVALID_MANIFEST));
  if (m.locale && *m.locale != locale) return fail(std::string(INVALID_MANIFEST));
  if (!is_safe_segment(m.version)) return fail(std::string(INVALID_MANIFEST));
  if (m.chunk_size != LOCALE_PACK_CHUNK_SIZE) return fail(std::string(INVALID_MANIFEST));
  if (m.total_bytes < 1 || m.total_bytes > LOCALE_PACK_MAX_BYTES) {
    return fail(std::string(INVALID_MANIFEST));
  }
  // Rounds up: with a chunk size of 4 and 10 bytes in all, (10 + 3) / 4 gives 3 chunks, and the
  // loop below expects them to hold 4, 4 and 2 bytes.
  const uint64_t chunk_count = (m.total_bytes + LOCALE_PACK_CHUNK_SIZE - 1) / LOCALE_PACK_CHUNK_SIZE;
  if (m.chunks.size() != chunk_count) return fail(std::string(INVALID_MANIFEST));
  for (uint64_t i = 0; i < chunk_count; ++i) {
    const ChunkMeta& chunk = m.chunks[i];
    const uint64_t start = i * LOCALE_PACK_CHUNK_SIZE;
    // download_chunk names the file by this index, so it must equal the position: a repeated index
    // would make two chunks share one file.
    if (chunk.index != i || chunk.bytes != std::min(m.total_bytes - start, LOCALE_PACK_CHUNK_SIZE) ||
        !is_lower_hex_digest(chunk.sha256) || !split_safe_path(chunk.r2_key)) {
      return fail(std::string(INVALID_MANIFEST));
    }
  }
  return success();
}

// Writes a verified chunk straight to its file in the new install directory,
// on disk before `active` can name the directory.
Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_TRUNC lets a second attempt at the same chunk start from an empty file; O_NOFOLLOW makes the
  // open fail when the last part of the path is a link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return fail(os_error_text(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal that came before any byte was written only means trying again. A short write is no
    // error: `done` moves on and the loop writes the rest.
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may change errno.
      const int err = errno;
      ::close(fd);
      return fail(os_error_text(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(os_error_text(err));
  }
  if (::close(fd) != 0) return fail(os_error_text(errno));
  return success();
}

// Makes the names created in a directory durable.
Result<void> sync_dir(const std::filesystem::path& dir) {
  // Syncing a file does not by itself make its directory entry durable, so the directory is opened
  // and synced as well.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(os_error_text(errno));
  const int synced = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (synced != 0) return fail(os_error_text(err));
  return success();
}

// Lets a base be given with or without slashes at its end: either way exactly one slash stands
// before the chunk's key.
std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// One chunk from the first base that serves it intact; the last base's
// failure when none does.
Result<void> download_chunk(const HttpClient& client, const ChunkMeta& chunk,
                            const std::vector<std::string>& bases,
                            const std::filesystem::path& chunks_dir) {
  std::string last_failure = "no download base";
  for (const auto& base : bases) {
    const std::string address = without_trailing_slashes(base) + "/" + chunk.r2_key;
    auto response = get_from_content_server(client, address, chunk.bytes);
    if (!response.ok()) {
      last_failure = response.error();
      continue;
    }
    // The length is compared first, so a body of the wrong size is refused without hashing it.
    if (response->body.size() != chunk.bytes || sha256_hex(response->body) != chunk.sha256) {
      last_failure = "Locale chunk SHA-256 or length mismatch";
      continue;
    }
    // A failed write also moves on to the next base. write_new_file truncates, so the next attempt
    // does not build on what this one left in the file.
    auto written = write_new_file(chunks_dir / chunk_file_name(chunk.index), response->body);
    if (!written.ok()) {
      last_failure = written.error();
      continue;
    }
    return success();
  }
  return fail(last_failure);
}

// The JSON values 1.0, "1" and true are refused: none of them is stored as an integer.
bool is_integer_one(const nlohmann::json& value) {
  return value.is_number_integer() && value.get<int64_t>() == 1;
}

// The gzipped JSON files the page reads.
Result<void> check_locale_json(const std::string& path, const std::string& gz_bytes,
                               const std::string& exam_id, const std::string& locale) {
  // The digest in the index covers the gzipped bytes, so unpacking comes after verify_pack_files
  // has compared it.
  auto text = gunzip_entry(gz_bytes);
  if (!text.ok()) return text.failure();
  return check_locale_json_text(path, *text, exam_id, locale);
}

}  // namespace

// The path picks the second check: the overlay must name this exam and locale and hold a
// `questions` object, and any other path is held to the companion's shape, a `books` array.
// Callers therefore pass only these two kinds of file.
Result<void> check_locale_json_text(std::string_view path, std::string_view text,
                                    std::string_view exam_id, std::string_view locale) {
  auto doc = parse_strict_json(text);
  if (!doc.ok()) return doc.failure();
  // The order of the tests matters: [] on this non-const value throws when it is not an object or
  // null, and adds a null member when the key is missing.
  if (!doc->is_object() || !doc->contains("schemaVersion") || !is_integer_one((*doc)["schemaVersion"])) {
    return fail("Unsupported locale JSON schema");
  }
  if (path == LOCALE_OVERLAY_FILE) {
    const auto& d = *doc;
    // `d` is const, and [] with a missing key on a const value is undefined behaviour, so a
    // contains stands before each use.
    const bool same = d.contains("examId") && d["examId"].is_string() &&
                      d["examId"].get_ref<const std::string&>() == exam_id && d.contains("locale") &&
                      d["locale"].is_string() && d["locale"].get_ref<const std::string&>() == locale &&
                      d.contains("questions") && d["questions"].is_object();
    if (!same) return fail("Locale JSON identity mismatch");
  } else {
    if (!doc->contains("books") || !(*doc)["books"].is_array()) {
      return fail("Invalid companion textbook data");
    }
  }
  return success();
}

namespace {

// Reads every file back through a registry of its own (nothing enters the
// shared chunk cache) and checks it against its digest.
Result<void> verify_pack_files(const MountedPack& pack, const std::string& exam_id,
                               const std::string& locale) {
  auto registry = new_bank_registry();
  for (const auto& [path, entry] : *pack.files) {
    auto bytes = read_pack_span(*registry, pack, entry.offset, entry.length);
    if (!bytes.ok()) return bytes.failure();
    // The chunk digests showed that the download arrived intact; this one shows that the index's
    // offset and length cut the right bytes out of it.
    if (sha256_hex(*bytes) != entry.sha256) return fail("Locale file SHA-256 mismatch");
    if (path == LOCALE_OVERLAY_FILE || path == LOCALE_COMPANION_FILE) {
      TRY_RESULT(check_locale_json(path, *bytes, exam_id, locale));
    }
  }
  return success();
}

// Removes a failed install's directory when the install returns, unless
// the install succeeded.
class InstallDirGuard {
 public:
  explicit InstallDirGuard(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // The error_code form keeps a failed removal from throwing out of the destructor. What it leaves
  // has a uuid name that `active` does not hold, so remove_leftovers can take it at a later start.
  ~InstallDirGuard() {
    if (!keep_) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  void keep() { keep_ = true; }

 private:
  std::filesystem::path dir_;
  bool keep_ = false;
};

}  // namespace

bool split_safe_path(std::string_view path) {
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string_view piece =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty pieces are tested too: "a//b" gives "a", "" and "b", "a/" ends with an empty piece,
    // and an empty path is one empty piece.
    if (!is_safe_segment(piece)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Besides checking, this fills `seen` with the paths, which install_locale_pack then hands to
// has_overlay. A path listed twice fails, since the second insert reports that it is already
// there.
bool validate_file_index(const std::vector<VirtualFileEntry>& files, uint64_t total_bytes,
                         std::set<std::string>& seen) {
  for (const auto& file : files) {
    if (!split_safe_path(file.path) || !seen.insert(file.path).second) return false;
    // The wrap test comes before the sum: an offset of UINT64_MAX - 1 with length 2 would add up
    // to 0 and pass the comparison with total_bytes. A file ending exactly at total_bytes is
    // accepted.
    if (file.length < 1 || file.offset > UINT64_MAX - file.length ||
        file.offset + file.length > total_bytes) {
      return false;
    }
    if (!is_lower_hex_digest(file.sha256)) return false;
  }
  return true;
}

bool has_overlay(const std::set<std::string>& paths) {
  return paths.count(std::string(LOCALE_OVERLAY_FILE)) > 0;
}

// Accepts three forms of answer: one with the manifest's address, one with the manifest inside it,
// and one that is itself the manifest. The fetcher is a parameter, so this function does no
// network work of its own.
Result<nlohmann::json> manifest_from_answer(const nlohmann::json& answer,
                                            const ManifestFetcher& fetch_manifest_url) {
  nlohmann::json manifest;
  const nlohmann::json* address = nullptr;
  if (answer.is_object()) {
    if (auto it = answer.find("manifest_url"); it != answer.end()) {
      address = &*it;
    } else if (auto camel = answer.find("manifestUrl"); camel != answer.end()) {
      address = &*camel;
    }
  }
  // An address that is not a string, such as null, is passed over and the answer is read as one of
  // the other two forms.
  if (address != nullptr && address->is_string()) {
    auto fetched = fetch_manifest_url(address->get<std::string>());
    if (!fetched.ok()) return fetched.failure();
    manifest = std::move(*fetched);
  } else if (answer.is_object() && answer.contains("manifest")) {
    manifest = answer.at("manifest");
  } else {
    manifest = answer;
  }

  if (manifest.is_object() && answer.is_object() &&
      (answer.contains("cdn_base_urls") || answer.contains("cdnBaseUrls"))) {
    // The answer's bases replace the manifest's under whichever spelling
    // either used, so the result never names its bases twice.
    manifest.erase("cdn_base_urls");
    // Both spellings go before either is copied: a manifest with `cdnBaseUrls` and an answer with
    // `cdn_base_urls` would otherwise end up with both lists.
    manifest.erase("cdnBaseUrls");
    for (const char* key : {"cdn_base_urls", "cdnBaseUrls"}) {
      if (auto it = answer.find(key); it != answer.end()) manifest[key] = *it;
    }
  }
  return manifest;
}

std::filesystem::path locale_pack_root(const std::filesystem::path& data_dir,
                                       std::string_view exam_id, std::string_view locale,
                                       std::string_view tier) {
  return data_dir / "lang-packs" / std::string(exam_id) / std::string(locale) / std::string(tier);
}

Result<std::shared_ptr<const MountedPack>> install_locale_pack(
    const RuntimeState& runtime, const std::string& exam_id, const std::string& locale,
    const std::string& tier, const std::filesystem::path& root,
    const std::optional<std::string>& wanted_version) {
  const HttpClient& client = *runtime.http_client;

  // Steps up to the install directory touch no file.
  auto answer = fetch_api_answer(client, exam_id, locale);
  if (!answer.ok()) return answer.failure();
  auto manifest_value = manifest_from_answer(*answer, [&](const std::string& address) -> Result<nlohmann::json> {
    auto response = get_from_content_server(client, address, LOCALE_MANIFEST_MAX_BYTES);
    if (!response.ok()) return response.failure();
    return parse_strict_json(response->body);
  });
  if (!manifest_value.ok()) return manifest_value.failure();
  // The parser takes text, so the value, with the answer's bases already merged in, is written out
  // as JSON again.
  auto manifest = parse_cloud_manifest(manifest_value->dump());
  if (!manifest.ok()) return manifest.failure();
  TRY_RESULT(check_manifest(*manifest, exam_id, locale));
  std::set<std::string> paths;
  if (!validate_file_index(manifest->files, manifest->total_bytes, paths) || !has_overlay(paths)) {
    return fail(std::string(INVALID_FILE_INDEX));
  }
  // Compared before any chunk is fetched, so a version other than the one the caller asked for
  // costs no download.
  if (wanted_version && *wanted_version != manifest->version) {
    return fail("Locale catalog and manifest versions differ");
  }
  std::vector<std::string> bases = manifest->cdn_base_urls;
  if (bases.empty()) bases.push_back(content_origin());

  // A fresh name puts the install beside the earlier ones instead of over them, and its uuid form
  // is what remove_leftovers recognises as an install directory.
  const std::string install_name = random_uuid_v4();
  const std::filesystem::path install_dir = root / install_name;
  const std::filesystem::path chunks_dir = install_dir / "chunks";
  // Set up before the directories are created, so a tree that was only partly made is removed too.
  InstallDirGuard guard(install_dir);
  std::error_code ec;
  std::filesystem::create_directories(chunks_dir, ec);
  if (ec) return fail(ec.message());

  for (const auto& chunk : manifest->chunks) {
    TRY_RESULT(download_chunk(client, chunk, bases, chunks_dir));
  }
  const SealedPackMeta meta = sealed_meta_from_manifest(*manifest, locale, tier);
  // Written after the last chunk, because a directory holding meta.seal is taken to be complete.
  TRY_RESULT(atomic_write(install_dir / "meta.seal", serialize_sealed_pack_meta(meta)));
  // Mounts from the files just written, so the checks that follow read what is on disk and not the
  // downloaded buffers.
  auto pack = load_pack_dir(install_dir, exam_id, locale);
  if (!pack.ok()) return pack.failure();
  TRY_RESULT(verify_pack_files(**pack, exam_id, locale));
  // Every chunk and its name are on disk before `active` points at them: a
  // power cut must not leave `active` naming a directory of empty files.
  TRY_RESULT(sync_dir(chunks_dir));
  // This covers the names `chunks` and meta.seal; the call before it covered the chunk files' own
  // names.
  TRY_RESULT(sync_dir(install_dir));
  // The switch: from here on `active` names the new directory, and remove_leftovers treats the
  // other installs under `root` as superseded. If this write fails, the guard still removes the
  // new directory.
  TRY_RESULT(atomic_write(root / "active", install_name));
  guard.keep();
  return std::move(*pack);
}
