// A real HTTP(S) server on 127.0.0.1 for tests, on a port the system picks,
// started by the constructor and stopped by the destructor. Routes answer
// scripted replies, including the faults downloads must survive: wrong
// bytes, truncated bodies, error statuses, stalls, slow trickles, bodies
// without Content-Length. Every request is counted per path.
//
//   LoopbackServer server;                       // or LoopbackServer(LoopbackTls::make())
//   server.serve("/pack/00000.chk", Reply::bytes(chunk));
//   server.serve("/gone", Reply::code(404));
//   server.serve("/slow", Reply::bytes(data).with_fault(Fault::Stall));
//   client.fetch({.url = server.url("/pack/00000.chk")});
//   EXPECT_EQ(server.hits("/pack/00000.chk"), 1);
//
// Unknown paths answer 404 "no route". A handler route computes its reply
// from the request (method, path, headers). Stalled replies are released
// when the server stops, so the destructor never hangs.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class Fault {
  None,
  Truncate,         // announce the full length, send truncate_at bytes, close
  Stall,            // send the head and stall_after bytes, then wait until stopped
  Trickle,          // send one piece of trickle_piece bytes every trickle_interval
  NoContentLength,  // chunked transfer encoding, no Content-Length header
  WrongBytes,       // same length, but every byte inverted
};

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/octet-stream";
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers
  Fault fault = Fault::None;
  size_t truncate_at = 0;
  size_t stall_after = 0;
  size_t trickle_piece = 1;
  std::chrono::milliseconds trickle_interval{50};
  // Replaces the Content-Length header with this value (a lie about the size).
  std::optional<uint64_t> announced_length;

  static Reply bytes(std::string body, std::string content_type = "application/octet-stream");
  static Reply json(std::string body) { return bytes(std::move(body), "application/json"); }
  static Reply code(int status, std::string body = {});
  static Reply redirect(std::string location, int status = 302);

  Reply with_fault(Fault f) && {
    fault = f;
    return std::move(*this);
  }
  Reply with_header(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
  }
};

struct SeenPart {
  std::string name;
  std::string filename;
  std::string content_type;
  std::string content;
};

struct SeenRequest {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::multimap<std::string, std::string> headers;  // as httplib gives them
  // The raw body, except for multipart/form-data: the server parses those
  // into parts (body stays empty) and answers 400 to a malformed one.
  std::string body;
  std::vector<SeenPart> parts;
  // The raw query after "?", as sent (not decoded); empty when none.
  std::string query;
  std::optional<std::string> header(const std::string& name) const;
};

// A self-signed CA and a server certificate for 127.0.0.1 and localhost,
// made in memory for one test run; ca_file is a PEM file clients can trust.
struct LoopbackTls {
  std::filesystem::path dir;  // holds ca.pem, server.pem, server.key
  std::filesystem::path ca_file;
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
  // Generated once per process and reused (key generation is slow-ish).
  static const LoopbackTls& shared();
};

class LoopbackServer {
 public:
  using Handler = std::function<Reply(const SeenRequest&)>;

  LoopbackServer();                                 // plain http
  explicit LoopbackServer(const LoopbackTls& tls);  // https with that certificate
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (or https), no trailing slash.
  std::string origin() const;
  // origin() + path; path starts with "/".
  std::string url(const std::string& path) const;

  // Routes are matched by exact path (query string ignored); a later call for
  // the same path replaces the route. Any method is answered.
  void serve(const std::string& path, Reply reply);
  void serve(const std::string& path, Handler handler);
  // Serves every file below dir under the prefix ("/cdn" + "/a/b.chk").
  void serve_dir(const std::string& prefix, const std::filesystem::path& dir);
  void remove(const std::string& path);

  // Requests received for the path (matched or not), and in total.
  int hits(const std::string& path) const;
  int total_hits() const;
  // Every request seen, in arrival order.
  std::vector<SeenRequest> requests() const;

  // Releases stalled replies now (they also end when the server stops).
  void release_stalls();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  bool https_ = false;
};
