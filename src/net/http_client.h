// The HTTP client every network call of the application goes through: one
// shared configuration (HttpClient), one libcurl easy handle per request.
//
// Invariants, whatever the server or the environment says:
// - only http:// and https:// are spoken, on the first request and on every
//   redirect (so a Location: file:///... is refused, never read);
// - only 301, 302, 303, 307 and 308 are followed, each hop checked (the
//   request's redirect_check) before anything is sent to it; every other
//   3xx is the answer, its Location never visited;
// - bodies are never decompressed: what arrives is what the caller sees, so
//   digests are over the bytes the server stored;
// - the time-out is total: from the start of the request until the last body
//   byte has been handed to the caller;
// - a body is never buffered without bound: fetch() stops at the cap, and an
//   announced Content-Length over the cap is refused before any body byte.
//
// Usage:
//   auto client = HttpClient::create({.total_timeout = std::chrono::seconds(60)});
//   if (!client) return fail("http client init failed: " + client.error());
//   HttpRequest req{.url = url, .max_body_bytes = 4 << 20};
//   HttpOutcome out = (*client)->fetch(req);
//   if (!out.ok()) return fail(out.error->text);   // transport, stream, size
//   if (!out.response->is_success()) return fail(status_error_text(*out.response));
//   use(out.response->body);
//
// For large or progress-reporting downloads use stream(): on_head sees the
// final response head (after redirects) before any body byte, on_body each
// piece as it arrives; either may stop the transfer by returning a failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

// A transfer that receives fewer than `bytes_per_second` x `window` bytes in
// a window is stopped as timed out, like any other failure of the transfer,
// so a trickling server cannot hold a download for its whole time-out. The
// floor counts from the first byte of the response: before it, only the
// total time-out applies (a server may think before it answers).
struct LowSpeedLimit {
  uint32_t bytes_per_second = 0;
  std::chrono::seconds window{0};
};

// The floor for downloads of the application: below 1 KiB/s for 20 seconds.
// Far below any network a learner could install a pack over, far above a
// server that sends a byte now and then.
inline constexpr LowSpeedLimit DOWNLOAD_LOW_SPEED{1024, std::chrono::seconds(20)};

struct HttpClientConfig {
  // Total time-out of every request made through this client (a request may
  // override it). Zero means none, which no production caller should use.
  std::chrono::milliseconds total_timeout{std::chrono::seconds(60)};
  // When set, TLS peers are verified against this PEM bundle instead of the
  // system's (tests trust their own loopback CA with it).
  std::optional<std::filesystem::path> ca_bundle_file;
  int max_redirects = 10;
  std::string user_agent = "zorvik/" ZORVIK_VERSION;
  // Unset: only the total time-out bounds a slow transfer.
  std::optional<LowSpeedLimit> low_speed;
  // The clock of the slow-transfer floor; unset: the steady clock. Tests
  // move a clock of their own instead of waiting.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// Header names are lower-cased; values keep their bytes, surrounding blanks
// trimmed. Order is arrival order; a repeated header appears repeatedly.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// "Download exceeds size limit": the text of HttpErrorKind::TooLarge.
inline constexpr std::string_view HTTP_TOO_LARGE_TEXT = "Download exceeds size limit";

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, HEAD ...
  std::string url;
  HttpHeaders headers;         // sent as given, in order
  std::string body;            // sent when non-empty or when method is POST/PUT
  // Overrides the client's total time-out for this request only.
  std::optional<std::chrono::milliseconds> total_timeout;
  // Cap on the body: an announced Content-Length above it is refused before
  // any body byte; a body growing past it stops at cap + 1 bytes. fetch()
  // always applies it; stream() applies it when set.
  std::optional<uint64_t> max_body_bytes = uint64_t{64} << 20;
  // Called with the address of each redirect before it is followed; a
  // failure stops the transfer there (HttpErrorKind::Handler, its text).
  std::function<Result<void>(const std::string& next_url)> redirect_check;
  // The body must be exactly as long as its announced Content-Length: read
  // to the end of the connection (the server is asked to close it), a body
  // longer or shorter than announced is a Stream failure. For files kept
  // for good, where a cut-short copy would be served for ever.
  bool exact_length = false;
  // Polled while the transfer runs (at least every few hundred ms and on
  // every body piece); returning true aborts with HttpErrorKind::Cancelled.
  std::function<bool()> cancelled;
};

struct HttpResponse {
  int status = 0;
  std::string final_url;  // after redirects
  HttpHeaders headers;    // of the final response only
  std::optional<uint64_t> content_length;  // announced exact length, if any
  std::string body;       // filled by fetch(); stream() hands it out in pieces

  bool is_success() const { return status >= 200 && status <= 299; }
  // First value of the header (name in any case), if present.
  std::optional<std::string> header(std::string_view name) const;
};

enum class HttpErrorKind {
  Transport,  // no final response head arrived (DNS, connect, TLS, protocol,
              // redirect refused, time-out before the head)
  Stream,     // the head arrived, reading the body failed (time-out included)
  TooLarge,   // the body or its announced length exceeds max_body_bytes
  Cancelled,  // the request's cancellation hook said so
  Handler,    // on_head or on_body returned a failure; text is theirs
};

struct HttpError {
  HttpErrorKind kind = HttpErrorKind::Transport;
  std::string text;
  bool timed_out = false;
};

struct HttpOutcome {
  // Present once the final response head arrived, even when the body failed
  // afterwards (then error is set too).
  std::optional<HttpResponse> response;
  std::optional<HttpError> error;
  bool ok() const { return !error.has_value(); }
};

class HttpClient {
 public:
  using OnHead = std::function<Result<void>(const HttpResponse& head)>;
  using OnBody = std::function<Result<void>(std::string_view piece)>;

  // Fails with libcurl's description when the library cannot be initialised.
  static Result<std::shared_ptr<HttpClient>> create(HttpClientConfig config = {});

  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const HttpClientConfig& config() const { return config_; }

  // Whole body in memory, at most request.max_body_bytes (64 MiB when unset).
  HttpOutcome fetch(const HttpRequest& request) const;

  // Streams the body. Either handler may be empty. Safe from any thread;
  // requests on one client run independently.
  HttpOutcome stream(const HttpRequest& request, const OnHead& on_head,
                     const OnBody& on_body) const;

 private:
  explicit HttpClient(HttpClientConfig config);
  HttpClientConfig config_;
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// Whether the answer to a request that asked for no range is the stored
// file as it is: status 200 (not a part of it, not another success) and no
// content coding but identity. Bodies are never decoded here, so a body
// sent gzip-coded (as an object store does for a file uploaded compressed)
// would otherwise be kept in its coded form.
bool is_whole_stored_body(const HttpResponse& response);

// Standard reason phrase of a status code ("Not Found"), empty when unknown.
std::string_view reason_phrase(int status);

// "404 Not Found"; just "599" for a code without a standard phrase.
std::string status_text(int status);

// The client's status error: "HTTP status client error (404 Not Found) for
// url (https://...)"; "server error" for 5xx, "redirection" for a 3xx that
// was not followed.
std::string status_error_text(const HttpResponse& response);
