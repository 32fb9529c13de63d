// An HTTP server that a few misbehaving clients cannot stall: the HTTP
// library's request handling over connections of our own. At most WORKERS
// connections are served at once; one waiting for its next request gives
// way as soon as another connection waits for a worker, and one whose
// request drags on does so too after a grace time. Every read has a time-out,
// every request a time limit, and a request's bytes (head and body in any
// transfer encoding) a cap, past which it is answered 413 and closed.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

struct ConnectionLimits {
  size_t workers = 32;                  // connections served at once
  size_t max_waiting = 4096;            // accepted connections waiting; more are closed at once
  size_t max_request_bytes = (size_t{9} << 20);  // head and body as sent, framing included
  std::chrono::milliseconds read_timeout{5000};      // between two reads of a request
  std::chrono::milliseconds write_timeout{10000};    // before a blocked write fails
  std::chrono::milliseconds idle_timeout{5000};      // before the next request of a connection
  std::chrono::milliseconds request_limit{30000};    // for a whole request to arrive
  std::chrono::milliseconds slow_grace{3000};        // a request older than this gives way to waiting ones
  int keep_alive_requests = 100;
};

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits = {});
  ~GuardedHttpServer() override;

  const ConnectionLimits& limits() const { return limits_; }
  // After binding: lets the system queue as many connections as it allows
  // before they are accepted (the library asks for a handful), so a burst
  // of connections is not slowed down by dropped handshakes.
  void widen_backlog();
  // Accepted connections not yet given a worker.
  size_t waiting() const;
  // True while the request being answered on this thread went past the
  // byte cap (the handler's answer is then replaced by 413).
  static bool request_over_limit();

  class Queue;

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  std::atomic<size_t> waiting_{0};
};
