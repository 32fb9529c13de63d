// The pack manager's share of RuntimeState: the store lock, the per-exam
// install locks, the list of available pack updates, and the one background
// thread that learns about updates. Built with RuntimeState, never replaced;
// every member guards itself.
//
// Lock order: an exam's install lock before the store lock; the updates lock
// is a leaf (nothing else is taken while it is held).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "packs/pack_manifest.h"

// One entry of get_pack_state's availableUpdates.
struct PackUpdateOffer {
  std::string category_id;
  std::string latest_version;
  std::optional<std::string> changelog;
  uint64_t changed_practice_count = 0;
  std::vector<MockDiffWire> changed_mock_papers;
};

class PackStoreState {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  PackStoreState();
  ~PackStoreState();
  PackStoreState(const PackStoreState&) = delete;
  PackStoreState& operator=(const PackStoreState&) = delete;

  // Held across re-mounting all installed packs and across an install's
  // mount + retire + record, so a re-mount never mounts a directory that an
  // install is about to delete, and every read-update-write of
  // installed_packs.json is one critical section.
  std::mutex& store_lock() const { return store_lock_; }

  // Installs of one exam run one at a time (they share the ".part" files);
  // installs of different exams run in parallel.
  std::shared_ptr<std::mutex> install_lock(const std::string& exam_id) const;

  // Available updates, in the order they were learnt.
  std::vector<PackUpdateOffer> available_updates() const;
  // Drops every offer of the category, keeping the order of the rest.
  void remove_update(const std::string& category_id) const;
  // Replaces the category's offer in place, or appends it.
  void put_update(PackUpdateOffer offer) const;

  // True at most once per exam within `interval` (the caller then checks);
  // the clock is steady_clock unless a test sets its own.
  bool claim_update_check(const std::string& exam_id, std::chrono::minutes interval) const;
  void set_clock(Clock clock);

  // Runs jobs one after another on one background thread, started on first
  // use and joined (after `stopping()` turns true) when the state goes away.
  // A job posted with a delay waits for it without holding the queue.
  void post_background(std::function<void()> job,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(0)) const;
  bool stopping() const { return stopping_.load(); }
  // Waits until every job posted so far has finished (tests).
  void drain_background() const;

 private:
  void background_loop() const;

  mutable std::mutex store_lock_;

  mutable std::mutex install_locks_guard_;
  mutable std::map<std::string, std::shared_ptr<std::mutex>> install_locks_;

  mutable std::mutex updates_lock_;
  mutable std::vector<PackUpdateOffer> updates_;
  mutable std::map<std::string, std::chrono::steady_clock::time_point> last_checks_;
  Clock clock_;

  mutable std::mutex jobs_lock_;
  mutable std::condition_variable jobs_cv_;
  mutable std::deque<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> jobs_;
  mutable size_t jobs_running_ = 0;
  mutable std::thread worker_;
  mutable std::atomic<bool> stopping_{false};
};
