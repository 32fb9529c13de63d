// libFuzzer target over the zorvik-bank request handler. Input: the method,
// the path and (when present) the Range header value, one per line. The
// registry holds real packs made by the pack builder, a locale pack and a
// public-asset directory with a link in it, so every branch of the handler
// is reachable. Besides crashes and sanitizer reports, it checks what every
// answer must be: a known status, a 206 whose body matches its range, a 416
// or refusal with the fixed body, and no byte from outside a pack.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bank/bank_request.h"
#include "bank/byte_range.h"
#include "pack_builder.h"
#include "packs/pack_records.h"

namespace fs = std::filesystem;

namespace {

// Built once by set_up and then shared by all inputs, so anything a request changes in it is still
// there for the next one.
std::shared_ptr<BankRegistry> g_registry;
fs::path g_root;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    // Aborting is what makes libFuzzer report the input as a crash. It also skips the atexit
    // handlers, so the temporary directory stays behind after a broken invariant.
    std::abort();
  }
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Takes the full route of a pack: built in memory, written to `dir`, then opened again from disk
// under the same exam id and locale. A failure in any step aborts, since the fuzzing would
// otherwise run against an incomplete registry.
std::shared_ptr<const MountedPack> make_pack(const fs::path& dir, const PackFileList& files,
                                             PackBuildOptions options) {
  auto built = build_pack(files, options);
  check(built.ok(), "pack builds");
  check(write_installed_pack(*built, dir).ok(), "pack writes");
  auto pack = load_pack_dir(dir, options.exam_id, options.locale);
  check(pack.ok(), "pack opens");
  return *pack;
}

void remove_root() {
  std::error_code ec;
  // The error_code overload is used so that a failed removal cannot throw while the process exits.
  fs::remove_all(g_root, ec);
}

void set_up() {
  char templ[] = "/tmp/zorvik-fuzz-XXXXXX";
  check(::mkdtemp(templ) != nullptr, "temporary directory");
  g_root = templ;
  std::atexit(remove_root);
  g_registry = new_bank_registry();

  // The chunk size is tiny next to entries such as the 300-byte pattern below.
  PackBuildOptions crop{.exam_id = "ssw1-agriculture-crop", .chunk_size = 5};
  std::string pattern;
  // Bytes count from 0 to 250 and start again, so byte 251 is 0 and byte 299 is 48. The entry thus
  // holds NULs and bytes above 127.
  for (int i = 0; i < 300; ++i) pattern += static_cast<char>(i % 251);
  mount_pack(*g_registry, make_pack(g_root / "crop",
                                    {{"bundle.json", "{\"exam\":\"crop\"}"},
                                     {"ten.bin", "0123456789"},
                                     {"empty.txt", ""},
                                     {"a/b/c.pdf", pattern},
                                     {"textbooks/manifest.json", "[]"},
                                     {"日本語.json", "[1]"}},
                                    crop));
  PackBuildOptions livestock{.exam_id = "ssw1-agriculture-livestock", .chunk_size = 3};
  mount_pack(*g_registry, make_pack(g_root / "livestock", {{"only.json", "{}"}}, livestock));
  PackBuildOptions english{.exam_id = "ssw1-agriculture-crop", .locale = "en", .chunk_size = 4};
  register_locale_pack(*g_registry, "en",
                       make_pack(g_root / "crop-en",
                                 {{"overlay.json.gz", "not really gzip"}, {"glossary.json", "[\"x\"]"}},
                                 english));

  const fs::path assets = g_root / "public-assets";
  write_file(assets / "fonts/th/x.woff2", "font");
  write_file(assets / "official-pdfs/ssw1-agriculture-crop/zh/x.pdf", "%PDF");
  write_file(g_root / "outside.woff2", "secret");
  // The link needs its directory to exist, which writing x.woff2 above has created. Its target
  // lies beside the assets directory, not in it.
  fs::create_symlink(g_root / "outside.woff2", assets / "fonts/th/link.woff2");
  set_public_assets_dir(*g_registry, assets);
  // Nothing listens there: textbook downloads fail at once.
  g_registry->audio.content_origin = "http://127.0.0.1:9";
  // Bounds how long one input can take if a connection attempt hangs instead of being refused.
  g_registry->audio.download_timeout = std::chrono::milliseconds(500);
}

// A status the handler newly learns to answer has to be added here, or the first input that
// reaches it aborts.
bool known_status(uint16_t s) {
  return s == 200 || s == 204 || s == 206 || s == 404 || s == 405 || s == 416 || s == 500;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  set_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\n');
  if (first == std::string::npos) return 0;
  // Everything after the second newline is the Range value, further newlines included. "GET\n/x"
  // sends no Range header, while "GET\n/x\n" sends an empty one.
  const size_t second = input.find('\n', first + 1);
  SchemeRequest scheme;
  scheme.method = input.substr(0, first);
  scheme.path = input.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) scheme.headers.emplace_back("Range", input.substr(second + 1));

  const BankRequest request = bank_request_from(scheme);
  const BankResponse r = handle_bank_request(*g_registry, request);
  check(known_status(r.status), "known status");
  const std::string body = r.body_bytes();
  // The word stands only in outside.woff2. No pack entry or asset may contain it, or this check
  // would fire on a correct answer.
  check(body.find("secret") == std::string::npos, "nothing read through a link");
  if (r.status == 206) {
    check(r.content_range.has_value(), "206 has Content-Range");
    unsigned long long start = 0, end = 0, total = 0;
    check(std::sscanf(r.content_range->c_str(), "bytes %llu-%llu/%llu", &start, &end, &total) == 3,
          "Content-Range form");
    // Both ends are inclusive: "bytes 2-5/10" needs a body of 4 bytes. Since `end < total`, a 206
    // for an empty entry breaks the check as well.
    check(start <= end && end < total && body.size() == end - start + 1, "206 body matches its range");
  }
  if (r.status == 416) check(body.empty() || body == "not found", "416 body");
  if (r.status == 404 || r.status == 405) check(body == "not found" && !r.content_range, "refusal body");
  if (r.status == 204) check(body.empty(), "204 body");

  const SchemeResponse out = bank_scheme_response(r);
  check(out.body_size() == body.size(), "scheme body size");

  if (request.range) {
    // The handler meets only the entry sizes in the registry, so the same header is also parsed
    // against the smallest non-empty size, a small one and the largest possible.
    for (uint64_t n : {uint64_t{1}, uint64_t{10}, UINT64_MAX}) {
      if (auto range = parse_byte_range(*request.range, n)) {
        check(range->first <= range->second && range->second < n, "range inside the entry");
      }
    }
  }
  return 0;
}
