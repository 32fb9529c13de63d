// A small world for installer tests: an API server and two download servers
// on loopback, packs published to them with the pack builder, and a
// RuntimeState over a temporary data directory with a real registry and
// HTTP client. Pauses between attempts are recorded, never slept.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bank/bank_registry.h"
#include "core/command_env.h"
#include "core/runtime_state.h"
#include "loopback_server.h"
#include "net/http_client.h"
#include "pack_builder.h"
#include "packs/exam_pack_installer.h"
#include "temp_dir.h"

class RecordedEvents : public EventSink {
 public:
  void emit_to_all(const std::string& event, const nlohmann::json& payload) override {
    std::lock_guard lock(mutex_);
    if (event == "pack-download-progress") list_.push_back(payload);
  }
  std::vector<nlohmann::json> all() const {
    std::lock_guard lock(mutex_);
    return list_;
  }
  std::vector<std::string> statuses() const {
    std::vector<std::string> out;
    for (const auto& e : all()) out.push_back(e["status"].get<std::string>());
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<nlohmann::json> list_;
};

inline std::shared_ptr<RuntimeState> make_test_runtime(const std::filesystem::path& data_dir) {
  auto runtime = std::make_shared<RuntimeState>();
  runtime->data_dir = data_dir;
  runtime->vault_dir = data_dir / "vault";
  std::filesystem::create_directories(data_dir / "packs");
  std::filesystem::create_directories(runtime->vault_dir);
  runtime->registry = new_bank_registry();
  HttpClientConfig config;
  config.total_timeout = std::chrono::seconds(20);
  runtime->http_client = HttpClient::create(config).value();
  return runtime;
}

// Files whose bytes make misplaced slices show: bundle.json plus media.
inline PackFileList sample_pack_files(const std::string& version, size_t media_bytes = 3000) {
  std::string media(media_bytes, '\0');
  for (size_t i = 0; i < media.size(); ++i) media[i] = static_cast<char>((i * 7 + version.size()) % 251);
  return {{"bundle.json", R"({"version":")" + version + R"(","questions":[]})"},
          {"audio/q1.mp3", media}};
}

struct PackWorld {
  LoopbackServer api;
  LoopbackServer cdn;
  LoopbackServer cdn2;
  TempDir data;
  TempDir published;
  std::shared_ptr<RuntimeState> runtime = make_test_runtime(data.path());
  RecordedEvents events;
  std::mutex pauses_mutex;
  std::vector<std::chrono::milliseconds> pauses;

  PackWorld() {
    cdn.serve_dir("/cdn", published.path());
    cdn2.serve_dir("/cdn", published.path());
  }

  static std::string manifest_path(const std::string& exam_id) {
    return "/v1/packages/" + exam_id + "/manifest";
  }

  // Builds the pack, puts its chunks on both download servers and answers
  // its manifest (naming `bases`, default the first server) from the API.
  BuiltPack publish(const std::string& exam_id, const std::string& version,
                    const PackFileList& files, uint64_t chunk_size = 1024,
                    const nlohmann::ordered_json& update_diff = nullptr,
                    std::vector<std::string> bases = {}) {
    PackBuildOptions options;
    options.exam_id = exam_id;
    options.version = version;
    options.chunk_size = chunk_size;
    auto pack = build_pack(files, options).value();
    if (bases.empty()) bases = {cdn.url("/cdn")};
    auto written = write_server_pack(pack, published.path(), bases, update_diff);
    if (!written.ok()) std::abort();
    api.serve(manifest_path(exam_id),
              Reply::json(cloud_manifest_json(pack, bases, update_diff).dump()));
    return pack;
  }

  std::string chunk_path(const BuiltPack& pack, size_t i) const {
    return "/cdn/" + pack.meta.chunks[i].r2_key;
  }

  InstallContext context() {
    InstallContext c;
    c.runtime = runtime.get();
    c.events = &events;
    c.api_base = api.origin();
    c.sleep = [this](std::chrono::milliseconds ms) {
      std::lock_guard lock(pauses_mutex);
      pauses.push_back(ms);
    };
    return c;
  }

  Result<ExamPackResult> ensure(const std::string& category) {
    return install_exam_pack(context(), category, InstallMode::ReuseInstalled);
  }
  Result<ExamPackResult> update(const std::string& category) {
    return install_exam_pack(context(), category, InstallMode::InstallLatest);
  }

  std::filesystem::path version_dir(const std::string& exam_id, const std::string& version) const {
    return data / "packs" / exam_id / version;
  }

  // A file of the mounted pack, read as the content protocol reads it.
  std::string served(const std::string& exam_id, const std::string& path) const {
    auto pack = find_mounted_pack(*runtime->registry, exam_id);
    if (!pack) return "<not mounted>";
    auto it = pack->files->find(path);
    if (it == pack->files->end()) return "<no such file>";
    auto bytes = read_pack_span(*runtime->registry, *pack, it->second.offset, it->second.length);
    return bytes.ok() ? *bytes : "<read failed: " + bytes.error() + ">";
  }

  // Starts over with the same data directory, as after a restart.
  void restart() { runtime = make_test_runtime(data.path()); }
};
