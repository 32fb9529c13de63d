/*
 * Reads version texts, splits and normalises web addresses through libcurl's URL API, and derives
 * a local file name from an address. An address goes through parse_web_address, which rebuilds it
 * around the resolved path; is_trusted_installer_url then judges those parsed parts, after a first
 * look at the raw text. Bad input comes back as an empty optional, a failed Result or false, and
 * no state is kept between calls.
 */
#include "update/release_rules.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <curl/curl.h>

#include "base/text.h"
#include "net/asset_origin.h"

namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool parse_u64(std::string_view digits, uint64_t& out) {
  if (digits.empty()) return false;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, because unsigned overflow would wrap silently. At value
    // 1844674407370955161 a next digit of 5 still gives exactly UINT64_MAX, while a 6 lowers the
    // bound to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// Resolves "." and ".." segments, also in their percent-encoded spellings,
// the way a browser's address parser does, so the checks below see the path
// that the server will see.
std::string resolve_dot_segments(std::string_view path) {
  std::vector<std::string> segments;
  size_t at = 1;  // the path starts with "/"
  while (true) {
    const size_t slash = path.find('/', at);
    const std::string_view segment =
        path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    const std::string lowered = ascii_lower(segment);
    const bool last = slash == std::string_view::npos;
    if (lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e") {
      // A ".." at the root has nothing to remove and is dropped, so "/../a" becomes "/a".
      if (!segments.empty()) segments.pop_back();
      // A dot segment at the end leaves a directory, so an empty segment is added to keep the
      // final slash: "/a/b/.." becomes "/a/", not "/a".
      if (last) segments.emplace_back();
    } else if (lowered == "." || lowered == "%2e") {
      if (last) segments.emplace_back();
    } else {
      segments.emplace_back(segment);
    }
    if (last) break;
    at = slash + 1;
  }
  std::string out;
  for (const auto& segment : segments) out.append("/").append(segment);
  return out.empty() ? "/" : out;
}

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::string url_part(CURLU* handle, CURLUPart part) {
  char* value = nullptr;
  // A part that the address does not have makes curl_url_get return an error code, so an absent
  // user or password reads as the empty text.
  if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
  std::string out(value);
  // The text was allocated by libcurl and has to go back through curl_free, hence the copy first.
  curl_free(value);
  return out;
}

}  // namespace

std::optional<VersionTriple> parse_version_triple(std::string_view text) {
  text = trim_white_space(text);
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Cuts off the pre-release and build suffix, so "1.2.3-beta" and "1.2.3" give equal triples and
  // neither counts as newer than the other.
  text = text.substr(0, text.find_first_of("-+"));
  text = trim_white_space(text);

  std::vector<std::string_view> parts;
  while (true) {
    const size_t dot = text.find('.');
    // With no dot left, `dot` is npos and substr takes the whole rest. Empty parts are kept, so
    // "1..2" gives three parts and fails at the empty one in parse_u64.
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  VersionTriple triple;
  uint64_t* fields[] = {&triple.major, &triple.minor, &triple.patch};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!parse_u64(parts[i], *fields[i])) return std::nullopt;
  }
  return triple;
}

bool is_ascii_hex(std::string_view text) {
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool is_sha256_hex(std::string_view text) { return text.size() == 64 && is_ascii_hex(text); }

Result<WebAddress> parse_web_address(std::string_view text) {
  std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
  if (!handle) return fail("out of memory");
  // libcurl takes a C string and would stop at the first NUL, so the checks would judge only the
  // front of the text.
  if (text.find('\0') != std::string_view::npos) {
    return fail(curl_url_strerror(CURLUE_MALFORMED_INPUT));
  }
  // Spaces and non-ASCII bytes in the path are percent-encoded, as a
  // browser would before requesting it.
  const CURLUcode code =
      curl_url_set(handle.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_URLENCODE);
  if (code != CURLUE_OK) return fail(curl_url_strerror(code));
  WebAddress address;
  address.scheme = ascii_lower(url_part(handle.get(), CURLUPART_SCHEME));
  address.user = url_part(handle.get(), CURLUPART_USER);
  address.password = url_part(handle.get(), CURLUPART_PASSWORD);
  address.host = ascii_lower(url_part(handle.get(), CURLUPART_HOST));
  address.path = resolve_dot_segments(url_part(handle.get(), CURLUPART_PATH));
  if (address.host.empty()) return fail("empty host");
  if (curl_url_set(handle.get(), CURLUPART_PATH, address.path.c_str(), 0) != CURLUE_OK) {
    return fail("bad path");
  }
  address.text = url_part(handle.get(), CURLUPART_URL);
  return address;
}

bool is_trusted_installer_url(std::string_view text, std::string_view content_host) {
  text = trim_white_space(text);
  if (text.find("..") != std::string_view::npos || text.find('\\') != std::string_view::npos) {
    return false;
  }
  const auto address = parse_web_address(text);
  if (!address) return false;
  if (address->scheme != "https") return false;
  if (!address->user.empty() || !address->password.empty()) return false;
  // Only the address's host was lowered, so `content_host` has to arrive in lower case to match.
  // An empty one refuses every address.
  if (content_host.empty() || address->host != content_host) return false;
  // Works on the resolved path: "/releases/%2e%2e/x.deb" has already become "/x.deb" and fails
  // here.
  if (!address->path.starts_with("/releases/")) return false;
  if (address->path.find("..") != std::string::npos) return false;
  return ascii_lower(address->path).ends_with(INSTALLER_EXTENSION);
}

bool is_trusted_installer_url(std::string_view text) {
  return is_trusted_installer_url(text, content_host());
}

std::string installer_file_name(const WebAddress& address) {
  const std::string_view path = address.path;
  const size_t slash = path.rfind('/');
  std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  segment = trim_white_space(segment);
  std::string name;
  for (char c : segment) {
    // Other characters are dropped, not replaced. A percent escape loses only its sign, so
    // "my%20app.deb" becomes "my20app.deb".
    if (is_ascii_alnum(c) || c == '-' || c == '_' || c == '.') {
      name.push_back(c);
    }
  }
  const size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return std::string(INSTALLER_FALLBACK_NAME);
  // `first` was found, so a last character that is not a dot exists too and the length is at least
  // 1: "..a.deb." gives "a.deb".
  name = name.substr(first, name.find_last_not_of('.') - first + 1);
  return name;
}

