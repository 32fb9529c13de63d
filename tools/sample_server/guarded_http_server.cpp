#include "guarded_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// How long one wait lasts before the waiter looks again at whether it
// should give way or stop.
constexpr milliseconds SLICE{100};

// Set on the accepting thread for a connection that is to be closed at once
// because too many are already waiting.
thread_local bool t_refusing = false;
thread_local bool t_over_limit = false;

int poll_for(int fd, short events, milliseconds wait) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready;
  }
}

void describe_address(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    port = ntohs(in6.sin6_port);
  }
  ip = text;
}

// One client connection as the HTTP library reads and writes it: buffered
// reads, each bounded by the read time-out, the request's time limit and
// its byte cap.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(socket_t sock, const GuardedHttpServer& server) : sock_(sock), server_(server) {}

  void begin_request() {
    request_start_ = Clock::now();
    request_bytes_ = len_ - pos_;
  }
  bool has_buffered() const { return pos_ < len_; }
  bool over_limit() const { return over_limit_; }

  bool is_readable() const override { return has_buffered() || wait_readable(); }
  bool is_writable() const override {
    return poll_for(sock_, POLLOUT, server_.limits().write_timeout) > 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (!has_buffered()) {
      if (over_limit_ || !wait_readable()) return -1;
      ssize_t got;
      do {
        got = ::recv(sock_, buffer_, sizeof buffer_, 0);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return got;
      request_bytes_ += static_cast<size_t>(got);
      if (request_bytes_ > server_.limits().max_request_bytes) {
        over_limit_ = true;
        t_over_limit = true;
        return -1;
      }
      pos_ = 0;
      len_ = static_cast<size_t>(got);
    }
    const size_t n = std::min(size, len_ - pos_);
    std::copy_n(buffer_ + pos_, n, ptr);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      describe_address(address, ip, port);
    }
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      describe_address(address, ip, port);
    }
  }
  socket_t socket() const override { return sock_; }

 private:
  // Waits for the next bytes of the current request: up to the read
  // time-out, never past the request's time limit, and only until the
  // grace time when other connections wait for a worker.
  bool wait_readable() const {
    const auto& limits = server_.limits();
    const auto read_deadline = Clock::now() + limits.read_timeout;
    const auto request_deadline = request_start_ + limits.request_limit;
    const auto deadline = std::min(read_deadline, request_deadline);
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline) return false;
      if (now - request_start_ >= limits.slow_grace && server_.waiting() > 0) return false;
      const auto wait = std::min(SLICE, std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds(1));
      const int ready = poll_for(sock_, POLLIN, wait);
      if (ready != 0) return ready > 0;
    }
  }

  socket_t sock_;
  const GuardedHttpServer& server_;
  char buffer_[16384];
  size_t pos_ = 0;
  size_t len_ = 0;
  Clock::time_point request_start_ = Clock::now();
  size_t request_bytes_ = 0;
  bool over_limit_ = false;
};

// After an answer to a request that was not read to its end: stop sending,
// then take in what the client still sends for a moment, so that closing
// does not reset the connection before the client has read the answer.
void close_lingering(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  char sink[16384];
  size_t drained = 0;
  const auto until = Clock::now() + milliseconds(1000);
  while (drained < (size_t{4} << 20) && Clock::now() < until) {
    if (poll_for(sock, POLLIN, SLICE) <= 0) continue;
    const ssize_t got = ::recv(sock, sink, sizeof sink, 0);
    if (got <= 0) break;
    drained += static_cast<size_t>(got);
  }
  ::close(sock);
}

}  // namespace

// A fixed set of workers taking accepted connections in order. Past
// max_waiting the accepting thread closes a connection itself.
class GuardedHttpServer::Queue final : public httplib::TaskQueue {
 public:
  Queue(std::atomic<size_t>& waiting, const ConnectionLimits& limits)
      : waiting_(waiting), max_waiting_(limits.max_waiting) {
    for (size_t i = 0; i < limits.workers; ++i) workers_.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      if (jobs_.size() < max_waiting_) {
        jobs_.push_back(std::move(fn));
        waiting_ = jobs_.size();
        ready_.notify_one();
        return;
      }
    }
    t_refusing = true;
    fn();
    t_refusing = false;
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        fn = std::move(jobs_.front());
        jobs_.pop_front();
        waiting_ = jobs_.size();
      }
      fn();
    }
  }

  std::atomic<size_t>& waiting_;
  const size_t max_waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [this] { return new Queue(waiting_, limits_); };
}

GuardedHttpServer::~GuardedHttpServer() = default;

size_t GuardedHttpServer::waiting() const { return waiting_.load(); }

void GuardedHttpServer::widen_backlog() {
  const socket_t sock = svr_sock_;
  if (sock != INVALID_SOCKET) ::listen(sock, SOMAXCONN);
}

bool GuardedHttpServer::request_over_limit() { return t_over_limit; }

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  if (t_refusing) {
    static constexpr char BUSY[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)::send(sock, BUSY, sizeof BUSY - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(sock);
    return false;
  }
  ConnectionStream stream(sock, *this);
  bool clean = true;
  for (int served = 0; served < limits_.keep_alive_requests; ++served) {
    // Waiting for the next request: up to the idle time-out, and only one
    // slice while other connections wait for a worker.
    bool ready = stream.has_buffered();
    const auto idle_since = Clock::now();
    while (!ready) {
      if (svr_sock_ == INVALID_SOCKET) break;
      const int polled = poll_for(sock, POLLIN, SLICE);
      if (polled != 0) {
        ready = polled > 0;
        break;
      }
      if (Clock::now() - idle_since >= limits_.idle_timeout || waiting() > 0) break;
    }
    if (!ready) break;

    stream.begin_request();
    t_over_limit = false;
    bool closed = false;
    const bool last = served + 1 == limits_.keep_alive_requests || svr_sock_ == INVALID_SOCKET;
    const bool answered = process_request(stream, last, closed, nullptr);
    if (stream.over_limit() || !answered) {
      clean = false;
      break;
    }
    if (closed) break;
  }
  t_over_limit = false;
  if (clean) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
  } else {
    close_lingering(sock);
  }
  return clean;
}
