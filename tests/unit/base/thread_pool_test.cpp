#include "base/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

#include "base/main_thread.h"

using namespace std::chrono_literals;

TEST(ThreadPool, RunsJobsThatWaitForEachOtherWhenUnlimited) {
  // Every job waits until all have started: only possible when each gets a
  // thread of its own, as blocking commands need.
  ThreadPool pool(ThreadPool::UNLIMITED);
  constexpr int JOBS = 12;
  std::latch all_started(JOBS);
  std::atomic<int> finished{0};
  std::promise<void> done;
  for (int i = 0; i < JOBS; ++i) {
    pool.submit([&] {
      all_started.arrive_and_wait();
      if (++finished == JOBS) done.set_value();
    });
  }
  ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
  EXPECT_GE(pool.thread_count(), 1u);
}

TEST(ThreadPool, NeverExceedsItsLimitAndRunsEverything) {
  ThreadPool pool(2);
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::atomic<int> finished{0};
  std::promise<void> done;
  for (int i = 0; i < 40; ++i) {
    pool.submit([&] {
      const int now = ++running;
      int seen = peak.load();
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::yield();
      --running;
      if (++finished == 40) done.set_value();
    });
  }
  ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
  EXPECT_LE(peak.load(), 2);
  EXPECT_LE(pool.thread_count(), 2u);
}

TEST(ThreadPool, SurvivesAThrowingJob) {
  ThreadPool pool(1);
  std::promise<int> after;
  pool.submit([] { throw std::runtime_error("boom"); });
  pool.submit([&] { after.set_value(7); });
  auto f = after.get_future();
  ASSERT_EQ(f.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(f.get(), 7);
}

TEST(ThreadPool, IdleThreadsLeave) {
  ThreadPool pool(4, 1ms);
  std::promise<void> ran;
  pool.submit([&] { ran.set_value(); });
  ran.get_future().wait();
  // The idle spell is 1 ms; give the worker a generous while to notice.
  for (int i = 0; i < 5000 && pool.thread_count() != 0; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(pool.thread_count(), 0u);
}

TEST(MainQueue, RunsPostedJobsInOrderOnTheDrainingThread) {
  std::vector<int> order;
  const auto drainer = std::this_thread::get_id();
  std::thread([&] {
    post_to_main([&] { order.push_back(1); EXPECT_EQ(std::this_thread::get_id(), drainer); });
    post_to_main([&] {
      order.push_back(2);
      post_to_main([&] { order.push_back(3); });
    });
  }).join();
  EXPECT_EQ(drain_main_queue(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
