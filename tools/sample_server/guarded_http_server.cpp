#include "guarded_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// How long one wait lasts before the waiter looks again at whether it
// should give way or stop.
constexpr milliseconds SLICE{100};

// What the reader holds of one connection's request before a worker takes
// over the rest: as much as the worker's own buffer.
constexpr size_t READ_AHEAD = 16384;

// Set on the accepting thread for a connection that is to be closed at once
// because too many are already open.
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
  // `ahead`: the request's bytes the reader took in already (at most
  // READ_AHEAD), the first of them at `request_start`.
  ConnectionStream(socket_t sock, const GuardedHttpServer& server, std::string_view ahead,
                   Clock::time_point request_start)
      : sock_(sock), server_(server), request_start_(request_start) {
    len_ = std::min(ahead.size(), sizeof buffer_);
    std::copy_n(ahead.data(), len_, buffer_);
    request_bytes_ = len_;
  }

  bool has_buffered() const { return pos_ < len_; }
  bool over_limit() const { return over_limit_; }
  // What arrived beyond the answered request: the start of the next one.
  std::string take_buffered() {
    std::string rest(buffer_ + pos_, len_ - pos_);
    pos_ = len_ = 0;
    return rest;
  }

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
  // time-out, never past the request's time limit (counted from its first
  // byte, in the reader), and only until the grace time when other
  // connections wait for a worker.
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
  char buffer_[READ_AHEAD];
  size_t pos_ = 0;
  size_t len_ = 0;
  Clock::time_point request_start_;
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

// How far a connection's request has arrived, from the bytes read ahead.
enum class Arrival {
  Partial,    // more is to come, and the reader has room for it
  Whole,      // head and body are all there (or the head is one the library refuses at once)
  Streaming,  // the rest must be read as it comes: the read-ahead is full, or the client waits to be asked
};

bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

