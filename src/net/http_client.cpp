// libcurl behind HttpClient. Each request gets its own easy handle; the
// client's shared part is a curl share object (DNS cache and TLS sessions),
// guarded by one mutex per shared data kind.
#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <deque>
#include <cstdlib>
#include <mutex>

namespace {

std::once_flag g_curl_init_once;
CURLcode g_curl_init_code = CURLE_OK;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

std::optional<uint64_t> parse_u64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "HTTP/1.1 200 OK", "HTTP/2 404" -> status code.
std::optional<int> parse_status_line(std::string_view line) {
  if (line.substr(0, 5) != "HTTP/") return std::nullopt;
  auto space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto rest = line.substr(space + 1);
  if (rest.size() < 3) return std::nullopt;
  int code = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + 3, code);
  if (ec != std::errc() || end != rest.data() + 3) return std::nullopt;
  return code;
}

bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string curl_text(CURLcode code, std::string_view detail = {}) {
  std::string text = curl_easy_strerror(code);
  if (!detail.empty()) {
    text += ": ";
    text += detail;
  }
  return text;
}

// The slow-transfer floor, counted from the first byte of a response: until
// the server starts answering only the total time-out applies, so a server
// that thinks for a while before a short answer is not cut off. Samples of
// the bytes received are kept for one window; when a whole window has passed
// since the first byte and fewer than rate x window bytes came in it, the
// transfer is too slow.
class SlowTransferFloor {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  SlowTransferFloor(std::optional<LowSpeedLimit> limit, Clock clock)
      : limit_(limit), clock_(std::move(clock)) {
    if (limit_ && (limit_->bytes_per_second == 0 || limit_->window.count() <= 0)) limit_.reset();
  }

  // Bytes of this response so far (head and body). Returns false when the
  // floor is broken.
  bool note(uint64_t received) {
    if (!limit_) return true;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    if (!first_byte_) {
      if (received == 0) return true;
      first_byte_ = true;
      samples_.push_back({now, 0});
    }
    if (now - samples_.back().at >= SAMPLE_SPACING) {
      samples_.push_back({now, received});
    }
    const auto window_start = now - limit_->window;
    while (samples_.size() >= 2 && samples_[1].at <= window_start) samples_.pop_front();
    if (samples_.front().at > window_start) return true;  // not a whole window yet
    const uint64_t wanted = uint64_t{limit_->bytes_per_second} * static_cast<uint64_t>(limit_->window.count());
    return received - samples_.front().bytes >= wanted;
  }

  std::string text() const {
    return curl_text(CURLE_OPERATION_TIMEDOUT,
                     "Operation too slow. Less than " + std::to_string(limit_->bytes_per_second) +
                         " bytes/sec transferred the last " + std::to_string(limit_->window.count()) +
                         " seconds");
  }

 private:
  static constexpr std::chrono::milliseconds SAMPLE_SPACING{100};
  struct Sample {
    std::chrono::steady_clock::time_point at;
    uint64_t bytes;
  };
  std::optional<LowSpeedLimit> limit_;
  Clock clock_;
  bool first_byte_ = false;
  std::deque<Sample> samples_;
};

// Everything one request to one address needs inside libcurl's callbacks.
// A redirect ends the transfer at the end of its head (its body is never
// read); stream() then makes the next request itself, so every hop passes
// the same checks before anything is sent to it.
struct Transfer {
  const HttpRequest* request = nullptr;
  const HttpClient::OnHead* on_head = nullptr;
  const HttpClient::OnBody* on_body = nullptr;
  bool follow_redirects = true;
  int redirects_left = 0;
  int max_redirects = 0;
  bool exact_length = false;
  CURL* easy = nullptr;
  SlowTransferFloor* floor = nullptr;

  // The header block being collected; replaced on every new status line.
  int block_status = 0;
  HttpHeaders block_headers;

