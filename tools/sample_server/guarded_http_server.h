// An HTTP server that misbehaving clients cannot stall: the HTTP library's
// request handling over connections of our own. One reader thread takes in
// every connection's request bytes without holding a worker; a connection
// reaches one of the WORKERS only once its whole request has arrived, or
// once it has sent as much as the reader holds for it (a large body), and
// whole requests go first. So clients that send their head or body slowly,
// or nothing at all, wait in the reader until their time-outs, however many
// they are, while others are answered. A worker whose request drags on
// gives way after a grace time when others wait. Every read has a time-out,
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
  size_t max_waiting = 4096;            // open connections not being served; more are closed at once
  size_t max_request_bytes = (size_t{9} << 20);  // head and body as sent, framing included
  std::chrono::milliseconds read_timeout{5000};      // between two reads of a request
  std::chrono::milliseconds write_timeout{10000};    // before a blocked write fails
  std::chrono::milliseconds idle_timeout{5000};      // before the next request of a connection
  std::chrono::milliseconds request_limit{30000};    // for a whole request to arrive
  std::chrono::milliseconds slow_grace{3000};        // a served request older than this gives way to waiting ones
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
  // Connections ready for a worker and not yet given one.
  size_t waiting() const;
  // True while the request being answered on this thread went past the
  // byte cap (the handler's answer is then replaced by 413).
  static bool request_over_limit();

  class Queue;
  struct Connection;

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Answers the connection's next request, whose first bytes it holds;
  // false when the connection is done with (closed).
  bool serve_one(Connection& connection);

  ConnectionLimits limits_;
  std::atomic<size_t> waiting_{0};
  Queue* queue_ = nullptr;  // while the server listens
};
