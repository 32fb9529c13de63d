// The "pack-download-progress" event of exam-pack installs: its payload, the
// percent rule, and the per-attempt spacing of download events. Sending never
// waits for the page and a failure to send is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class EventSink;  // core/command_env.h

inline constexpr const char* PACK_DOWNLOAD_PROGRESS_EVENT = "pack-download-progress";

struct PackDownloadProgress {
  std::string exam_id;
  std::string category_id;
  std::string tier;
  std::string status;  // preparing, downloading, verifying, completed, error
  uint64_t downloaded_bytes = 0;
  uint64_t total_bytes = 0;
  uint8_t percent = 0;
  std::optional<std::string> error;
};

// Keys examId, categoryId, tier, status, downloadedBytes, totalBytes,
// percent, error (null when absent), in this order.
nlohmann::ordered_json pack_download_progress_json(const PackDownloadProgress& progress);

// min(counter * 98 / total, 98) without overflowing 64 bits; 0 for total 0.
uint8_t download_percent(uint64_t counter, uint64_t total);

// Who an install's events are about; the sink may be null (no window).
struct ProgressTarget {
  EventSink* sink = nullptr;
  std::string exam_id;
  std::string category_id;
  std::string tier;
};

void emit_pack_download_progress(const ProgressTarget& target, const std::string& status,
                                 uint64_t downloaded, uint64_t total, uint8_t percent,
                                 std::optional<std::string> error = std::nullopt);

// The spacing of "downloading" events within one download attempt: an event
// is due once the shared counter has grown by 262,144 bytes since the value
// this attempt last sent (0 before its first), or has reached the total.
// A counter below the last value sent counts as no growth.
class DownloadEventThrottle {
 public:
  static constexpr uint64_t STEP_BYTES = 262144;
  explicit DownloadEventThrottle(uint64_t total) : total_(total) {}
  // True when `counter` (the value this attempt's addition produced) is due;
  // it is then remembered as the last value sent.
  bool due(uint64_t counter);

 private:
  uint64_t total_;
  uint64_t last_sent_ = 0;
};
