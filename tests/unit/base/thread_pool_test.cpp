/*
 * Exercises the worker pool and the main-thread queue under real concurrency. Jobs report back
 * through promises, latches and atomics, and waits on a job's result mostly have a 60 s limit so
 * that a stuck pool fails instead of hanging. Pool threads start on demand, leave when idle and
 * can be replaced by a custom starter, which lets a test make thread creation fail.
 */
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
    ASSERT_TRUE(pool.submit([&] {
      all_started.arrive_and_wait();
      // The atomic increment gives JOBS to exactly one job, so the promise is set once; a second
      // set_value would throw.
      if (++finished == JOBS) done.set_value();
    }).ok());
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
    ASSERT_TRUE(pool.submit([&] {
      const int now = ++running;
      int seen = peak.load();
      // Raises peak to now unless another job has already stored more. A failed exchange reloads
      // seen, so the loop ends as soon as now is no longer larger.
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::yield();
      --running;
      if (++finished == 40) done.set_value();
    }).ok());
  }
  ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
  EXPECT_LE(peak.load(), 2);
  EXPECT_LE(pool.thread_count(), 2u);
}

TEST(ThreadPool, SurvivesAThrowingJob) {
  ThreadPool pool(1);
  std::promise<int> after;
  ASSERT_TRUE(pool.submit([] { throw std::runtime_error("boom"); }).ok());
  // With a limit of one thread, this job runs only if the pool still works after the exception.
  ASSERT_TRUE(pool.submit([&] { after.set_value(7); }).ok());
  auto f = after.get_future();
  ASSERT_EQ(f.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(f.get(), 7);
}

TEST(ThreadPool, IdleThreadsLeave) {
  ThreadPool pool(4, 1ms);
  std::promise<void> ran;
  ASSERT_TRUE(pool.submit([&] { ran.set_value(); }).ok());
  ran.get_future().wait();
  // The idle spell is 1 ms; give the worker a generous while to notice.
  for (int i = 0; i < 5000 && pool.thread_count() != 0; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(pool.thread_count(), 0u);
}

TEST(MainQueue, RunsPostedJobsInOrderOnTheDrainingThread) {
  std::vector<int> order;
  const auto drainer = std::this_thread::get_id();
  // Joined before draining, so both outer jobs are queued from another thread and in a fixed
  // order.
  std::thread([&] {
    post_to_main([&] { order.push_back(1); EXPECT_EQ(std::this_thread::get_id(), drainer); });
    post_to_main([&] {
      order.push_back(2);
      post_to_main([&] { order.push_back(3); });
    });
  }).join();
  // The count includes job 3, which was posted while job 2 was running in this same drain.
  EXPECT_EQ(drain_main_queue(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ThreadPool, FailedThreadStartDropsTheJobOnlyWhenNoThreadIsLeft) {
  int starts = 0;
  ThreadPool pool(4, std::chrono::seconds(30), [&starts](std::function<void()> loop) -> Result<void> {
    // The first start succeeds and each later one fails.
    if (++starts > 1) return fail("could not start a thread: Resource temporarily unavailable");
    std::thread(std::move(loop)).detach();
    return success();
  });
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::promise<void> first_running, second_ran;
  ASSERT_TRUE(pool.submit([&] {
    first_running.set_value();
    open.wait();
  }).ok());
  // Waits until the single thread is held by the gate; an idle thread could take the next job
  // without a second start being tried.
  first_running.get_future().wait();
  // The second start fails, but the first thread is alive and takes the job
  // once it is free.
  ASSERT_TRUE(pool.submit([&] { second_ran.set_value(); }).ok());
  gate.set_value();
  ASSERT_EQ(second_ran.get_future().wait_for(60s), std::future_status::ready);

  ThreadPool broken(4, std::chrono::seconds(30), [](std::function<void()>) -> Result<void> {
    return fail("could not start a thread: Resource temporarily unavailable");
  });
  bool ran = false;
  auto refused = broken.submit([&] { ran = true; });
  // With no thread alive nobody could run the job, so submit reports the starter's error and the
  // job is dropped.
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "could not start a thread: Resource temporarily unavailable");
  EXPECT_EQ(broken.thread_count(), 0u);
  EXPECT_FALSE(ran);
}
