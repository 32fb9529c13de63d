#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "loopback_server.h"

using namespace std::chrono_literals;

namespace {

std::shared_ptr<HttpClient> make_client(HttpClientConfig config = {}) {
  auto client = HttpClient::create(std::move(config));
  EXPECT_TRUE(client.ok()) << client.error();
  return client.value();
}

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

}  // namespace

TEST(HttpClient, FetchesBodyStatusHeadersAndFinalUrl) {
  LoopbackServer server;
  server.serve("/data", Reply::bytes("hello", "text/plain").with_header("X-Thing", "  v1 "));
  server.serve("/hop", Reply::redirect("/data"));
  auto client = make_client();

  for (const char* path : {"/data", "/hop"}) {
    SCOPED_TRACE(path);
    HttpOutcome out = client->fetch({.url = server.url(path)});
    ASSERT_TRUE(out.ok()) << out.error->text;
    EXPECT_EQ(out.response->status, 200);
    EXPECT_EQ(out.response->body, "hello");
    EXPECT_EQ(out.response->final_url, server.url("/data"));
    EXPECT_EQ(out.response->content_length, 5u);
    EXPECT_EQ(out.response->header("x-THING"), "v1");
    EXPECT_EQ(out.response->header("location"), std::nullopt);
  }
  EXPECT_EQ(server.hits("/data"), 2);
}

TEST(HttpClient, SendsMethodHeadersAndBody) {
  LoopbackServer server;
  server.serve("/post", Reply::json("{}"));
  auto client = make_client();
  HttpOutcome out = client->fetch({.method = "POST",
                                   .url = server.url("/post"),
                                   .headers = {{"Content-Type", "application/x-thing"}},
                                   .body = std::string("a\0b", 3)});
  ASSERT_TRUE(out.ok()) << out.error->text;
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, std::string("a\0b", 3));
  EXPECT_EQ(seen[0].header("content-type"), "application/x-thing");
  EXPECT_EQ(seen[0].header("accept-encoding"), std::nullopt);

  // Multipart forms arrive parsed into parts.
  std::string form =
      "--b1\r\nContent-Disposition: form-data; name=\"topic\"\r\n\r\nhi\r\n"
      "--b1\r\nContent-Disposition: form-data; name=\"attachments\"; filename=\"a.png\"\r\n"
      "Content-Type: image/png\r\n\r\nPNG\r\n--b1--\r\n";
  out = client->fetch({.method = "POST",
                       .url = server.url("/post"),
                       .headers = {{"Content-Type", "multipart/form-data; boundary=b1"}},
                       .body = form});
  ASSERT_TRUE(out.ok()) << out.error->text;
  EXPECT_EQ(out.response->status, 200);
  seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_EQ(seen[1].parts.size(), 2u);
  const SeenPart& file = seen[1].parts[0].name == "attachments" ? seen[1].parts[0] : seen[1].parts[1];
  EXPECT_EQ(file.filename, "a.png");
  EXPECT_EQ(file.content_type, "image/png");
  EXPECT_EQ(file.content, "PNG");
}

TEST(HttpClient, SpeaksOnlyHttpAndHttpsEvenOnRedirects) {
  // A local file the client must never read, whatever the server says.
  auto secret = std::filesystem::temp_directory_path() / "zorvik-http-client-secret.txt";
  std::ofstream(secret) << "secret";
  LoopbackServer server;
  server.serve("/to-file", Reply::redirect("file://" + secret.string()));
  server.serve("/to-ftp", Reply::redirect("ftp://127.0.0.1/x"));
  auto client = make_client();

  for (std::string url : {"file://" + secret.string(), server.url("/to-file"),
                          server.url("/to-ftp"), std::string("gopher://127.0.0.1/")}) {
    SCOPED_TRACE(url);
    HttpOutcome out = client->fetch({.url = url});
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, HttpErrorKind::Transport);
    EXPECT_FALSE(out.response.has_value());
  }
  std::filesystem::remove(secret);
}

