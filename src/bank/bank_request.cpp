/*
 * Answers content requests by turning a SchemeRequest into a BankRequest, routing it on its path
 * prefix, and wrapping the BankResponse for the scheme. Public assets come from disk under a fixed
 * directory, while bank paths go to a mounted pack, a locale pack or, last, textbook audio.
 * Request paths become segments through collect_safe_segments before any lookup, so later steps
 * work with decoded, checked names. The registry is the shared state: pack lookups run under its
 * locks, which are released before pack bytes are read.
 */
#include "bank/bank_request.h"

#include <limits>
#include <mutex>
#include <shared_mutex>

#include "bank/byte_range.h"
#include "bank/content_type.h"
#include "bank/exam_codes.h"
#include "bank/gzip_entry.h"
#include "bank/safe_paths.h"
#include "bank/textbook_audio.h"
#include "base/utf8.h"

namespace {

// Folds only a-z, so the result does not depend on the process locale and other bytes must match
// exactly.
bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// An empty value passes, so an empty Range header stays present and later fails to parse, which
// gives 416 for a non-empty file. A value with a refused byte is dropped instead, and the whole
// file is answered.
bool is_header_text(std::string_view value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

// Rebuilds a relative path from decoded segments. A checked segment is never empty and never holds
// "/", so the result splits back into the same segments.
std::string join_segments(const std::vector<std::string>& segments) {
  std::string out;
  for (const auto& s : segments) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

// Fonts: fonts/<locale>/<name>.woff2; official PDFs:
// official-pdfs/<exam id>/<locale>/<name>.pdf.
bool is_public_asset_shape(const std::vector<std::string>& s) {
  // The exact segment count matters: a deeper or shallower path under the same folder is refused,
  // and the indexing below stays in range.
  if (s.size() == 3) {
    return s[0] == "fonts" && is_supported_locale(s[1]) && s[2].ends_with(".woff2");
  }
  if (s.size() == 4) {
    return s[0] == "official-pdfs" && is_known_exam_id(s[1]) && is_supported_locale(s[2]) &&
           s[3].ends_with(".pdf");
  }
  return false;
}

BankResponse serve_public_asset(BankRegistry& registry, std::string_view rest,
                                const std::optional<std::string>& range) {
  auto segments = collect_safe_segments(rest);
  // The path is checked by shape before the lock is taken or the disk touched, so a malformed
  // request costs no file access.
  if (!segments || !is_public_asset_shape(*segments)) return not_found_response();
  // Written once at start-up; held while the file is resolved and read.
  std::shared_lock lock(registry.public_assets_dir_lock);
  if (!registry.public_assets_dir) return not_found_response();
  const auto& base = *registry.public_assets_dir;
  // Gives the canonical path, used below only to choose the content type; the bytes come from the
  // descriptor opened separately.
  auto file = resolve_under_base(base, *segments);
  if (!file) return not_found_response();
  // Opened component by component without following links, so a link
  // swapped in after the check above is refused too.
  UniqueFd fd = open_under_base_no_follow(base, *segments);
  if (!fd) return not_found_response();
  const std::string& text = file->native();
  // The request's segments are already valid UTF-8, but the base directory's own path may not be.
  // In that case the type falls back to the generic one instead of being looked up by name.
  return serve_open_file(
      fd, is_valid_utf8(text) ? content_type_for_name(text) : or_octet_stream(std::nullopt), range);
}

// The failure text of the read stays here; the page learns only that the
// pack could not be read.
BankResponse pack_data_unreadable() {
  BankResponse r = empty_text_response(500);
  r.body = PACK_DATA_UNREADABLE;
  return r;
}

// Serves one entry, whole or by range, from the pack's byte stream. Range positions are relative
// to the entry, so the entry's offset is added for the read. With offset 5000, length 1000 and
// "bytes=200-299", it reads 100 bytes at 5200 and answers 206 with "bytes 200-299/1000".
BankResponse serve_pack_entry(BankRegistry& registry, const MountedPack& pack,
                              const VirtualFileEntry& entry, std::string_view rel,
                              const std::optional<std::string>& range) {
  const std::string content_type = content_type_for_name(rel);
  BankResponse r;
  r.content_type = content_type;
  // Must come before the subtraction below, which would wrap for length 0. It also keeps a range
  // on an empty entry from becoming 416, since parse_byte_range refuses size 0.
  if (entry.length == 0) return r;  // 200, empty, with or without a range
  uint64_t start = 0;
  uint64_t end = entry.length - 1;
  if (range) {
    auto parsed = parse_byte_range(*range, entry.length);
    if (!parsed) return empty_text_response(416, "bytes */" + std::to_string(entry.length));
    start = parsed->first;
    end = parsed->second;
  }
  // Both ends are inclusive, hence the extra one: 200 to 299 is 100 bytes.
  const uint64_t count = end - start + 1;
  // Tests by subtraction, because the sum offset + start could itself wrap and point at other
  // bytes of the pack.
  if (entry.offset > std::numeric_limits<uint64_t>::max() - start) return pack_data_unreadable();
  // The size of the requested part decides, not that of the entry: a 100-byte range of a very
  // large entry is still copied into the body string.
  if (count >= SLICED_BODY_MIN_BYTES) {
    auto slices = read_pack_span_slices(registry, pack, entry.offset + start, count);
    if (!slices.ok()) return pack_data_unreadable();
    // The body string stays empty here, since body_size and bank_scheme_response treat non-empty
    // slices as the whole body.
    r.body_slices = std::move(*slices);
  } else {
    auto bytes = read_pack_span(registry, pack, entry.offset + start, count);
    if (!bytes.ok()) return pack_data_unreadable();
    r.body = std::move(*bytes);
  }
  if (range) {
    r.status = 206;
    r.content_range = "bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" +
                      std::to_string(entry.length);
  }
  return r;
}

// i18n/<locale>/<file> of the exam of a category id, from the locale pack
// registered beside its mounted exam pack. Takes `mounted` from the caller
// (held for reading) and releases it before anything is read.
BankResponse serve_locale_file(BankRegistry& registry, std::shared_lock<std::shared_mutex> mounted,
                               std::string_view bank_code, std::string_view rel,
                               const std::optional<std::string>& range) {
  // The caller has checked the "i18n/" prefix. For "i18n/xx/a/b.json" the locale is "xx" and the
  // file "a/b.json", as only the first slash separates them.
  std::string_view after = rel.substr(5);  // past "i18n/"
  const size_t slash = after.find('/');
  if (slash == std::string_view::npos) return not_found_response();
  const std::string_view locale = after.substr(0, slash);
  const std::string_view file = after.substr(slash + 1);

  // Only category ids resolve here. A group code gets 404 for locale files even though
  // serve_bank_file can search packs for it.
  auto exam_id = canonical_exam_id(bank_code);
  if (!exam_id) return not_found_response();
  auto exam_pack = registry.mounted.find(std::string(*exam_id));
  if (exam_pack == registry.mounted.end()) return not_found_response();

  bool gzipped = false;
  std::string lookup(file);
  // These two names are asked for plain but stored compressed, so the lookup adds ".gz" and the
  // answer is unpacked. A request that spells out ".gz" itself skips this branch and gets the
  // stored bytes.
  if (file == "companion-textbooks.json" || file == "overlay.json") {
    lookup += ".gz";
    gzipped = true;
  }
  std::optional<MountedEntry> found;
  {
    // Taken while the mounted lock is still held, because the tier check reads the mounted exam
    // pack through the iterator. Code that needs both locks should keep this order, mounted first.
    std::shared_lock packs(registry.locale_packs_lock);
    PackPtr pack = locale_pack_matches_tier(find_locale_pack(registry.locale_packs, *exam_id, locale),
                                            *exam_pack->second);
    found = find_locale_pack_entry(std::move(pack), lookup);
  }
  mounted.unlock();
  if (!found) return not_found_response();

  if (!gzipped) return serve_pack_entry(registry, *found->pack, found->entry, rel, range);
  // Compressed files are never served by range.
  if (range) return not_found_body(416);
  // gunzip_entry hands a failed read straight through, so an unreadable pack and a damaged gzip
  // stream both end in the 500 below.
  auto json = gunzip_entry(read_pack_span(registry, *found->pack, found->entry.offset, found->entry.length));
  if (!json.ok()) return not_found_body(500);
  BankResponse r;
  r.content_type = "application/json";
  r.body = std::move(*json);
  return r;
}

// Splits "<bank code>/<path>" and tries the sources in order: locale pack for "i18n/" paths, then
// the mounted packs of the bank's exam list, then textbook audio. The first match answers.
BankResponse serve_bank_file(BankRegistry& registry, std::string_view rest,
                             const std::optional<std::string>& range) {
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return not_found_response();
  // The bank code is taken as written: never percent-decoded.
  const std::string_view bank_code = rest.substr(0, slash);
  auto segments = collect_safe_segments(rest.substr(slash + 1));
  if (!segments || segments->empty()) return not_found_response();
  const std::string rel = join_segments(*segments);

  std::shared_lock mounted(registry.mounted_lock);
  if (rel.starts_with("i18n/")) {
    // Ownership of the lock moves along with the call, so the callee decides when it is released;
    // this function must not touch it afterwards.
    return serve_locale_file(registry, std::move(mounted), bank_code, rel, range);
  }
  auto found = find_mounted_entry(exam_ids_for_bank(bank_code), registry.mounted, rel);
  // Released before the reads and the audio step, which may wait for a download and would
  // otherwise hold up anyone mounting a pack.
  mounted.unlock();
  if (found) return serve_pack_entry(registry, *found->pack, found->entry, rel, range);
  if (auto audio = serve_textbook_audio(registry, bank_code, rel, range)) return std::move(*audio);
  return not_found_response();
}

}  // namespace

// Normalises the platform's request: an empty path becomes "/", and a Range value with unprintable
// bytes is treated as if it had not been sent.
BankRequest bank_request_from(const SchemeRequest& request) {
  BankRequest r;
  r.method = request.method;
  r.path = request.path.empty() ? std::string("/") : request.path;
  if (const std::string* range = request.header("range"); range && is_header_text(*range)) {
    r.range = *range;
  }
  return r;
}

BankResponse handle_bank_request(BankRegistry& registry, const BankRequest& request) {
  // Preflight is answered first, for every path, so it succeeds even where a GET would be 404.
  if (request.method.size() == 7 && iequals_ascii(request.method, "OPTIONS")) {
    return empty_text_response(204);
  }
  std::string_view path = request.path;
  // The query is cut before the leading slashes are stripped: "//zv-banks/crop/a.json?v=2" becomes
  // "zv-banks/crop/a.json". Without a "?", find gives npos and the whole path is kept.
  path = path.substr(0, path.find('?'));
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // The method is checked before the prefix, so a POST to an unknown path gets 405, not 404.
  if (!iequals_ascii(request.method, "GET")) return not_found_body(405);

  constexpr std::string_view ASSETS = "zv-assets/";
  constexpr std::string_view BANKS = "zv-banks/";
  if (path.starts_with(ASSETS)) return serve_public_asset(registry, path.substr(ASSETS.size()), request.range);
  if (path.starts_with(BANKS)) return serve_bank_file(registry, path.substr(BANKS.size()), request.range);
  return not_found_response();
}

SchemeResponse answer_bank_scheme(BankRegistry* registry, const SchemeRequest& request) {
  // Comes before any look at the request, so even OPTIONS gets 503 while the registry pointer is
  // null.
  if (!registry) {
    BankResponse starting = empty_text_response(503);
    starting.body = "The application is still starting.";
    return bank_scheme_response(std::move(starting));
  }
  return bank_scheme_response(handle_bank_request(*registry, bank_request_from(request)));
}
