// What the locale tests share: a data directory, an API server (plain http
// on 127.0.0.1), a content server (https on 127.0.0.1 with the test run's own
// CA, which only these clients trust), the environment pointing at both, and
// a RuntimeState over them.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bank/bank_registry.h"
#include "core/runtime_state.h"
#include "loopback_server.h"
#include "net/http_client.h"
#include "test_dir.h"

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = std::string(old);
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

inline std::shared_ptr<HttpClient> trusting_test_client() {
  HttpClientConfig config;
  config.total_timeout = std::chrono::seconds(60);
  config.ca_bundle_file = LoopbackTls::shared().ca_file;
  return HttpClient::create(config).value();
}

struct LocaleWorld {
  TestDir dir;
  LoopbackServer api;
  LoopbackServer content{LoopbackTls::shared()};
  ScopedEnv api_env{"ZORVIK_API_URL", api.origin()};
  ScopedEnv content_env{"ZORVIK_CONTENT_ORIGIN", content.origin()};
  std::shared_ptr<RuntimeState> runtime = make_runtime(dir.path());

  static std::shared_ptr<RuntimeState> make_runtime(const std::filesystem::path& data_dir) {
    auto state = std::make_shared<RuntimeState>();
    state->data_dir = data_dir;
    state->vault_dir = data_dir / "vault";
    state->registry = new_bank_registry();
    state->http_client = trusting_test_client();
    return state;
  }
};
