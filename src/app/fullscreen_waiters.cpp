#include "app/fullscreen_waiters.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint64_t> g_next_id{1};

}  // namespace

uint64_t FullscreenWaiters::add(bool target, Done done) {
  const uint64_t id = g_next_id.fetch_add(1);
  waiting_.push_back({id, target, std::move(done)});
  return id;
}

// Answers are given after the list is settled: an answer may start the next
// request on the same window, which adds to the list.
void FullscreenWaiters::answer_matching(bool state) {
  std::vector<Waiter> answered;
  auto keep = std::stable_partition(waiting_.begin(), waiting_.end(),
                                    [state](const Waiter& w) { return w.target != state; });
  std::move(keep, waiting_.end(), std::back_inserter(answered));
  waiting_.erase(keep, waiting_.end());
  for (auto& waiter : answered) waiter.done(state);
}

bool FullscreenWaiters::answer_one(uint64_t id, bool state) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [id](const Waiter& w) { return w.id == id; });
  if (it == waiting_.end()) return false;
  Done done = std::move(it->done);
  waiting_.erase(it);
  done(state);
  return true;
}

void FullscreenWaiters::fail_all(const std::string& why) {
  std::vector<Waiter> answered;
  answered.swap(waiting_);
  for (auto& waiter : answered) waiter.done(fail(why));
}
