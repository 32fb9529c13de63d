#include "packs/pack_progress.h"

#include "core/command_env.h"

nlohmann::ordered_json pack_download_progress_json(const PackDownloadProgress& p) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["examId"] = p.exam_id;
  out["categoryId"] = p.category_id;
  out["tier"] = p.tier;
  out["status"] = p.status;
  out["downloadedBytes"] = p.downloaded_bytes;
  out["totalBytes"] = p.total_bytes;
  out["percent"] = p.percent;
  out["error"] = p.error ? nlohmann::ordered_json(*p.error) : nullptr;
  return out;
}

uint8_t download_percent(uint64_t counter, uint64_t total) {
  if (total == 0) return 0;
  // counter * 98 / total in 128 bits: counters near 2^64 must not wrap.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(counter) * 98u / total;
  return static_cast<uint8_t>(scaled > 98 ? 98 : scaled);
}

void emit_pack_download_progress(const ProgressTarget& target, const std::string& status,
                                 uint64_t downloaded, uint64_t total, uint8_t percent,
                                 std::optional<std::string> error) {
  if (!target.sink) return;
  PackDownloadProgress progress{target.exam_id, target.category_id, target.tier, status,
                                downloaded,     total,              percent,     std::move(error)};
  try {
    // The sink's json type orders keys itself; the page reads them by name.
    target.sink->emit_to_all(PACK_DOWNLOAD_PROGRESS_EVENT,
                             nlohmann::json(pack_download_progress_json(progress)));
  } catch (...) {
    // A page that cannot be told is no reason to stop an install.
  }
}

bool DownloadEventThrottle::due(uint64_t counter) {
  const bool grown = counter >= last_sent_ && counter - last_sent_ >= STEP_BYTES;
  if (grown || counter >= total_) {
    last_sent_ = counter;
    return true;
  }
  return false;
}
