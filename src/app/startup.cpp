#include "app/startup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "app/app_identity.h"
#include "app/startup_seams.h"

namespace {

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

Result<void> create_dir(const std::filesystem::path& dir, const std::string& step) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories reports success for an existing non-directory only on
  // some libraries; check what is there.
  if (!ec && !std::filesystem::is_directory(dir, ec) && !ec)
    ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return fail(step + ec.message());
  return success();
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
  if (!home || home->empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = std::string(pw->pw_dir);
  }
  return resolve_data_dir_from(env("XDG_DATA_HOME"), home);
}

Result<std::shared_ptr<const RuntimeState>> build_runtime_state(const std::filesystem::path& data_dir) {
  TRY_RESULT(create_dir(data_dir / "packs", "create packs dir: "));
  TRY_RESULT(create_dir(data_dir / "vault", "create vault dir failed: "));
  auto registry = make_bank_registry(data_dir / "public-assets");
  auto client = make_http_client();
  if (!client) return fail("http client init failed: " + client.error());

  auto state = std::make_shared<RuntimeState>();
  state->data_dir = data_dir;
  state->vault_dir = data_dir / "vault";
  state->registry = std::move(registry);
  state->http_client = std::move(*client);
  remount_packs_at_startup(*state);
  return std::shared_ptr<const RuntimeState>(std::move(state));
}
