/*
 * Keeps the pack locks, the update offers and a queue of timed jobs for one worker thread.
 * post_background queues a job and wakes the worker, which runs the earliest due job with the
 * queue unlocked. Offers and jobs have separate mutexes, so a long job does not hold up a reader
 * of the offers. Destruction drops queued jobs and waits for a running one.
 */
#include "packs/pack_store_state.h"

#include <algorithm>

PackStoreState::PackStoreState() : clock_([] { return std::chrono::steady_clock::now(); }) {}

PackStoreState::~PackStoreState() {
  {
    std::lock_guard lock(jobs_lock_);
    stopping_ = true;
    jobs_.clear();
  }
  jobs_cv_.notify_all();
  // Joined with jobs_lock_ released, because the worker takes that lock again after its job.
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<std::mutex> PackStoreState::install_lock(const std::string& exam_id) const {
  std::lock_guard lock(install_locks_guard_);
  auto& slot = install_locks_[exam_id];
  if (!slot) slot = std::make_shared<std::mutex>();
  return slot;
}

std::vector<PackUpdateOffer> PackStoreState::available_updates() const {
  std::lock_guard lock(updates_lock_);
  return updates_;
}

void PackStoreState::remove_update(const std::string& category_id) const {
  std::lock_guard lock(updates_lock_);
  std::erase_if(updates_, [&](const PackUpdateOffer& o) { return o.category_id == category_id; });
}

void PackStoreState::put_update(PackUpdateOffer offer) const {
  std::lock_guard lock(updates_lock_);
  auto it = std::find_if(updates_.begin(), updates_.end(), [&](const PackUpdateOffer& o) {
    return o.category_id == offer.category_id;
  });
  if (it != updates_.end()) {
    *it = std::move(offer);
  } else {
    updates_.push_back(std::move(offer));
  }
}

bool PackStoreState::claim_update_check(const std::string& exam_id,
                                        std::chrono::minutes interval) const {
  std::lock_guard lock(updates_lock_);
  const auto now = clock_();
  auto it = last_checks_.find(exam_id);
  // With a 30 minute interval and a claim at minute 0, a call at minute 29 is refused and one at
  // minute 30 succeeds. A refusal leaves the stored time alone.
  if (it != last_checks_.end() && now - it->second < interval) return false;
  last_checks_[exam_id] = now;
  return true;
}

void PackStoreState::set_clock(Clock clock) {
  std::lock_guard lock(updates_lock_);
  clock_ = std::move(clock);
}

void PackStoreState::post_background(std::function<void()> job,
                                     std::chrono::milliseconds delay) const {
  std::lock_guard lock(jobs_lock_);
  if (stopping_) return;
  jobs_.emplace_back(std::chrono::steady_clock::now() + delay, std::move(job));
  if (!worker_.joinable()) worker_ = std::thread([this] { background_loop(); });
  jobs_cv_.notify_all();
}

void PackStoreState::drain_background() const {
  std::unique_lock lock(jobs_lock_);
  // Delayed jobs are waited for too. A job must not call this, since its own count in
  // jobs_running_ would keep it waiting.
  jobs_cv_.wait(lock, [&] { return (jobs_.empty() && jobs_running_ == 0) || stopping_; });
}

void PackStoreState::background_loop() const {
  std::unique_lock lock(jobs_lock_);
  for (;;) {
    jobs_cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    // The job due first, so a delayed job never holds up one due now.
    auto next = std::min_element(jobs_.begin(), jobs_.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto due = next->first;
    if (std::chrono::steady_clock::now() < due) {
      const size_t queued = jobs_.size();
      // A changed queue size means a new job, perhaps due earlier, so the loop chooses again.
      jobs_cv_.wait_until(lock, due, [&] { return stopping_.load() || jobs_.size() != queued; });
      continue;
    }
    // Taken out before unlocking, because a post during the run can invalidate deque iterators.
    auto job = std::move(next->second);
    jobs_.erase(next);
    ++jobs_running_;
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A failed check only means no offer this time.
    }
    lock.lock();
    --jobs_running_;
    jobs_cv_.notify_all();
  }
}
