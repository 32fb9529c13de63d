/*
 * Builds the application's shared state in a fixed order: directories, bank registry, HTTP client,
 * then the state that takes both over. The first failure returns at once, and directories already
 * made stay.
 */
#include "app/startup.h"

#include <system_error>

#include "app/startup_seams.h"

namespace {

Result<void> create_dir(const std::filesystem::path& dir, const std::string& step) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories reports success for an existing non-directory only on
  // some libraries; check what is there.
  if (!ec && !std::filesystem::is_directory(dir, ec) && !ec)
    ec = std::make_error_code(std::errc::not_a_directory);
  // The step text brings its own ": ", so the system's message follows directly. An error from
  // is_directory itself also ends here.
  if (ec) return fail(step + ec.message());
  return success();
}

}  // namespace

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
  // Runs after the fields are filled and before the pointer becomes const.
  remount_packs_at_startup(*state);
  return std::shared_ptr<const RuntimeState>(std::move(state));
}
