/*
 * Picks the origin from the environment or the built-in constant and strips its trailing slashes;
 * the pure rule is kept apart from the getenv call that feeds it.
 */
#include "core/api_base_url.h"

#include <cstdlib>

#include "base/utf8.h"

std::string api_base_url_from(const std::optional<std::string>& env_value) {
  std::string origin = env_value && is_valid_utf8(*env_value)
                           ? *env_value
                           : std::string(BUILT_IN_API_ORIGIN);
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

std::string api_base_url() {
  const char* raw = std::getenv("ZORVIK_API_URL");
  return api_base_url_from(raw ? std::optional<std::string>(raw) : std::nullopt);
}