  std::optional<HttpResponse> head;  // the final head, once complete
  uint64_t received = 0;             // body bytes
  uint64_t head_bytes = 0;           // bytes of every header line
  // Where a followed redirect leads; set only once the hop passed its checks.
  std::optional<std::string> redirect_to;
  // Set when a callback stops the transfer, so the curl error is replaced by
  // the real reason.
  std::optional<HttpError> abort_reason;

  bool is_cancelled() const { return request->cancelled && request->cancelled(); }

  // False (and the reason set) when the transfer has become too slow.
  bool above_floor() {
    if (!floor || floor->note(head_bytes + received)) return true;
    abort_reason = HttpError{head ? HttpErrorKind::Stream : HttpErrorKind::Transport, floor->text(), true};
    return false;
  }

  // Where the redirect of the current block leads: its Location resolved
  // against the address just requested, as a browser resolves it.
  std::string redirect_target() const {
    std::string location;
    for (const auto& [name, value] : block_headers) {
      if (name == "location") {
        location = value;
        break;
      }
    }
    char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    CURLU* url = curl_url();
    if (!url) return location;
    std::string resolved = location;
    if (current && curl_url_set(url, CURLUPART_URL, current, 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_URLENCODE) == CURLUE_OK) {
      char* text = nullptr;
      if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
        resolved = text;
        curl_free(text);
      }
    }
    curl_url_cleanup(url);
    return resolved;
  }

  // A redirect this client follows: 301, 302, 303, 307 or 308 with a
  // Location. Every other 3xx is an answer like any other status.
  bool is_redirect_block() const {
    return follow_redirects && is_followed_redirect(block_status) &&
           std::any_of(block_headers.begin(), block_headers.end(),
                       [](const auto& h) { return h.first == "location"; });
  }

  // Checks where a redirect leads before anything is sent there. Always
  // ends this transfer: with redirect_to set when the hop may be followed.
  bool accept_redirect() {
    std::string target = redirect_target();
    const std::string scheme = lower(std::string_view(target).substr(0, target.find(':')));
    if (target.find(':') == std::string::npos || (scheme != "http" && scheme != "https")) {
      abort_reason = HttpError{HttpErrorKind::Transport,
                               curl_text(CURLE_UNSUPPORTED_PROTOCOL, "redirect to " + scheme + " refused")};
      return false;
    }
    if (redirects_left <= 0) {
      abort_reason = HttpError{HttpErrorKind::Transport,
                               curl_text(CURLE_TOO_MANY_REDIRECTS,
                                         "Maximum (" + std::to_string(max_redirects) + ") redirects followed")};
      return false;
    }
    if (request->redirect_check) {
      auto verdict = request->redirect_check(target);
      if (!verdict) {
        abort_reason = HttpError{HttpErrorKind::Handler, verdict.error()};
        return false;
      }
    }
    redirect_to = std::move(target);
    return false;
  }

  // Called at the blank line that ends a header block. Returns false to
  // abort the transfer before any body byte.
  bool finish_block() {
    int status = block_status;
    if (status >= 100 && status < 200) return true;  // interim response
    if (is_redirect_block()) return accept_redirect();

    HttpResponse response;
    response.status = status;
    response.headers = std::move(block_headers);
    block_headers.clear();
    char* url = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
      response.final_url = url;
    }
    if (auto cl = response.header("content-length")) {
      response.content_length = parse_u64(trim(*cl));
    }
    bool chunked = false;
    if (auto te = response.header("transfer-encoding")) {
      chunked = lower(*te).find("chunked") != std::string::npos;
    }
    if (chunked) response.content_length.reset();
    head = std::move(response);

    if (is_cancelled()) {
      abort_reason = HttpError{HttpErrorKind::Cancelled, "request cancelled"};
      return false;
    }
    const auto& cap = request->max_body_bytes;
    if (cap && has_body() && head->content_length && *head->content_length > *cap) {
      abort_reason = HttpError{HttpErrorKind::TooLarge, std::string(HTTP_TOO_LARGE_TEXT)};
      return false;
    }
    if (on_head && *on_head) {
      auto verdict = (*on_head)(*head);
      if (!verdict) {
        abort_reason = HttpError{HttpErrorKind::Handler, verdict.error()};
        return false;
      }
    }
    return true;
  }

  bool has_body() const {
    return request->method != "HEAD" && head && head->status != 204 && head->status != 304;
  }

  // With the length checked, the body is read to the end of the connection
  // and must be exactly as long as announced.
  std::optional<HttpError> length_fault() const {
    if (!exact_length || !has_body() || !head->content_length) return std::nullopt;
    const uint64_t announced = *head->content_length;
    if (received == announced) return std::nullopt;
    if (received > announced) {
      return HttpError{HttpErrorKind::Stream, "Response body longer than its Content-Length (" +
                                                  std::to_string(announced) + " bytes announced)"};
    }
    return HttpError{HttpErrorKind::Stream, "Response body shorter than its Content-Length (" +
                                                std::to_string(received) + " of " +
                                                std::to_string(announced) + " bytes)"};
  }
};

