/*
 * Hands each job to the installed poster or, without one, keeps it in a mutex-guarded queue until
 * drained.
 */
#include "base/main_thread.h"

#include <deque>
#include <mutex>

namespace {

std::mutex g_mutex;
std::function<void(MainJob)> g_poster;
std::deque<MainJob> g_queue;

}  // namespace

void post_to_main(MainJob job) {
  std::unique_lock lock(g_mutex);
  if (g_poster) {
    // Copied so the call runs unlocked: a poster that posts again would otherwise deadlock on
    // g_mutex.
    auto poster = g_poster;
    lock.unlock();
    poster(std::move(job));
    return;
  }
  g_queue.push_back(std::move(job));
}

void set_main_poster(std::function<void(MainJob)> poster) {
  std::lock_guard lock(g_mutex);
  g_poster = std::move(poster);
}

int drain_main_queue() {
  int ran = 0;
  for (;;) {
    MainJob job;
    {
      std::lock_guard lock(g_mutex);
      if (g_queue.empty()) return ran;
      job = std::move(g_queue.front());
      g_queue.pop_front();
    }
    job();
    ++ran;
  }
}
