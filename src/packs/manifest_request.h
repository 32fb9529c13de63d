// The exam-pack manifest request to the API server, shared by the installer
// and the background update check: the address (with the installed version
// percent-encoded into "?from_version="), the request itself with its
// failure texts, and the checks a manifest passes before its exam id and
// version may name directories or its sizes be trusted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "packs/pack_manifest.h"

class HttpClient;

// api base + "/v1/packages/<exam id>/manifest" [+ "?from_version=<version>"].
std::string exam_manifest_url(std::string_view api_base, std::string_view exam_id,
                              const std::optional<std::string>& from_version);

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX, so a value cannot add query
// parameters or end the query.
std::string percent_encode_query_value(std::string_view value);

// GET of the address on the shared client. Failures: "获取清单失败：{}"
// (transport), "服务端拒绝获取题库清单 ({})" (status outside 2xx),
// "清单解析失败：{}" (body unreadable, not a manifest, or refused by
// check_exam_manifest).
struct CheckedManifest {
  CloudManifestResponse manifest;
  uint64_t chunk_bytes = 0;  // the sum of the chunks' `bytes`
};
// `cancelled`, when given, aborts the request in flight.
Result<CheckedManifest> fetch_exam_manifest(const HttpClient& http, const std::string& url,
                                            std::string_view exam_id,
                                            const std::function<bool()>& cancelled = {});

// The manifest names the expected exam, its version is a safe path segment,
// every file path is made of safe segments, chunk indices are unique and the
// sizes fit 64 bits. Answers the sum of the chunks' `bytes`; the failure
// text describes the fault (without the "清单解析失败：" prefix).
Result<uint64_t> check_exam_manifest(const CloudManifestResponse& manifest,
                                     std::string_view exam_id);
