/*
 * Glue that start-up calls to build the shared bank registry and HTTP client, mount installed
 * packs and answer bank requests; each function configures or orders calls into the bank, net and
 * packs areas.
 */
#include "app/startup_seams.h"

#include "bank/bank_request.h"
#include "net/asset_origin.h"
#include "net/http_client.h"
#include "packs/leftovers.h"
#include "packs/pack_mounts.h"
#include "packs/pack_state.h"

std::shared_ptr<BankRegistry> make_bank_registry(const std::filesystem::path& public_assets_dir) {
  auto registry = new_bank_registry();
  set_public_assets_dir(*registry, public_assets_dir);
  registry->audio.content_origin = content_origin();
  return registry;
}

Result<std::shared_ptr<HttpClient>> make_http_client() {
  HttpClientConfig config;
  config.total_timeout = std::chrono::seconds(60);
  config.low_speed = DOWNLOAD_LOW_SPEED;
  return HttpClient::create(config);
}

void remount_packs_at_startup(const RuntimeState& state) {
  // Before anything is mounted or asked for, so nothing removed is in use.
  (void)remove_leftovers(state.data_dir);
  remount_installed_packs(state);
  schedule_pack_update_check(state, STARTUP_UPDATE_CHECK_DELAY);
}

SchemeResponse answer_bank_request(const SchemeRequest& request, const RuntimeState* state) {
  // A null state is passed on as a null registry, so a request that arrives before start-up
  // finishes is answered by answer_bank_scheme instead of dereferencing null here.
  return answer_bank_scheme(state ? state->registry.get() : nullptr, request);
}
