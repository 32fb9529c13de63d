/*
 * Exercises separate parts of PackStoreState: the ordered update offers, the spacing of update
 * checks, the per-exam install locks and the background jobs. Each test builds its own state, so
 * nothing carries over between them. Update checks run on a clock the test moves by hand, while
 * the background jobs run against real time.
 */
#include "packs/pack_store_state.h"

#include <gtest/gtest.h>

#include <future>

TEST(PackStoreState, UpdateOffersKeepTheirOrder) {
  PackStoreState state;
  state.put_update({"crop", "v2", "a", 1, {}});
  state.put_update({"unso-bus", "v5", std::nullopt, 0, {}});
  state.put_update({"hotel", "v3", std::nullopt, 0, {}});
  state.put_update({"crop", "v3", "b", 2, {}});  // replaced in place
  state.remove_update("unso-bus");
  state.remove_update("not-there");
  auto offers = state.available_updates();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].category_id, "crop");
  EXPECT_EQ(offers[0].latest_version, "v3");
  EXPECT_EQ(offers[1].category_id, "hotel");
}

TEST(PackStoreState, UpdateChecksAreSpacedPerExam) {
  PackStoreState state;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(100);
  // The lambda captures now by reference, so each += below moves the state's clock.
  state.set_clock([&] { return now; });
  const auto every = std::chrono::minutes(30);
  EXPECT_TRUE(state.claim_update_check("ssw1-bus", every));
  EXPECT_FALSE(state.claim_update_check("ssw1-bus", every));
  EXPECT_TRUE(state.claim_update_check("ssw1-taxi", every));
  now += std::chrono::minutes(29);
  EXPECT_FALSE(state.claim_update_check("ssw1-bus", every));
  // Exactly 30 minutes after the granted claim is enough. The refusals at minutes 0 and 29 must
  // not restart the interval, or this claim would fail too.
  now += std::chrono::minutes(1);
  EXPECT_TRUE(state.claim_update_check("ssw1-bus", every));
}

TEST(PackStoreState, InstallLocksArePerExam) {
  PackStoreState state;
  EXPECT_EQ(state.install_lock("a"), state.install_lock("a"));
  EXPECT_NE(state.install_lock("a"), state.install_lock("b"));
}

TEST(PackStoreState, BackgroundJobsRunInOrderAndStopWithTheState) {
  // Declared outside the block so it outlives the state whose jobs write to it.
  std::vector<int> ran;
  {
    PackStoreState state;
    for (int i = 0; i < 5; ++i) state.post_background([&ran, i] { ran.push_back(i); });
    state.drain_background();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    // A job far in the future must not hold up destruction.
    state.post_background([&ran] { ran.push_back(99); }, std::chrono::hours(1));
  }
  EXPECT_EQ(ran.size(), 5u);
}

TEST(PackStoreState, ADelayedJobDoesNotHoldUpOneDueNow) {
  PackStoreState state;
  std::promise<void> ran;
  // Posted first on purpose: a queue that waited on its oldest job would keep the next one past
  // the 30 seconds allowed below.
  state.post_background([] {}, std::chrono::hours(1));
  state.post_background([&ran] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}