Arrival arrival_of(std::string_view bytes) {
  const size_t head_end = bytes.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return bytes.size() >= READ_AHEAD ? Arrival::Streaming : Arrival::Partial;
  const std::string_view body = bytes.substr(head_end + 4);
  std::optional<uint64_t> length;
  bool chunked = false, expects_continue = false;
  std::string_view lines = bytes.substr(0, head_end + 2);
  lines.remove_prefix(lines.find("\r\n") + 2);  // the request line
  while (!lines.empty()) {
    const size_t end = lines.find("\r\n");
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trimmed(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (equals_lower(name, "content-length")) {
      uint64_t n = 0;
      if (value.empty() || value.size() > 18) return Arrival::Whole;
      for (char c : value) {
        if (c < '0' || c > '9') return Arrival::Whole;
        n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      length = n;
    } else if (equals_lower(name, "transfer-encoding")) {
      chunked = true;
    } else if (equals_lower(name, "expect")) {
      expects_continue = true;
    }
  }
  bool whole = true;
  if (chunked) {
    whole = body.starts_with("0\r\n\r\n") || body.find("\r\n0\r\n\r\n") != std::string_view::npos;
  } else if (length) {
    whole = body.size() >= *length;
  }
  if (whole) return Arrival::Whole;
  // A client that waits for "100 Continue" sends its body only when asked.
  if (expects_continue || bytes.size() >= READ_AHEAD) return Arrival::Streaming;
  return Arrival::Partial;
}

}  // namespace

// An open connection between requests: what has arrived of the next one.
struct GuardedHttpServer::Connection {
  socket_t sock = INVALID_SOCKET;
  std::string bytes;
  int served = 0;                // requests answered on it
  Clock::time_point since;       // when it came to the reader
  Clock::time_point first_byte;  // of the request being read
  Clock::time_point last_read;
};

// The reader and a fixed set of workers. The reader polls every open
// connection that no worker serves and takes in its request bytes; a
// connection whose whole request is there joins the whole queue, one that
// must be read as it comes the streaming queue, and workers take from the
// whole queue first. Past max_waiting open connections the accepting thread
// closes a new one itself.
class GuardedHttpServer::Queue final : public httplib::TaskQueue {
 public:
  explicit Queue(GuardedHttpServer& server) : server_(server), limits_(server.limits_) {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    reader_ = std::thread([this] { read(); });
    for (size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { work(); });
  }
  ~Queue() override {
    if (wake_[0] >= 0) ::close(wake_[0]);
    if (wake_[1] >= 0) ::close(wake_[1]);
  }

  // On the accepting thread: the connection is handed to the reader, or
  // refused when too many are open.
  void enqueue(std::function<void()> fn) override {
    t_refusing = pending_.load() >= limits_.max_waiting;
    fn();
    t_refusing = false;
  }

  void admit(Connection connection) {
    {
      std::lock_guard lock(mutex_);
      if (!stopping_) {
        ++pending_;
        incoming_.push_back(std::move(connection));
        connection.sock = INVALID_SOCKET;
      }
    }
    if (connection.sock != INVALID_SOCKET) ::close(connection.sock);
    wake_reader();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    wake_reader();
    reader_.join();
    for (auto& worker : workers_) worker.join();
    for (auto* queue : {&incoming_, &whole_, &streaming_}) {
      for (auto& connection : *queue) ::close(connection.sock);
      queue->clear();
    }
  }

 private:
  void wake_reader() {
    if (wake_[1] >= 0) (void)!::write(wake_[1], "w", 1);
  }

  void read() {
    std::vector<Connection> reading;
    std::vector<pollfd> polled;
    char piece[READ_AHEAD];
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        for (auto& connection : incoming_) reading.push_back(std::move(connection));
        incoming_.clear();
      }
      polled.assign(1, pollfd{wake_[0], POLLIN, 0});
      for (const auto& connection : reading) polled.push_back({connection.sock, POLLIN, 0});
      if (::poll(polled.data(), polled.size(), static_cast<int>(SLICE.count())) < 0 && errno != EINTR) break;
      if (polled[0].revents) {
        while (::read(wake_[0], piece, sizeof piece) > 0) {
        }
      }
      const auto now = Clock::now();
      std::vector<Connection> still;
      for (size_t i = 0; i < reading.size(); ++i) {
        Connection& connection = reading[i];
        if (polled[i + 1].revents) {
          const size_t room = READ_AHEAD - connection.bytes.size();
          ssize_t got;
          do {
            got = ::recv(connection.sock, piece, room, MSG_DONTWAIT);
          } while (got < 0 && errno == EINTR);
          if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            drop(connection);
            continue;
          }
          if (got > 0) {
            if (connection.bytes.empty()) connection.first_byte = now;
            connection.last_read = now;
            connection.bytes.append(piece, static_cast<size_t>(got));
          }
        }
        const Arrival arrival = connection.bytes.empty() ? Arrival::Partial : arrival_of(connection.bytes);
        if (arrival != Arrival::Partial) {
          hand_over(std::move(connection), arrival == Arrival::Whole);
          continue;
        }
        const bool expired = connection.bytes.empty()
                                 ? now - connection.since >= limits_.idle_timeout
                                 : now - connection.last_read >= limits_.read_timeout ||
                                       now - connection.first_byte >= limits_.request_limit;
        if (expired) {
          drop(connection);
          continue;
        }
        still.push_back(std::move(connection));
      }
      reading.swap(still);
    }
    for (auto& connection : reading) drop(connection);
  }

  void drop(Connection& connection) {
    ::shutdown(connection.sock, SHUT_RDWR);
    ::close(connection.sock);
    --pending_;
  }

  void hand_over(Connection connection, bool whole) {
    {
      std::lock_guard lock(mutex_);
      (whole ? whole_ : streaming_).push_back(std::move(connection));
      server_.waiting_ = whole_.size() + streaming_.size();
    }
    ready_.notify_one();
  }

  void work() {
    for (;;) {
      Connection connection;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !whole_.empty() || !streaming_.empty(); });
        if (stopping_) return;
        auto& from = whole_.empty() ? streaming_ : whole_;
        connection = std::move(from.front());
        from.pop_front();
        server_.waiting_ = whole_.size() + streaming_.size();
        --pending_;
      }
      if (server_.serve_one(connection)) admit(std::move(connection));
    }
  }

  GuardedHttpServer& server_;
  const ConnectionLimits& limits_;
  int wake_[2] = {-1, -1};
  std::atomic<size_t> pending_{0};  // open connections no worker serves
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Connection> incoming_;
  std::deque<Connection> whole_, streaming_;
  bool stopping_ = false;
  std::thread reader_;
  std::vector<std::thread> workers_;
};

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [this] {
    queue_ = new Queue(*this);
    return queue_;
  };
}

GuardedHttpServer::~GuardedHttpServer() = default;

size_t GuardedHttpServer::waiting() const { return waiting_.load(); }

void GuardedHttpServer::widen_backlog() {
  const socket_t sock = svr_sock_;
  if (sock != INVALID_SOCKET) ::listen(sock, SOMAXCONN);
}

bool GuardedHttpServer::request_over_limit() { return t_over_limit; }

// On the accepting thread.
bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  if (t_refusing || !queue_) {
    static constexpr char BUSY[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)::send(sock, BUSY, sizeof BUSY - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(sock);
    return false;
  }
  const auto now = Clock::now();
  queue_->admit(Connection{sock, {}, 0, now, now, now});
  return true;
}

bool GuardedHttpServer::serve_one(Connection& connection) {
  ConnectionStream stream(connection.sock, *this, connection.bytes, connection.first_byte);
  t_over_limit = false;
  bool closed = false;
  const bool last = connection.served + 1 >= limits_.keep_alive_requests || svr_sock_ == INVALID_SOCKET;
  const bool answered = process_request(stream, last, closed, nullptr);
  const bool over_limit = stream.over_limit();
  t_over_limit = false;
  if (over_limit || !answered) {
    close_lingering(connection.sock);
    return false;
  }
  if (closed || last) {
    ::shutdown(connection.sock, SHUT_RDWR);
    ::close(connection.sock);
    return false;
  }
  // Kept alive: back to the reader with what it sent of its next request.
  const auto now = Clock::now();
  connection.bytes = stream.take_buffered();
  connection.served += 1;
  connection.since = connection.first_byte = connection.last_read = now;
  return true;
}
