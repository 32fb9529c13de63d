/*
 * Helpers for the request and response records: header lookup, body length, a plain-text answer
 * and the raw path of an address.
 */
#include "core/scheme_records.h"

#include <strings.h>

const std::string* SchemeRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Lengths are compared first because strncasecmp alone would accept a longer header that
    // merely starts with name. The returned pointer refers into headers and lasts only while that
    // list is unchanged.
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
  if (body_slices.empty()) return body.size();
  uint64_t total = 0;
  for (const auto& slice : body_slices) total += slice.bytes.size();
  return total;
}

std::string path_as_written(std::string_view uri) {
  // The search starts past "://", since its slashes would otherwise be taken for the path.
  const size_t scheme_end = uri.find("://");
  // The authority ends at the first "/", "?" or "#"; only a "/" starts a path.
  const size_t start = uri.find_first_of("/?#", scheme_end == std::string_view::npos ? 0 : scheme_end + 3);
  if (start == std::string_view::npos || uri[start] != '/') return "/";
  const size_t end = uri.find_first_of("?#", start);
  const std::string_view path = uri.substr(start, end == std::string_view::npos ? uri.npos : end - start);
  return path.empty() ? std::string("/") : std::string(path);
}
