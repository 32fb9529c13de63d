/*
 * Finds request headers and builds and measures responses, whose body is one string or a list of
 * slices.
 */
#include "app/scheme_records.h"

#include <strings.h>

const std::string* SchemeRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Header names match in any letter case; of repeated headers the first wins.
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) return &value;
  }
  return nullptr;
}

SchemeResponse text_response(int status, std::string text) {
  SchemeResponse response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body = std::move(text);
  return response;
}

uint64_t SchemeResponse::body_size() const {
  // One slice is enough for body to be left out of the count.
  if (body_slices.empty()) return body.size();
  uint64_t total = 0;
  for (const auto& slice : body_slices) total += slice.bytes.size();
  return total;
}
