// The chunk stage of an exam-pack install: every chunk of a manifest ends up
// in the pack's chunks directory with its exact size and SHA-256. Chunks
// already on disk and intact are reused; the others are downloaded by at
// most four workers at once, across the manifest's download bases, with
// three attempts per base. A download reaches its final name only after it
// was verified, by a rename of its ".chk.part" file.
//
// The stage fails with the failure of the first chunk in manifest order;
// downloads still running then are cancelled and joined before it answers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/result.h"
#include "packs/pack_progress.h"
#include "packs/pack_records.h"

class HttpClient;

// A pause between attempts. Tests pass one that records and returns at once.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

// Set once to stop the stage's downloads and pauses.
class StageCancel {
 public:
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  // Sleeps, waking early when cancelled.
  void sleep_for(std::chrono::milliseconds pause) const;

 private:
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_;
};

struct ChunkStageInput {
  const std::vector<ChunkMeta>* chunks = nullptr;
  const std::vector<std::string>* bases = nullptr;
  std::filesystem::path chunks_dir;
  const HttpClient* http = nullptr;
  ProgressTarget progress;
  // Empty: a real pause that ends early when the stage is cancelled.
  Sleeper sleep;
  size_t max_parallel = 4;
};

Result<void> run_chunk_stage(const ChunkStageInput& input);

// base + "/" + key, with every trailing "/" of the base and every leading
// "/" of the key removed first.
std::string chunk_download_url(std::string_view base, std::string_view r2_key);

// The reuse check: the file exists, has exactly `bytes` bytes and its
// lowercase-hex SHA-256 equals `sha256` byte for byte.
bool chunk_file_verified(const std::filesystem::path& path, const ChunkMeta& chunk);

// The pause after failed attempt `attempt` (0, 1, 2): 300, 600, 900 ms.
std::chrono::milliseconds retry_pause(int attempt);