TEST(HttpClient, FollowsOnlyTheFiveRedirectStatuses) {
  LoopbackServer server;
  LoopbackServer elsewhere;
  elsewhere.serve("/moved", Reply::bytes("from elsewhere"));
  auto client = make_client();
  struct Case {
    int status;
    bool followed;
  };
  const Case cases[] = {{300, false}, {301, true},  {302, true},  {303, true},  {304, false},
                        {305, false}, {306, false}, {307, true},  {308, true},  {399, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string path = "/r" + std::to_string(c.status);
    server.serve(path, Reply::redirect(elsewhere.url("/moved"), c.status));
    const int before = elsewhere.hits("/moved");
    HttpOutcome out = client->fetch({.url = server.url(path)});
    ASSERT_TRUE(out.ok()) << out.error->text;
    if (c.followed) {
      EXPECT_EQ(out.response->status, 200);
      EXPECT_EQ(out.response->body, "from elsewhere");
      EXPECT_EQ(out.response->final_url, elsewhere.url("/moved"));
      EXPECT_EQ(elsewhere.hits("/moved") - before, 1);
    } else {
      // The answer itself, its Location never visited.
      EXPECT_EQ(out.response->status, c.status);
      EXPECT_EQ(out.response->final_url, server.url(path));
      EXPECT_EQ(out.response->header("location"), elsewhere.url("/moved"));
      EXPECT_EQ(elsewhere.hits("/moved"), before);
    }
  }
  EXPECT_EQ(status_error_text(HttpResponse{.status = 305, .final_url = "https://a.test/x"}),
            "HTTP status redirection (305 Use Proxy) for url (https://a.test/x)");
}

TEST(HttpClient, EveryHopIsCheckedBeforeAnythingIsSentToIt) {
  LoopbackServer server;
  LoopbackServer refused;
  refused.serve("/end", Reply::bytes("must not be asked"));
  server.serve("/a", Reply::redirect("/b", 301));
  server.serve("/b", Reply::redirect(refused.url("/end"), 307));
  auto client = make_client();
  std::vector<std::string> checked;
  HttpOutcome out = client->fetch({.url = server.url("/a"),
                                   .redirect_check = [&](const std::string& next) -> Result<void> {
                                     checked.push_back(next);
                                     if (next.find(std::to_string(refused.port())) != std::string::npos) {
                                       return fail("not that host");
                                     }
                                     return success();
                                   }});
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, HttpErrorKind::Handler);
  EXPECT_EQ(out.error->text, "not that host");
  EXPECT_EQ(checked, (std::vector<std::string>{server.url("/b"), refused.url("/end")}));
  EXPECT_EQ(refused.total_hits(), 0);

  // A loop ends at the client's limit, sending nothing more.
  server.serve("/loop", Reply::redirect("/loop", 302));
  auto limited = make_client({.max_redirects = 3});
  out = limited->fetch({.url = server.url("/loop")});
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, HttpErrorKind::Transport);
  EXPECT_EQ(server.hits("/loop"), 4);
}

TEST(HttpClient, RedirectsKeepOrDropTheMethodAsBrowsersDo) {
  LoopbackServer server;
  server.serve("/end", Reply::bytes("done"));
  for (int status : {301, 302, 303, 307, 308}) {
    server.serve("/r" + std::to_string(status), Reply::redirect("/end", status));
  }
  auto client = make_client();
  struct Case {
    int status;
    const char* method_after;
    const char* body_after;
  };
  const Case cases[] = {{301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""},
                        {307, "POST", "form"}, {308, "POST", "form"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const size_t before = server.requests().size();
    HttpOutcome out = client->fetch({.method = "POST",
                                     .url = server.url("/r" + std::to_string(c.status)),
                                     .headers = {{"Content-Type", "text/plain"}},
                                     .body = "form"});
    ASSERT_TRUE(out.ok()) << out.error->text;
    EXPECT_EQ(out.response->body, "done");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), before + 2);
    EXPECT_EQ(seen.back().path, "/end");
    EXPECT_EQ(seen.back().method, c.method_after);
    EXPECT_EQ(seen.back().body, c.body_after);
  }
}

