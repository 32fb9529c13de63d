#include "app/startup_seams.h"

std::shared_ptr<BankRegistry> make_bank_registry(const std::filesystem::path&) {
  return nullptr;  // the content protocol's new_bank_registry() goes here
}

Result<std::shared_ptr<HttpClient>> make_http_client() {
  return std::shared_ptr<HttpClient>();  // the shared HttpClient goes here
}

void remount_packs_at_startup(const RuntimeState&) {
  // The pack store's remount_installed_packs(state) goes here.
}

SchemeResponse answer_bank_request(const SchemeRequest&, const RuntimeState&) {
  auto response = text_response(503, "The content protocol is not available in this build.");
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  return response;
}
