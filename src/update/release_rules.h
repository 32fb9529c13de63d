// The pure rules of the self-update: reading version texts, deciding whether
// an installer address may be downloaded from, and naming the downloaded file.
// The release channel is the application's Debian package: installers must
// come from the content server's host under "/releases/" and end in ".deb".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

inline constexpr std::string_view INSTALLER_EXTENSION = ".deb";
inline constexpr std::string_view INSTALLER_FALLBACK_NAME = "ZORVIK-update.deb";
inline constexpr std::string_view RELEASE_PLATFORM = "linux";

struct VersionTriple {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  auto operator<=>(const VersionTriple&) const = default;
};

// "1.2" -> (1, 2, 0); "vV1.2.3-beta+7" -> (1, 2, 3); "1", "1.2.3.4", "1..2",
// "1.2.x" or a part beyond 64 bits -> none.
std::optional<VersionTriple> parse_version_triple(std::string_view text);

// Every character one of 0-9, a-f, A-F (the empty text included).
bool is_ascii_hex(std::string_view text);
// 64 hexadecimal digits, as the digest texts must be after lowering.
bool is_sha256_hex(std::string_view text);

// An address as the self-update reads it: scheme and host in lower case, the
// path percent-encoded with its dot segments resolved.
struct WebAddress {
  std::string scheme;
  std::string user;
  std::string password;
  std::string host;
  std::string path;
  std::string text;  // the normalised address, as requested
};

// Parses an absolute address; the failure text is the parser's description.
Result<WebAddress> parse_web_address(std::string_view text);

// https, no user information, exactly `content_host`, a path under
// "/releases/" ending in ".deb" (any letter case), no ".." or "\" anywhere.
bool is_trusted_installer_url(std::string_view text, std::string_view content_host);
// The same against the content server's host (ZORVIK_CONTENT_ORIGIN).
bool is_trusted_installer_url(std::string_view text);

// The last path segment reduced to A-Z a-z 0-9 - _ . without dots at either
// end, or "ZORVIK-update.deb" when nothing is left.
std::string installer_file_name(const WebAddress& address);