TEST(HttpClient, LengthCheckedBodiesMustBeAsLongAsAnnounced) {
  LoopbackServer server;
  Reply longer = Reply::bytes(pattern(19316));
  longer.announced_length = 9658;
  server.serve("/longer", longer);
  Reply shorter = Reply::bytes(pattern(1989)).with_fault(Fault::Truncate);
  shorter.truncate_at = 994;
  server.serve("/shorter", shorter);
  server.serve("/exact", Reply::bytes(pattern(5000)));
  server.serve("/chunked", Reply::bytes(pattern(50000)).with_fault(Fault::NoContentLength));
  server.serve("/empty", Reply::code(204));
  auto client = make_client();
  struct Case {
    const char* path;
    std::string fault;  // empty: the body is accepted
    size_t size;
  };
  const Case cases[] = {
      {"/longer", "Response body longer than its Content-Length (9658 bytes announced)", 0},
      {"/shorter", "Response body shorter than its Content-Length (994 of 1989 bytes)", 0},
      {"/exact", "", 5000},
      {"/chunked", "", 50000},
      {"/empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpOutcome out = client->fetch({.url = server.url(c.path), .exact_length = true});
    if (c.fault.empty()) {
      ASSERT_TRUE(out.ok()) << out.error->text;
      EXPECT_EQ(out.response->body, pattern(c.size));
    } else {
      ASSERT_FALSE(out.ok());
      EXPECT_EQ(out.error->kind, HttpErrorKind::Stream);
      EXPECT_EQ(out.error->text, c.fault);
    }
  }
  const auto seen = server.requests();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].header("connection"), "close");
}

namespace {

// The clock of the slow-transfer floor, moved by the test. Each read is
// counted, so a test can wait until the client has looked at a new time.
struct FloorClock {
  std::atomic<int64_t> ms{0};
  std::atomic<int> reads{0};

  std::function<std::chrono::steady_clock::time_point()> reader() {
    return [this] {
      reads++;
      return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms.load()));
    };
  }
  // Moves the time on and waits until the client has read it a few times.
  void advance(std::chrono::milliseconds by) {
    ms += by.count();
    const int seen = reads.load();
    while (reads.load() < seen + 3) std::this_thread::sleep_for(1ms);
  }
};

}  // namespace

TEST(HttpClient, TheSlowTransferFloorCountsFromTheFirstByte) {
  LoopbackServer server;
  // The answer comes after the server has thought for 25 s (of the test's clock).
  std::atomic<bool> answer{false};
  server.serve("/thinks", [&](const SeenRequest&) {
    while (!answer.load()) std::this_thread::sleep_for(1ms);
    return Reply::json(R"({"version":"2"})");
  });
  Reply stalled = Reply::bytes(pattern(50000)).with_fault(Fault::Stall);
  stalled.stall_after = 1000;
  server.serve("/stalls", stalled);

  FloorClock clock;
  auto client = make_client({.low_speed = DOWNLOAD_LOW_SPEED, .clock = clock.reader()});
  auto slow_answer = std::async(std::launch::async, [&] { return client->fetch({.url = server.url("/thinks")}); });
  while (server.hits("/thinks") == 0) std::this_thread::sleep_for(1ms);
  clock.advance(25s);
  answer = true;
  HttpOutcome out = slow_answer.get();
  ASSERT_TRUE(out.ok()) << out.error->text;
  EXPECT_EQ(out.response->body, R"({"version":"2"})");

  // Once bytes flow, under 1 KiB/s for a whole 20 s window stops the transfer.
  std::atomic<bool> bytes_arrived{false};
  auto stall = std::async(std::launch::async, [&] {
    return client->stream({.url = server.url("/stalls")}, {}, [&](std::string_view) -> Result<void> {
      bytes_arrived = true;
      return success();
    });
  });
  while (!bytes_arrived.load()) std::this_thread::sleep_for(1ms);
  clock.advance(0s);  // the client notes its first bytes at 25 s
  clock.advance(19s);
  EXPECT_EQ(stall.wait_for(0s), std::future_status::timeout);
  clock.ms += 2000;  // the transfer may end at its next look, so no waiting for reads
  // A floor that never breaks would leave the stall waiting for good.
  if (stall.wait_for(120s) != std::future_status::ready) server.release_stalls();
  out = stall.get();
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, HttpErrorKind::Stream);
  EXPECT_TRUE(out.error->timed_out);
  EXPECT_EQ(out.error->text,
            "Timeout was reached: Operation too slow. Less than 1024 bytes/sec transferred the last 20 seconds");
}

