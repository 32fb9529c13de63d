#include "base/thread_pool.h"

#include <system_error>
#include <thread>

Result<void> start_detached_thread(std::function<void()> loop) {
  try {
    std::thread(std::move(loop)).detach();
    return success();
  } catch (const std::system_error& e) {
    return fail(std::string("could not start a thread: ") + e.code().message());
  }
}

ThreadPool::ThreadPool(size_t max_threads, std::chrono::milliseconds idle_exit,
                       ThreadStarter start_thread)
    : max_threads_(max_threads == 0 ? 1 : max_threads),
      idle_exit_(idle_exit),
      start_thread_(start_thread ? std::move(start_thread) : ThreadStarter(&start_detached_thread)) {}

ThreadPool::~ThreadPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  all_gone_.wait(lock, [this] { return threads_ == 0; });
}

Result<void> ThreadPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(job));
  // Start a thread when every running one is busy: a queued job must not
  // wait behind a job that blocks for minutes while the limit allows more.
  if (idle_ < queue_.size() && threads_ < max_threads_) {
    ++threads_;
    auto started = start_thread_([this] { worker_loop(); });
    if (!started) {
      --threads_;
      // A live thread will reach the job in its turn; with none, it would
      // wait forever, so it goes back to the caller as a failure.
      if (threads_ == 0) {
        queue_.pop_back();
        return started.failure();
      }
      wake_.notify_one();
    }
  } else {
    wake_.notify_one();
  }
  return success();
}

size_t ThreadPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void ThreadPool::worker_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      const bool woken = wake_.wait_for(lock, idle_exit_,
                                        [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (!woken) break;  // idle too long
      continue;
    }
    auto job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A job owns its own error reporting; a stray exception must not take
      // the whole process down with it.
    }
    job = nullptr;  // release captures outside the lock
    lock.lock();
  }
  --threads_;
  if (threads_ == 0) all_gone_.notify_all();
}

ThreadPool& task_pool() {
  static auto* pool = new ThreadPool(TASK_POOL_THREADS);
  return *pool;
}

ThreadPool& quick_pool() {
  static auto* pool = new ThreadPool(QUICK_POOL_THREADS);
  return *pool;
}

ThreadPool& blocking_pool() {
  static auto* pool = new ThreadPool(32);
  return *pool;
}
