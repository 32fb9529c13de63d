// The API server origin: ZORVIK_API_URL when it is set and valid UTF-8 (an
// empty value stays empty), else the built-in origin; trailing "/" removed.
// Read afresh on every call so a changed environment takes effect at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view BUILT_IN_API_ORIGIN = "https://api.zorvik.app";

std::string api_base_url();

// The rule itself, for a given environment value (none when unset).
std::string api_base_url_from(const std::optional<std::string>& env_value);