TEST(HttpClient, LeavesEncodedBodiesAsStored) {
  LoopbackServer server;
  const std::string stored("\x1f\x8b\x08\x00raw", 7);
  server.serve("/gz", Reply::bytes(stored).with_header("Content-Encoding", "gzip"));
  auto out = make_client()->fetch({.url = server.url("/gz")});
  ASSERT_TRUE(out.ok()) << out.error->text;
  EXPECT_EQ(out.response->body, stored);
}

TEST(HttpClient, EnforcesTheBodyCap) {
  LoopbackServer server;
  const std::string body = pattern(100000);
  server.serve("/sized", Reply::bytes(body));
  server.serve("/chunked", Reply::bytes(body).with_fault(Fault::NoContentLength));
  Reply huge = Reply::bytes("x").with_fault(Fault::Stall);
  huge.announced_length = uint64_t{1} << 40;
  server.serve("/huge", huge);
  auto client = make_client();

  struct Case {
    const char* path;
    uint64_t cap;
    bool refused;
  };
  const Case cases[] = {
      {"/sized", 100000, false},   {"/sized", 99999, true},  {"/chunked", 100000, false},
      {"/chunked", 99999, true},   {"/chunked", 10, true},   {"/huge", 1 << 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
    uint64_t received = 0;
    HttpOutcome out = client->stream(
        {.url = server.url(c.path), .total_timeout = 20s, .max_body_bytes = c.cap}, nullptr,
        [&](std::string_view piece) -> Result<void> {
          received += piece.size();
          return success();
        });
    if (c.refused) {
      ASSERT_FALSE(out.ok());
      EXPECT_EQ(out.error->kind, HttpErrorKind::TooLarge);
      EXPECT_EQ(out.error->text, HTTP_TOO_LARGE_TEXT);
      EXPECT_LE(received, c.cap);
    } else {
      ASSERT_TRUE(out.ok()) << out.error->text;
      EXPECT_EQ(received, body.size());
    }
  }
  // An announced length over the cap is refused before any body byte.
  uint64_t pieces = 0;
  auto out = client->stream({.url = server.url("/huge"), .max_body_bytes = 1 << 20}, nullptr,
                            [&](std::string_view) -> Result<void> {
                              ++pieces;
                              return success();
                            });
  EXPECT_EQ(out.error->kind, HttpErrorKind::TooLarge);
  EXPECT_EQ(pieces, 0u);
}

TEST(HttpClient, ReportsBrokenBodiesAsStreamFailures) {
  LoopbackServer server;
  Reply truncated = Reply::bytes(pattern(5000)).with_fault(Fault::Truncate);
  truncated.truncate_at = 1000;
  server.serve("/truncated", truncated);
  server.serve("/stall", Reply::bytes(pattern(5000)).with_fault(Fault::Stall));
  // A byte every 100 ms: 40 s for the whole body, far past the time-out.
  Reply trickle = Reply::bytes(pattern(400)).with_fault(Fault::Trickle);
  trickle.trickle_interval = 100ms;
  server.serve("/trickle", trickle);
  // A 60 s client: the request's own time-out applies. The trickle keeps
  // bytes flowing, so only a total time-out (body included) stops it.
  auto client = make_client();

  struct Case {
    const char* path;
    bool timed_out;
  };
  for (const Case& c : {Case{"/truncated", false}, Case{"/stall", true}, Case{"/trickle", true}}) {
    SCOPED_TRACE(c.path);
    HttpOutcome out = client->fetch({.url = server.url(c.path), .total_timeout = 2s});
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, HttpErrorKind::Stream) << out.error->text;
    EXPECT_EQ(out.error->timed_out, c.timed_out) << out.error->text;
    ASSERT_TRUE(out.response.has_value());
    EXPECT_EQ(out.response->status, 200);
    EXPECT_FALSE(out.error->text.empty());
  }
}

