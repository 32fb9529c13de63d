// Textbook audio and listening manifests of the two companion textbooks
// (the JFT-Basic course, the agriculture listening workbook), served from
// the public-asset directory, or downloaded once from the content server on
// first use, stored there and then served like every later request.
//
// Downloads of one file are serialised by a per-file lock in the registry,
// so parallel range requests for an uncached track fetch it once. A failed
// download is remembered for a short while: requests in that window answer
// 404 at once instead of each parking a thread on a dead server in turn.
// A cached file of zero bytes, a cached manifest that is not JSON, or a
// cached track that does not begin as audio of its kind counts as missing
// and is fetched again. A download is stored only when it is the file as
// stored on the server (status 200, no content coding), exactly as long as
// announced and, for a track, begins as audio of its kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bank/bank_registry.h"
#include "bank/bank_response.h"

inline constexpr uint64_t TEXTBOOK_AUDIO_MAX_BYTES = 33554432;  // 32 MiB
inline constexpr std::string_view ASSET_SIZE_OUT_OF_RANGE = "Asset size out of range";
inline constexpr std::string_view INVALID_MANIFEST_JSON = "Invalid manifest json";
inline constexpr std::string_view UNEXPECTED_AUDIO_FORMAT = "Unexpected audio format";
inline constexpr std::string_view CODED_BODY = "Unexpected content encoding";

struct TextbookAudioSource {
  std::string source;  // "jft-basic" or "agri": the cache folder and remote folder
  bool manifest = false;
};

// Which textbook a request belongs to, or none when it is no textbook path.
std::optional<TextbookAudioSource> qualify_textbook_audio(std::string_view bank_code,
                                                          std::string_view path);

// Whether the first bytes of a track (a dozen suffice) begin audio: an ID3
// tag or an MPEG frame sync for ".mp3", an "ftyp" box for ".m4a", and an Ogg
// or RIFF container for either. An HTML page or a gzip stream does not.
bool looks_like_track(std::string_view path, std::string_view head);

// The answer for a textbook file, or none (declined: the handler answers 404).
// `path` is the decoded relative path, made of safe segments.
std::optional<BankResponse> serve_textbook_audio(BankRegistry& registry, std::string_view bank_code,
                                                 std::string_view path,
                                                 const std::optional<std::string>& range);

// The file's bytes from the content server: origin + "/public-assets/
// textbook-audio/" + source + path, each segment percent-encoded. At most
// TEXTBOOK_AUDIO_MAX_BYTES, never empty; a manifest must be JSON and a
// track must look like one (looks_like_track).
Result<std::string> download_textbook_audio(const AudioCacheSettings& settings,
                                            std::string_view source, std::string_view path,
                                            bool manifest);

// One GET of the address with its own total time-out; the body, or why not.
Result<std::string> fetch_textbook_audio(const std::string& address, bool manifest,
                                         std::chrono::milliseconds timeout);
