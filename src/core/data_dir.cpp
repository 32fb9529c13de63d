/*
 * Reads the environment, fills in a missing home directory from the user database, and leaves the
 * choice of path to a function that touches neither.
 */
#include "core/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/app_identity.h"

namespace {

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace

Result<std::filesystem::path> resolve_data_dir_from(const std::optional<std::string>& xdg_data_home,
                                                    const std::optional<std::string>& home) {
  std::filesystem::path base;
  if (xdg_data_home && !xdg_data_home->empty() && (*xdg_data_home)[0] == '/') {
    base = *xdg_data_home;
  } else if (home && !home->empty() && (*home)[0] == '/') {
    base = std::filesystem::path(*home) / ".local" / "share";
  } else {
    return fail("resolve app_local_data_dir: no home directory (HOME is not set)");
  }
  return base / std::string(APP_IDENTIFIER);
}

Result<std::filesystem::path> resolve_data_dir() {
  auto home = env("HOME");
  // The user database is asked only when HOME is unset or empty. A relative HOME is passed on as
  // it is, and resolve_data_dir_from refuses it unless an absolute XDG_DATA_HOME comes first.
  if (!home || home->empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = std::string(pw->pw_dir);
  }
  return resolve_data_dir_from(env("XDG_DATA_HOME"), home);
}