size_t header_callback(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t length = size * count;
  t->head_bytes += length;
  if (t->head) return length;  // trailers after the body: not ours to read
  std::string_view line(data, length);
  if (auto status = parse_status_line(line)) {
    t->block_status = *status;
    t->block_headers.clear();
    return length;
  }
  std::string_view content = trim(line);
  if (content.empty()) {
    return t->finish_block() ? length : 0;
  }
  auto colon = content.find(':');
  if (colon == std::string_view::npos) return length;  // folded or junk line
  t->block_headers.emplace_back(lower(trim(content.substr(0, colon))),
                                std::string(trim(content.substr(colon + 1))));
  return length;
}

size_t write_callback(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t length = size * count;
  if (!t->head) {
    // A body without a completed head should not happen; refuse it.
    t->abort_reason = HttpError{HttpErrorKind::Stream, "response body before its head"};
    return CURL_WRITEFUNC_ERROR;
  }
  if (t->is_cancelled()) {
    t->abort_reason = HttpError{HttpErrorKind::Cancelled, "request cancelled"};
    return CURL_WRITEFUNC_ERROR;
  }
  const auto& cap = t->request->max_body_bytes;
  if (cap && (t->received > *cap || length > *cap - t->received)) {
    t->abort_reason = HttpError{HttpErrorKind::TooLarge, std::string(HTTP_TOO_LARGE_TEXT)};
    return CURL_WRITEFUNC_ERROR;
  }
  t->received += length;
  if (t->exact_length && t->head->content_length && t->received > *t->head->content_length) {
    t->abort_reason = t->length_fault();
    return CURL_WRITEFUNC_ERROR;
  }
  if (t->on_body && *t->on_body) {
    auto verdict = (*t->on_body)(std::string_view(data, length));
    if (!verdict) {
      t->abort_reason = HttpError{HttpErrorKind::Handler, verdict.error()};
      return CURL_WRITEFUNC_ERROR;
    }
  }
  return length;
}

int progress_callback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->is_cancelled()) {
    t->abort_reason = HttpError{HttpErrorKind::Cancelled, "request cancelled"};
    return 1;
  }
  return t->above_floor() ? 0 : 1;
}

// Loopback addresses never go through a proxy, whatever the environment says,
// so local test servers are reached directly.
std::string no_proxy_list() {
  std::string list = "127.0.0.1,localhost,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list += ",";
      list += value;
      break;
    }
  }
  return list;
}

}  // namespace

struct HttpClient::Shared {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Shared*>(user)->locks[data].unlock();
  }
};

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  std::string wanted = lower(name);
  for (const auto& [key, value] : headers) {
    if (key == wanted) return value;
  }
  return std::nullopt;
}

