// A pool of threads for work that blocks (file reads, network, locks). Threads
// are started on demand up to a limit and leave after a spell of idleness, so
// an unlimited pool costs nothing while quiet. Jobs run in submission order
// when a thread is free; a job never runs on the submitting thread. Jobs past
// the limit wait in the queue, so a burst of submissions costs memory for the
// queued closures only, never threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>

#include "base/result.h"

// Starts a detached thread running `loop`, or tells why it could not (the
// system's reason, e.g. "could not start a thread: Resource temporarily
// unavailable"). Never throws.
Result<void> start_detached_thread(std::function<void()> loop);

class ThreadPool {
 public:
  static constexpr size_t UNLIMITED = std::numeric_limits<size_t>::max();

  // Starts a detached thread running the given loop, or tells why it could
  // not. Tests put in one that fails.
  using ThreadStarter = std::function<Result<void>(std::function<void()> loop)>;

  explicit ThreadPool(size_t max_threads,
                      std::chrono::milliseconds idle_exit = std::chrono::seconds(30),
                      ThreadStarter start_thread = {});
  // Waits for every queued and running job, then for the threads to leave.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues the job. Fails only when the job would never run: no thread of
  // the pool is alive and a new one cannot be started (the job is dropped
  // and the failure names the system's reason).
  Result<void> submit(std::function<void()> job);

  size_t thread_count() const;

 private:
  void worker_loop();

  const size_t max_threads_;
  const std::chrono::milliseconds idle_exit_;
  const ThreadStarter start_thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable all_gone_;
  std::deque<std::function<void()>> queue_;
  size_t threads_ = 0;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// The process-wide pools. Never destroyed: commands may still be blocked on
// the network when the last window closes, and the process must not wait.
// task_pool: commands, at most TASK_POOL_THREADS at once; a command may wait
// minutes on a download or a lock, so the pool is wide enough that a few long
// installs leave room for every short command. blocking_pool: zorvik-bank
// requests and other short file work, at most 32 at once.
// quick_pool: commands that answer from local state at once, at most
// QUICK_POOL_THREADS at once, apart from task_pool so that they never wait
// behind commands that wait.
inline constexpr size_t TASK_POOL_THREADS = 64;
inline constexpr size_t QUICK_POOL_THREADS = 8;
ThreadPool& task_pool();
ThreadPool& quick_pool();
ThreadPool& blocking_pool();
