/*
 * Drives FullscreenWaiters through its calls and checks who gets answered, with Answers recording
 * results by name. A request is added with the state it waits for and a callback, and leaves the
 * list once: by its id, by a matching state, or by a failure sent to all. Each test ends by
 * checking the recorded results, the emptiness of the list, or both.
 */
#include "app/fullscreen_waiters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// What each request got, by name; "fail: ..." for a failure.
struct Answers {
  std::map<std::string, std::string> got;
  // The callback keeps a pointer to this object, so the Answers must outlive every waiter that may
  // still call it. The name is copied in.
  FullscreenWaiters::Done to(std::string name) {
    return [this, name](Result<bool> r) {
      EXPECT_FALSE(got.count(name)) << name << " answered twice";
      got[name] = r.ok() ? (*r ? "true" : "false") : "fail: " + r.error();
    };
  }
};

}  // namespace

TEST(FullscreenWaiters, ATimeLimitAnswersOnlyItsOwnRequest) {
  Answers a;
  FullscreenWaiters window;
  const uint64_t first = window.add(true, a.to("first"));
  window.add(true, a.to("second"));  // asked later: its own limit is still running
  EXPECT_TRUE(window.answer_one(first, false));
  EXPECT_EQ(a.got, (std::map<std::string, std::string>{{"first", "false"}}));
  EXPECT_FALSE(window.answer_one(first, false));  // already answered
  window.answer_matching(true);
  EXPECT_EQ(a.got["second"], "true");
  EXPECT_TRUE(window.empty());
}

TEST(FullscreenWaiters, ALimitNeverReachesAnotherWindowOfTheSameLabel) {
  Answers a;
  FullscreenWaiters closed, reopened;
  const uint64_t old_request = closed.add(true, a.to("old"));
  closed.fail_all("the window was closed");
  // Both objects are at their first request here, so ids counted separately per object would
  // collide and the old id would answer "new".
  reopened.add(true, a.to("new"));
  // The old request's limit finds the new window under the label.
  EXPECT_FALSE(reopened.answer_one(old_request, false));
  EXPECT_EQ(a.got, (std::map<std::string, std::string>{{"old", "fail: the window was closed"}}));
  EXPECT_FALSE(reopened.empty());
}

TEST(FullscreenWaiters, AStateAnswersTheRequestsThatAskedForIt) {
  Answers a;
  FullscreenWaiters window;
  window.add(true, a.to("on"));
  window.add(false, a.to("off"));
  window.add(true, a.to("on again"));
  window.answer_matching(true);
  EXPECT_EQ(a.got, (std::map<std::string, std::string>{{"on", "true"}, {"on again", "true"}}));
  window.answer_matching(false);
  EXPECT_EQ(a.got["off"], "false");
  EXPECT_TRUE(window.empty());
}

TEST(FullscreenWaiters, AnAnswerMayAskAgain) {
  Answers a;
  FullscreenWaiters window;
  // The callback adds to the list that is being answered, so the new request must survive that
  // pass. It waits for false, hence still pending afterwards.
  window.add(true, [&](Result<bool>) { window.add(false, a.to("next")); });
  window.answer_matching(true);
  EXPECT_FALSE(window.empty());
  window.answer_matching(false);
  EXPECT_EQ(a.got["next"], "false");
}
