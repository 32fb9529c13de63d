/*
 * Builds the manifest address, fetches it and lets a manifest through only after its identity,
 * paths and sizes have been checked. The fetch parses the body first and then runs the checks on
 * the parsed records, so callers receive the manifest together with its chunk total or a single
 * failure text.
 */
#include "packs/manifest_request.h"

#include "bank/safe_paths.h"
#include "net/http_client.h"

namespace {

constexpr std::string_view UNREADABLE = "清单解析失败：";

// Tests each piece between slashes, including an empty last one: "a/b/" is tested as "a", "b" and
// "".
bool is_safe_pack_path(std::string_view path) {
  for (;;) {
    const auto slash = path.find('/');
    if (!is_safe_segment(path.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

std::string percent_encode_query_value(std::string_view value) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    // The cast keeps bytes from 0x80 up positive; as a signed char they would shift to a negative
    // index into HEX. A "+" is 0x2B, so its halves 2 and 11 give "%2B".
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 0x0F]);
    }
  }
  return out;
}

std::string exam_manifest_url(std::string_view api_base, std::string_view exam_id,
                              const std::optional<std::string>& from_version) {
  std::string url(api_base);
  url += "/v1/packages/";
  url += exam_id;
  url += "/manifest";
  if (from_version) {
    url += "?from_version=";
    url += percent_encode_query_value(*from_version);
  }
  return url;
}

Result<uint64_t> check_exam_manifest(const CloudManifestResponse& manifest,
                                     std::string_view exam_id) {
  // The exam id is compared first, so a manifest for another exam is refused before its version or
  // paths are considered.
  if (manifest.exam_id != exam_id) {
    return fail("the manifest is for exam \"" + manifest.exam_id + "\", not \"" +
                std::string(exam_id) + "\"");
  }
  if (!is_safe_segment(manifest.version)) {
    return fail("the version \"" + manifest.version + "\" cannot name a directory");
  }
  for (const auto& file : manifest.files) {
    if (!is_safe_pack_path(file.path)) return fail("unsafe file path \"" + file.path + "\"");
  }
  return check_manifest_chunks(manifest);
}

Result<CheckedManifest> fetch_exam_manifest(const HttpClient& http, const std::string& url,
                                            std::string_view exam_id,
                                            const std::function<bool()>& cancelled) {
  HttpRequest request;
  request.url = url;
  request.cancelled = cancelled;
  const HttpOutcome outcome = http.fetch(request);
  // Without a response there is no status to report, so this is the transport failure.
  if (!outcome.response) {
    return fail("获取清单失败：" + (outcome.error ? outcome.error->text : std::string("no answer")));
  }
  // The status is judged before `outcome.error`, so a refusal is reported as such even if an error
  // came with the response.
  if (!outcome.response->is_success()) {
    return fail("服务端拒绝获取题库清单 (" + status_text(outcome.response->status) + ")");
  }
  // A success status can still come with an error; the body is then not parsed.
  if (outcome.error) return fail(std::string(UNREADABLE) + outcome.error->text);

  auto manifest = parse_cloud_manifest(outcome.response->body);
  if (!manifest.ok()) return fail(std::string(UNREADABLE) + manifest.error());
  auto sum = check_exam_manifest(*manifest, exam_id);
  if (!sum.ok()) return fail(std::string(UNREADABLE) + sum.error());
  return CheckedManifest{std::move(*manifest), *sum};
}