Result<std::shared_ptr<HttpClient>> HttpClient::create(HttpClientConfig config) {
  std::call_once(g_curl_init_once, [] { g_curl_init_code = curl_global_init(CURL_GLOBAL_ALL); });
  if (g_curl_init_code != CURLE_OK) return fail(curl_easy_strerror(g_curl_init_code));
  std::shared_ptr<HttpClient> client(new HttpClient(std::move(config)));
  auto& shared = *client->shared_;
  shared.share = curl_share_init();
  if (!shared.share) return fail("cannot create a curl share handle");
  curl_share_setopt(shared.share, CURLSHOPT_LOCKFUNC, &Shared::lock);
  curl_share_setopt(shared.share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  curl_share_setopt(shared.share, CURLSHOPT_USERDATA, &shared);
  curl_share_setopt(shared.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(shared.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  return client;
}

HttpClient::HttpClient(HttpClientConfig config)
    : config_(std::move(config)), shared_(std::make_unique<Shared>()) {}

HttpClient::~HttpClient() {
  if (shared_ && shared_->share) curl_share_cleanup(shared_->share);
}

HttpOutcome HttpClient::fetch(const HttpRequest& request) const {
  HttpRequest capped = request;
  if (!capped.max_body_bytes) capped.max_body_bytes = uint64_t{64} << 20;
  std::string body;
  OnHead on_head = [&](const HttpResponse& head) -> Result<void> {
    if (head.content_length) body.reserve(static_cast<size_t>(*head.content_length));
    return success();
  };
  OnBody on_body = [&](std::string_view piece) -> Result<void> {
    body.append(piece);
    return success();
  };
  HttpOutcome outcome = stream(capped, on_head, on_body);
  if (outcome.ok() && outcome.response) outcome.response->body = std::move(body);
  return outcome;
}

namespace {

// The origin part of an address ("https://host:port"), to tell whether a
// redirect leaves the server the request was made to.
std::string origin_of(const std::string& address) {
  CURLU* url = curl_url();
  if (!url) return {};
  std::string origin;
  if (curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    curl_url_get(url, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(url, CURLUPART_HOST, &host, 0);
    curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    origin = std::string(scheme ? scheme : "") + "://" + (host ? lower(host) : "") + ":" + (port ? port : "");
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(url);
  return origin;
}

// The request that follows a redirect: 303 (and 301 or 302 after a POST)
// turns into a GET without a body, as browsers do; 307 and 308 repeat the
// request as it was. Credentials never travel to another origin.
void follow_to(HttpRequest& hop, int status, std::string target) {
  const bool to_get = (status == 303 && hop.method != "HEAD") ||
                      ((status == 301 || status == 302) && hop.method == "POST");
  if (to_get) {
    hop.method = "GET";
    hop.body.clear();
  }
  if (origin_of(hop.url) != origin_of(target)) {
    std::erase_if(hop.headers, [](const auto& header) {
      const std::string name = lower(header.first);
      return name == "authorization" || name == "cookie";
    });
  }
  hop.url = std::move(target);
}

}  // namespace

HttpOutcome HttpClient::stream(const HttpRequest& request, const OnHead& on_head,
                               const OnBody& on_body) const {
  HttpOutcome outcome;
  CURL* easy = curl_easy_init();
  if (!easy) {
    outcome.error = HttpError{HttpErrorKind::Transport, "cannot create a curl handle"};
    return outcome;
  }
  const std::string no_proxy = no_proxy_list();
  const auto timeout = request.total_timeout.value_or(config_.total_timeout);
  const auto started = std::chrono::steady_clock::now();
  const bool exact_length = request.exact_length && request.method != "HEAD";
  HttpRequest hop = request;
  int redirects = 0;

  while (true) {
    // The time-out covers the whole request, every redirect included.
    long remaining_ms = 0;
    if (timeout.count() > 0) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - started);
      remaining_ms = static_cast<long>((timeout - spent).count());
      if (remaining_ms <= 0) {
        outcome.error = HttpError{HttpErrorKind::Transport, curl_text(CURLE_OPERATION_TIMEDOUT), true};
        break;
      }
    }

    SlowTransferFloor floor(config_.low_speed, config_.clock);
    Transfer t;
    t.request = &hop;
    t.on_head = &on_head;
    t.on_body = &on_body;
    t.easy = easy;
    t.follow_redirects = config_.max_redirects > 0;
    t.max_redirects = config_.max_redirects;
    t.redirects_left = config_.max_redirects - redirects;
    t.exact_length = exact_length;
    t.floor = &floor;

    char error_buffer[CURL_ERROR_SIZE] = {};
    curl_slist* header_list = nullptr;
    bool asks_close = false;
    for (const auto& [name, value] : hop.headers) {
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      header_list = curl_slist_append(header_list, line.c_str());
      if (lower(name) == "connection") asks_close = true;
    }
    // The length is checked by reading to the end of the connection, so
    // the server is asked to close it after the answer. (HTTP/2 has its
    // own framing; curl leaves this header out there.)
    if (exact_length && !asks_close) header_list = curl_slist_append(header_list, "Connection: close");

    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed by the loop around this, never by curl.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, remaining_ms);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, no_proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(easy, CURLOPT_SHARE, shared_->share);
    // No CURLOPT_ACCEPT_ENCODING: bodies arrive exactly as stored.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 1L);
    if (exact_length) curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (!config_.user_agent.empty()) {
      curl_easy_setopt(easy, CURLOPT_USERAGENT, config_.user_agent.c_str());
    }
    std::string ca_file;
    if (config_.ca_bundle_file) {
      ca_file = config_.ca_bundle_file->string();
      curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    if (header_list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);

    if (hop.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (hop.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hop.body.data());
    } else if (hop.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
      if (!hop.body.empty() || hop.method == "PUT") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hop.body.data());
      }
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &header_callback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &write_callback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &progress_callback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(easy);
    if (header_list) curl_slist_free_all(header_list);

    if (t.redirect_to) {
      ++redirects;
      follow_to(hop, t.block_status, std::move(*t.redirect_to));
      continue;
    }
    if (code != CURLE_OK) {
      if (t.abort_reason) {
        outcome.error = std::move(t.abort_reason);
      } else {
        HttpError error;
        error.kind = t.head ? HttpErrorKind::Stream : HttpErrorKind::Transport;
        error.timed_out = code == CURLE_OPERATION_TIMEDOUT;
        error.text = curl_text(code, error_buffer);
        outcome.error = std::move(error);
      }
    } else if (!t.head) {
      // A head without its blank line (should not happen with a good server).
      outcome.error = HttpError{HttpErrorKind::Transport, "no response head received"};
    } else if (auto fault = t.length_fault()) {
      outcome.error = std::move(fault);
    }
    outcome.response = std::move(t.head);
    break;
  }

  curl_easy_cleanup(easy);
  return outcome;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

std::string status_text(int status) {
  std::string text = std::to_string(status);
  auto phrase = reason_phrase(status);
  if (!phrase.empty()) {
    text += ' ';
    text += phrase;
  }
  return text;
}

bool is_whole_stored_body(const HttpResponse& response) {
  if (response.status != 200) return false;
  for (const auto& [name, value] : response.headers) {
    if (name != "content-encoding") continue;
    // A list of codings, applied in order; only identity leaves the bytes.
    std::string_view rest = value;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      std::string_view coding = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
      while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
      if (!coding.empty() && lower(coding) != "identity") return false;
    }
  }
  return true;
}

std::string status_error_text(const HttpResponse& response) {
  const char* kind = response.status >= 500   ? "server error"
                     : response.status >= 400 ? "client error"
                     : response.status >= 300 ? "redirection"
                                              : "client error";
  return "HTTP status " + std::string(kind) + " (" + status_text(response.status) + ") for url (" +
         response.final_url + ")";
}
