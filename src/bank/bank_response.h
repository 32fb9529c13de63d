// The content protocol's answer before it becomes a platform response, the
// refusal answers, disk files served with byte ranges, and the header set
// every answer carries (cross-origin headers so the page's fetches and the
// PDF renderer can read bodies and ranges).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/safe_paths.h"
#include "core/scheme_records.h"

struct BankResponse {
  std::string content_type;
  std::string body;
  std::optional<std::string> content_range;
  uint16_t status = 200;
  // When non-empty, the body is these slices of cached chunks, in order, and
  // `body` is empty: a large entry is handed on without being copied.
  std::vector<SharedSlice> body_slices;

  uint64_t body_size() const;
  // The body as one string (copies the slices); for tests and tools.
  std::string body_bytes() const;
};

// 404 "text/plain" "not found".
BankResponse not_found_response();
// The same content type and body under another status (405, 416, 500).
BankResponse not_found_body(uint16_t status);
// An empty "text/plain" body; with "bytes */{size}" for an unsatisfiable range.
BankResponse empty_text_response(uint16_t status, std::optional<std::string> content_range = {});

// An open file, whole (200) or the range (206), read from disk. Not a
// regular file or empty: 404; bad range: 416; read failure: 500.
BankResponse serve_open_file(const UniqueFd& file, const std::string& content_type,
                             const std::optional<std::string>& range);

// Opens the path without following a link at its last component, then as
// serve_open_file. A missing or unopenable file is 404.
BankResponse serve_file_range(const std::filesystem::path& file, const std::string& content_type,
                              const std::optional<std::string>& range);

// The platform-free response with the protocol's headers in their order:
// Content-Type, the cross-origin headers, Accept-Ranges, Cache-Control (200
// only), Content-Range (when present) and an explicit Content-Length.
// Content-Type sits in the header list because WebKit replaces the response's
// own type with the header map's; Content-Length because the page reads it
// (the PDF renderer decides on range loading by it).
SchemeResponse bank_scheme_response(BankResponse response);
