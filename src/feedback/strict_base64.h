// A strict decoder for standard Base64: the RFC 4648 alphabet ("+" and "/"),
// whole groups of four with the "=" padding that completes the last group
// required, and the unused low bits of the last symbol zero. Anything else
// (white space, line breaks, the URL-safe alphabet, missing or extra padding)
// is refused, so one text has exactly one decoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> decode_strict_base64(std::string_view text);
