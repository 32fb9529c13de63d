#include "app/startup_seams.h"

#include "net/http_client.h"
#include "packs/pack_mounts.h"
#include "packs/pack_state.h"

std::shared_ptr<BankRegistry> make_bank_registry(const std::filesystem::path&) {
  return nullptr;  // the content protocol's new_bank_registry() goes here
}

Result<std::shared_ptr<HttpClient>> make_http_client() {
  HttpClientConfig config;
  config.total_timeout = std::chrono::seconds(60);
  return HttpClient::create(config);
}

void remount_packs_at_startup(const RuntimeState& state) {
  remount_installed_packs(state);
  schedule_pack_update_check(state, STARTUP_UPDATE_CHECK_DELAY);
}

SchemeResponse answer_bank_request(const SchemeRequest&, const RuntimeState&) {
  auto response = text_response(503, "The content protocol is not available in this build.");
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  return response;
}