TEST(HttpClient, ErrorStatusesAreResponsesNotFailures) {
  LoopbackServer server;
  server.serve("/missing", Reply::code(404, "nope"));
  server.serve("/broken", Reply::code(500));
  auto client = make_client();

  auto missing = client->fetch({.url = server.url("/missing")});
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.response->status, 404);
  EXPECT_EQ(missing.response->body, "nope");
  EXPECT_FALSE(missing.response->is_success());
  EXPECT_EQ(status_error_text(*missing.response),
            "HTTP status client error (404 Not Found) for url (" + server.url("/missing") + ")");

  auto broken = client->fetch({.url = server.url("/broken")});
  ASSERT_TRUE(broken.ok());
  EXPECT_EQ(status_text(broken.response->status), "500 Internal Server Error");
  EXPECT_EQ(status_error_text(*broken.response).substr(0, 25), "HTTP status server error ");
}

TEST(HttpClient, ReasonPhrases) {
  EXPECT_EQ(status_text(200), "200 OK");
  EXPECT_EQ(status_text(206), "206 Partial Content");
  EXPECT_EQ(status_text(416), "416 Range Not Satisfiable");
  EXPECT_EQ(status_text(429), "429 Too Many Requests");
  EXPECT_EQ(status_text(503), "503 Service Unavailable");
  EXPECT_EQ(status_text(599), "599");
}

TEST(HttpClient, ConnectionFailuresAreTransportFailures) {
  // Bind a port, then free it: nothing listens there any more.
  int port;
  {
    LoopbackServer gone;
    port = gone.port();
  }
  auto out = make_client()->fetch({.url = "http://127.0.0.1:" + std::to_string(port) + "/x"});
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, HttpErrorKind::Transport);
  EXPECT_FALSE(out.error->text.empty());
}

TEST(HttpClient, CancellationHookStopsATransfer) {
  LoopbackServer server;
  server.serve("/stall", Reply::bytes(pattern(5000)).with_fault(Fault::Stall));
  auto client = make_client();
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    while (server.hits("/stall") == 0) std::this_thread::sleep_for(5ms);
    cancel = true;
  });
  auto out = client->fetch({.url = server.url("/stall"), .cancelled = [&] { return cancel.load(); }});
  canceller.join();
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, HttpErrorKind::Cancelled);
}

TEST(HttpClient, HandlersMayStopTheTransfer) {
  LoopbackServer server;
  server.serve("/data", Reply::bytes(pattern(1000)));
  auto client = make_client();
  bool body_seen = false;
  auto out = client->stream(
      {.url = server.url("/data")},
      [](const HttpResponse& head) -> Result<void> {
        if (head.content_length == 1000u) return fail("not today");
        return success();
      },
      [&](std::string_view) -> Result<void> {
        body_seen = true;
        return success();
      });
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, HttpErrorKind::Handler);
  EXPECT_EQ(out.error->text, "not today");
  EXPECT_FALSE(body_seen);
}

TEST(HttpClient, TrustsATestCaOnlyWhenTold) {
  LoopbackServer server(LoopbackTls::shared());
  server.serve("/secure", Reply::bytes("tls ok"));

  auto trusted = make_client({.ca_bundle_file = LoopbackTls::shared().ca_file});
  auto out = trusted->fetch({.url = server.url("/secure")});
  ASSERT_TRUE(out.ok()) << out.error->text;
  EXPECT_EQ(out.response->body, "tls ok");
  EXPECT_EQ(out.response->final_url.substr(0, 8), "https://");

  auto untrusting = make_client();
  auto refused = untrusting->fetch({.url = server.url("/secure")});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->kind, HttpErrorKind::Transport);
}

TEST(HttpClient, AWholeStoredBodyIsA200WithoutContentCoding) {
  struct Case {
    const char* name;
    int status;
    HttpHeaders headers;
    bool whole;
  };
  const Case cases[] = {
      {"plain 200", 200, {}, true},
      {"identity, any case", 200, {{"content-encoding", " Identity "}}, true},
      {"gzip", 200, {{"content-encoding", "gzip"}}, false},
      {"gzip after identity", 200, {{"content-encoding", "identity, gzip"}}, false},
      {"br in a second header", 200, {{"content-encoding", "identity"}, {"content-encoding", "br"}}, false},
      {"206", 206, {}, false},
      {"203", 203, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse response;
    response.status = c.status;
    response.headers = c.headers;
    EXPECT_EQ(is_whole_stored_body(response), c.whole);
  }
}
