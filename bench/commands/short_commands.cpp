// Short commands beside stalled downloads. A loopback server accepts every
// connection and never answers; 70 ensure_exam_pack calls wait on it (every
// worker of the command pool taken, the rest queued). Meanwhile the page's
// short commands (get_storage_space, get_pack_state, fetch_bank_file) are
// dispatched one after another and timed from dispatch to their answer on
// the main queue, against the same commands on an idle application. Also
// printed: the process's thread count against its bound.
//
//   bench/commands/run.sh [short calls, default 300] [stalled calls, default 70]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.h"
#include "app/startup.h"
#include "bank/bank_registry.h"
#include "bank/exam_codes.h"
#include "base/main_thread.h"
#include "base/thread_pool.h"
#include "pack_fixtures.h"
#include "packs/installed_packs.h"
#include "test_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Accepts connections and holds them open without a byte of answer.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 512) != 0) {
      std::perror("silent server");
      std::exit(1);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    std::thread([this] {
      for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::lock_guard lock(held_lock_);
        held_.push_back(client);
      }
    }).detach();
  }
  int port() const { return port_; }
  size_t held() {
    std::lock_guard lock(held_lock_);
    return held_.size();
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::mutex held_lock_;
  std::vector<int> held_;
};

class NoEvents final : public EventSink {
 public:
  void emit_to_all(const std::string&, const nlohmann::json&) override {}
};

int thread_count() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return -1;
}

struct Figures {
  double p50 = 0, p95 = 0, max = 0;
  int peak_threads = 0;
};

// Dispatches `calls` short commands one after another, each waited for on
// the main queue; the time of each from dispatch to answer.
Figures time_short_commands(const std::shared_ptr<const RuntimeState>& state, EventSink* events, int calls) {
  const char* names[] = {"get_storage_space", "get_pack_state", "fetch_bank_file"};
  std::vector<double> ms;
  Figures f;
  for (int i = 0; i < calls; ++i) {
    const std::string name = names[i % 3];
    const std::string args = name == "fetch_bank_file" ? R"({"path":"/zv-banks/crop/bundle.json"})" : "{}";
    bool answered = false;
    bool ok = false;
    CommandEnv env;
    env.runtime = state;
    env.events = events;
    CommandCall call{name, args, env, [&](Result<nlohmann::json> r) {
                       answered = true;
                       ok = r.ok();
                     }};
    const auto start = Clock::now();
    dispatch_command(call);
    while (!answered) {
      if (drain_main_queue() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!ok) {
      std::fprintf(stderr, "%s failed\n", name.c_str());
      std::exit(1);
    }
    f.peak_threads = std::max(f.peak_threads, thread_count());
  }
  std::sort(ms.begin(), ms.end());
  f.p50 = ms[ms.size() / 2];
  f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  f.max = ms.back();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int short_calls = argc > 1 ? std::atoi(argv[1]) : 300;
  const int stalled_calls = argc > 2 ? std::atoi(argv[2]) : 70;
  SilentServer server;
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  ::setenv("ZORVIK_API_URL", origin.c_str(), 1);

  TestDir tmp;
  auto built = build_runtime_state(tmp.path());
  if (!built) {
    std::fprintf(stderr, "state: %s\n", built.error().c_str());
    return 1;
  }
  auto state = *built;
  // A mounted pack with a bundle of about 200 KiB for fetch_bank_file.
  std::string bundle = "[";
  while (bundle.size() < 200 * 1024) bundle += "\"問題の本文とその解説です。\",";
  bundle += "0]";
  PackBuildOptions options;
  options.exam_id = "ssw1-agriculture-crop";
  options.chunk_size = uint64_t{8} << 20;
  mount_pack(*state->registry, install_test_pack(tmp / "packs/ssw1-agriculture-crop/1.0.0",
                                                 {{"bundle.json", bundle}}, options));
  NoEvents events;

  const Figures idle = time_short_commands(state, &events, short_calls);

  // Installs of every category, several times over, all waiting on the
  // silent server (or on their exam's install lock behind one that does).
  std::vector<std::string> categories;
  for (const auto& row : CATEGORY_EXAM_IDS) categories.emplace_back(row.category_id);
  std::atomic<int> stalled_answered{0};
  for (int i = 0; i < stalled_calls; ++i) {
    CommandEnv env;
    env.runtime = state;
    env.events = &events;
    CommandCall call{"ensure_exam_pack",
                     nlohmann::json{{"categoryId", categories[i % categories.size()]}}.dump(), env,
                     [&](Result<nlohmann::json>) { ++stalled_answered; }};
    dispatch_command(call);
  }
  for (int i = 0; i < 600 && server.held() < std::min<size_t>(stalled_calls, categories.size()); ++i) {
    drain_main_queue();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const Figures loaded = time_short_commands(state, &events, short_calls);
  const int bound = static_cast<int>(TASK_POOL_THREADS + QUICK_POOL_THREADS) + 32 /* blocking pool */ + 8;

  std::printf("short commands (%d calls: get_storage_space, get_pack_state, fetch_bank_file of a %zu KiB bundle)\n",
              short_calls, bundle.size() / 1024);
  std::printf("  idle:                          p50 %6.2f ms  p95 %6.2f ms  max %7.2f ms  threads %d\n", idle.p50,
              idle.p95, idle.max, idle.peak_threads);
  std::printf("  %d downloads stalled (%zu held connections, %d answered): p50 %6.2f ms  p95 %6.2f ms  max %7.2f ms  "
              "threads %d\n",
              stalled_calls, server.held(), stalled_answered.load(), loaded.p50, loaded.p95, loaded.max,
              loaded.peak_threads);
  std::printf("goal: p95 under 50 ms with the downloads stalled: %s; threads at most %d: %s\n",
              loaded.p95 < 50 ? "met" : "missed", bound, loaded.peak_threads <= bound ? "met" : "missed");
  std::fflush(stdout);
  std::_Exit(0);  // the stalled commands are not waited for
}
