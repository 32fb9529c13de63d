#include "platform/scheme_answer.h"

#include <libsoup/soup.h>

#include <exception>
#include <memory>
#include <string>

#include "base/main_thread.h"
#include "base/thread_pool.h"
#include "platform/gobject_ptr.h"

namespace {

bool has_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && g_ascii_strncasecmp(key.c_str(), std::string(name).c_str(), name.size()) == 0)
      return true;
  }
  return false;
}

bool is_header_value(const std::string& value) {
  for (unsigned char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

// A body of shared slices (cached chunk files) is handed over without a
// copy: each slice becomes a GBytes that keeps its chunk alive.
GInputStream* body_stream(SchemeResponse& response) {
  GInputStream* stream = g_memory_input_stream_new();
  auto add = [stream](const char* data, size_t size, GDestroyNotify free_func, gpointer owner) {
    GBytes* bytes = g_bytes_new_with_free_func(data, size, free_func, owner);
    g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), bytes);
    g_bytes_unref(bytes);
  };
  if (response.body_slices.empty()) {
    auto* body = new std::string(std::move(response.body));
    add(body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  } else {
    for (auto& slice : response.body_slices) {
      auto* owner = new std::shared_ptr<const std::string>(std::move(slice.owner));
      add(slice.bytes.data(), slice.bytes.size(),
          [](gpointer p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, owner);
    }
  }
  return stream;
}

}  // namespace

SchemeRequest scheme_request_of(WebKitURISchemeRequest* request) {
  SchemeRequest r;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  r.method = method ? method : "GET";
  r.uri = webkit_uri_scheme_request_get_uri(request);
  // The path as written in the address, still percent-encoded. (GLib's URI
  // parser would decode escaped unreserved characters such as "%63", and a
  // bank code must reach the handler exactly as the page wrote it.)
  r.path = path_as_written(r.uri);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(headers, [](const char* name, const char* value, gpointer data) {
      static_cast<HeaderList*>(data)->emplace_back(name, value);
    }, &r.headers);
  }
  return r;
}

// WebKit takes the response's header map as the whole set of headers: the
// content type goes into it too (set only on the response it is dropped),
// and the length is stated so the page can read Content-Length.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response) {
  if (!response.content_type.empty() && !has_header(response.headers, "Content-Type"))
    response.headers.emplace_back("Content-Type", response.content_type);
  const uint64_t length = response.body_size();
  if (!has_header(response.headers, "Content-Length"))
    response.headers.emplace_back("Content-Length", std::to_string(length));
  bool valid = !response.content_type.empty() ? is_header_value(response.content_type) : true;
  for (const auto& [name, value] : response.headers) valid = valid && is_header_value(name) && is_header_value(value);
  if (!valid) {
    // A header that cannot be sent: a bare 500 rather than a partial answer.
    SchemeResponse bare;
    bare.status = 500;
    response = std::move(bare);
  }
  GInputStream* stream = body_stream(response);
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body_size()));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  if (!response.content_type.empty()) webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
}

void answer_scheme_async(WebKitURISchemeRequest* request, SchemeHandler handler) {
  auto held = GObjectPtr<WebKitURISchemeRequest>::retain(request);
  SchemeRequest record = scheme_request_of(request);
  auto queued = blocking_pool().submit([held, record = std::move(record), handler = std::move(handler)]() mutable {
    SchemeResponse response;
    try {
      response = handler(record);
    } catch (const std::exception& e) {
      response = text_response(500, e.what());
    }
    auto shared = std::make_shared<SchemeResponse>(std::move(response));
    post_to_main([held, shared] { finish_scheme_request(held.get(), std::move(*shared)); });
  });
  // This runs on the main thread, so a refused job is finished here.
  if (!queued) finish_scheme_request(request, text_response(500, queued.error()));
}

