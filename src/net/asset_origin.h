// The content server: its origin (a setting), the one host from which locale
// packs and public assets are accepted, and the check every such address
// passes before a request is made to it. Addresses are parsed with libcurl's
// URL parser, the same one that later makes the request, so what is checked
// is exactly what is fetched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

inline constexpr std::string_view BUILT_IN_CONTENT_ORIGIN = "https://content.zorvik.app";

// ZORVIK_CONTENT_ORIGIN when it is set and valid UTF-8, else the built-in
// origin; every trailing "/" removed. Read afresh on every call.
std::string content_origin();
std::string content_origin_from(const std::optional<std::string>& env_value);

// The host of content_origin(), lower-cased; empty when the origin does not
// parse (then no address passes check_asset_origin).
std::string content_host();

struct AssetAddress {
  std::string url;   // normalised by the parser; this is what gets requested
  std::string host;  // lower-cased
  std::string path;  // percent-encoded, as in the address
};

// Accepts only https addresses on the content server's host with neither a
// user name nor a password; the port is not examined. A parse failure gives
// the parser's own text, any other refusal "Unexpected locale asset origin".
//
// One exception, for a content server on this machine (the sample server):
// when the configured origin itself is plain http on a loopback host
// (127.0.0.1, localhost or [::1]), http addresses on exactly that host and
// port are accepted too. An https origin never lets an http address
// through, so a redirect from it to plain http stays refused.
Result<AssetAddress> check_asset_origin(std::string_view address);

// The same rule against a given origin instead of content_origin().
Result<AssetAddress> check_asset_origin_for(std::string_view address, std::string_view origin);

// The check for every redirect hop of a content-server request, so that not
// even an intermediate request leaves the content server.
Result<void> check_asset_redirect(const std::string& next_address);

inline constexpr std::string_view UNEXPECTED_ASSET_ORIGIN = "Unexpected locale asset origin";

// Percent-encodes one URL path segment with the WHATWG path-segment
// percent-encode set (controls, non-ASCII bytes, space " # < > ? ^ ` { } / %),
// plus the backslash that special schemes treat as a separator.
std::string percent_encode_path_segment(std::string_view segment);
