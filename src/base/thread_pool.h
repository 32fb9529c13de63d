// A pool of threads for work that blocks (file reads, network, locks). Threads
// are started on demand up to a limit and leave after a spell of idleness, so
// an unlimited pool costs nothing while quiet. Jobs run in submission order
// when a thread is free; a job never runs on the submitting thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>

class ThreadPool {
 public:
  static constexpr size_t UNLIMITED = std::numeric_limits<size_t>::max();

  explicit ThreadPool(size_t max_threads,
                      std::chrono::milliseconds idle_exit = std::chrono::seconds(30));
  // Waits for every queued and running job, then for the threads to leave.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void submit(std::function<void()> job);

  size_t thread_count() const;

 private:
  void worker_loop();

  const size_t max_threads_;
  const std::chrono::milliseconds idle_exit_;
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
// task_pool: one thread per running command, no limit (a command may wait
// minutes on a download or a lock). blocking_pool: zorvik-bank requests and
// other short file work, at most 32 at once.
ThreadPool& task_pool();
ThreadPool& blocking_pool();
