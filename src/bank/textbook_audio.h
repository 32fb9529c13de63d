// Textbook audio and listening manifests of the two companion textbooks
// (the JFT-Basic course, the agriculture listening workbook), served from
// the public-asset directory, or downloaded once from the content server on
// first use, stored there and then served like every later request.
//
// Downloads of one file are serialised by a per-file lock in the registry,
// so parallel range requests for an uncached track fetch it once. A failed
// download is remembered for a short while: requests in that window answer
// 404 at once instead of each parking a thread on a dead server in turn.
// A cached file of zero bytes, or a cached manifest that is not JSON, counts
// as missing and is fetched again; a download is stored only when its body
// is exactly as long as announced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bank/bank_registry.h"
#include "bank/bank_response.h"

inline constexpr uint64_t TEXTBOOK_AUDIO_MAX_BYTES = 33554432;  // 32 MiB
inline constexpr std::string_view ASSET_SIZE_OUT_OF_RANGE = "Asset size out of range";
inline constexpr std::string_view INVALID_MANIFEST_JSON = "Invalid manifest json";

struct TextbookAudioSource {
  std::string source;  // "jft-basic" or "agri": the cache folder and remote folder
  bool manifest = false;
};

// Which textbook a request belongs to, or none when it is no textbook path.
std::optional<TextbookAudioSource> qualify_textbook_audio(std::string_view bank_code,
                                                          std::string_view path);

// The answer for a textbook file, or none (declined: the handler answers 404).
// `path` is the decoded relative path, made of safe segments.
std::optional<BankResponse> serve_textbook_audio(BankRegistry& registry, std::string_view bank_code,
                                                 std::string_view path,
                                                 const std::optional<std::string>& range);

// The file's bytes from the content server: origin + "/public-assets/
// textbook-audio/" + source + path, each segment percent-encoded. At most
// TEXTBOOK_AUDIO_MAX_BYTES, never empty; a manifest must be JSON.
Result<std::string> download_textbook_audio(const AudioCacheSettings& settings,
                                            std::string_view source, std::string_view path,
                                            bool manifest);

// One GET of the address with its own total time-out; the body, or why not.
Result<std::string> fetch_textbook_audio(const std::string& address, bool manifest,
                                         std::chrono::milliseconds timeout);
