// The platform-free form of a custom-scheme request and its answer. The
// platform layer converts WebKit's request into SchemeRequest, runs the
// scheme's handler on blocking_pool() and turns the SchemeResponse back into
// WebKit's response on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct SchemeRequest {
  std::string method;  // "GET", "HEAD", "OPTIONS" ...
  std::string uri;     // the whole address, e.g. "zorvik-bank://localhost/zv-banks/crop/bundle.json?x=1"
  std::string path;    // its path, still percent-encoded, e.g. "/zv-banks/crop/bundle.json"
  HeaderList headers;  // as the web view sent them

  // The first header of that name, compared without regard to case.
  const std::string* header(std::string_view name) const;
};

// A piece of a body that lives in shared memory (a cached chunk file): the
// platform hands it to the web view without copying, keeping owner alive.
struct SharedSlice {
  std::shared_ptr<const std::string> owner;
  std::string_view bytes;  // inside *owner
};

struct SchemeResponse {
  int status = 200;
  std::string content_type;  // empty: none set
  HeaderList headers;        // further headers (CORS, Content-Range ...)
  std::string body;
  // When non-empty, the body is these slices in order and `body` is unused.
  std::vector<SharedSlice> body_slices;

  uint64_t body_size() const;
};

// The path of an address exactly as written: from the first "/" after the
// authority up to "?" or "#", nothing decoded or normalised ("/" when the
// address has none). "zorvik-bank://localhost/zv-banks/%63rop/a?x" gives
// "/zv-banks/%63rop/a".
std::string path_as_written(std::string_view uri);

// A plain-text answer, e.g. text_response(503, "...").
SchemeResponse text_response(int status, std::string text);
