/*
 * Decides whether an address belongs to the configured content server. The origin is reduced to a
 * rule, a host and perhaps a loopback port, and the candidate is parsed the same way and compared
 * with it. What the caller gets back is read from the parsed handle, not from the input text. An
 * origin or address that does not parse lets nothing through. The path encoder at the end stands
 * apart and shares no state with the check.
 */
#include "net/asset_origin.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "base/utf8.h"

namespace {

// Frees the handle on every return path, early refusals included.
struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// One part of a parsed address; none when the address lacks it.
std::optional<std::string> url_part(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
  std::string text(raw);
  // libcurl allocated this string, so it is freed with curl_free once copied; the caller owns the
  // copy.
  curl_free(raw);
  return text;
}

// Changes only A to Z, independent of the process locale, so host names compare the same
// everywhere.
std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Either `handle` is set or `error` says why not; callers test the handle.
struct ParsedAddress {
  UrlHandle handle;
  std::string error;
};

ParsedAddress parse_address(std::string_view address) {
  ParsedAddress parsed{UrlHandle(curl_url()), {}};
  if (!parsed.handle) {
    parsed.error = "out of memory";
    return parsed;
  }
  // URLENCODE gives spaces and non-ASCII text the same escapes a browser
  // would; a string with an embedded NUL cannot be a valid address.
  const std::string text(address);
  // curl_url_set takes a C string and would stop at the NUL, so only the front of the address
  // would be checked.
  if (text.find('\0') != std::string::npos) {
    parsed.error = curl_url_strerror(CURLUE_MALFORMED_INPUT);
    parsed.handle.reset();
    return parsed;
  }
  const CURLUcode rc = curl_url_set(parsed.handle.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE);
  if (rc != CURLUE_OK) {
    parsed.error = curl_url_strerror(rc);
    parsed.handle.reset();
  }
  return parsed;
}

// Expects a lower-cased host. The IPv6 form has brackets because libcurl returns it that way.
// Other 127.x addresses do not count.
bool is_loopback_name(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// What an origin lets through: its host, and for a plain-http loopback
// origin also http on its port.
struct OriginRule {
  std::string host;
  std::optional<std::string> loopback_http_port;
};

OriginRule origin_rule(std::string_view origin) {
  ParsedAddress parsed = parse_address(origin);
  // The empty host of this rule is refused explicitly in check_asset_origin_for, so a broken
  // origin matches no address.
  if (!parsed.handle) return {};
  CURLU* handle = parsed.handle.get();
  OriginRule rule;
  rule.host = ascii_lower(url_part(handle, CURLUPART_HOST).value_or(""));
  if (url_part(handle, CURLUPART_SCHEME).value_or("") == "http" && is_loopback_name(rule.host)) {
    // CURLU_DEFAULT_PORT fills in 80 when the origin names no port, so an address with an explicit
    // ":80" still matches.
    rule.loopback_http_port = url_part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  }
  return rule;
}

}  // namespace

// The scheme is not tested here. A set value that does not parse as an address is kept rather than
// replaced by the built-in origin, and then every check fails.
std::string content_origin_from(const std::optional<std::string>& env_value) {
  std::string origin = env_value && is_valid_utf8(*env_value) ? *env_value
                                                              : std::string(BUILT_IN_CONTENT_ORIGIN);
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

std::string content_origin() {
  const char* raw = std::getenv("ZORVIK_CONTENT_ORIGIN");
  return content_origin_from(raw ? std::optional<std::string>(raw) : std::nullopt);
}

std::string content_host() { return origin_rule(content_origin()).host; }

Result<AssetAddress> check_asset_origin(std::string_view address) {
  return check_asset_origin_for(address, content_origin());
}

// Only the verdict is passed on; the normalised address is dropped.
Result<void> check_asset_redirect(const std::string& next_address) {
  auto checked = check_asset_origin(next_address);
  if (!checked.ok()) return checked.failure();
  return success();
}

Result<AssetAddress> check_asset_origin_for(std::string_view address, std::string_view origin) {
  ParsedAddress parsed = parse_address(address);
  if (!parsed.handle) return fail(parsed.error);
  CURLU* handle = parsed.handle.get();

  const std::string scheme = url_part(handle, CURLUPART_SCHEME).value_or("");
  const std::string host = ascii_lower(url_part(handle, CURLUPART_HOST).value_or(""));
  const std::string user = url_part(handle, CURLUPART_USER).value_or("");
  // Presence alone counts here, so even an empty password is refused, while the user name is
  // judged by being non-empty.
  const bool has_password = url_part(handle, CURLUPART_PASSWORD).has_value();
  const OriginRule rule = origin_rule(origin);
  // With an origin of http on localhost port 8080, http on port 8081 is refused. The test that the
  // rule has a port comes first, since two absent ports would compare equal.
  const bool scheme_allowed =
      scheme == "https" ||
      (scheme == "http" && rule.loopback_http_port &&
       url_part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT) == rule.loopback_http_port);
  if (!scheme_allowed || host.empty() || rule.host.empty() || host != rule.host || !user.empty() ||
      has_password) {
    return fail(std::string(UNEXPECTED_ASSET_ORIGIN));
  }
  AssetAddress checked;
  checked.url = url_part(handle, CURLUPART_URL).value_or("");
  checked.host = host;
  checked.path = url_part(handle, CURLUPART_PATH).value_or("/");
  if (checked.url.empty()) return fail(std::string(UNEXPECTED_ASSET_ORIGIN));
  return checked;
}

// Takes raw text and must run once per segment, before the segments are joined: "/" becomes "%2F",
// and a "%" already present becomes "%25", so a second pass would alter the result.
std::string percent_encode_path_segment(std::string_view segment) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (const char ch : segment) {
    const auto byte = static_cast<unsigned char>(ch);
    // Works byte by byte, so "é" in UTF-8 becomes "%C3%A9". The switch only adds printable
    // characters to this range and never clears the flag.
    bool escape = byte < 0x20 || byte > 0x7E;
    switch (byte) {
      case ' ': case '"': case '#': case '<': case '>': case '?': case '^':
      case '`': case '{': case '}': case '/': case '%': case '\\':
        escape = true;
        break;
      default:
        break;
    }
    if (escape) {
      out.push_back('%');
      out.push_back(HEX[byte >> 4]);
      out.push_back(HEX[byte & 0x0F]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}
