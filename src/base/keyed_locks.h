// Locks by name: holders of one key wait for each other, holders of
// different keys never do. An entry lives only while some holder has or
// waits for its key, so the table stays as small as the work in flight.
//
//   KeyedLocks locks;
//   auto held = locks.lock(cache_file.string());  // waits for that file only
#pragma once

#include <map>
#include <mutex>
#include <string>

class KeyedLocks {
 public:
  class Held {
   public:
    Held(Held&& other) noexcept : owner_(other.owner_), key_(std::move(other.key_)) {
      other.owner_ = nullptr;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held& operator=(Held&&) = delete;
    ~Held() {
      if (owner_) owner_->release(key_);
    }

   private:
    friend class KeyedLocks;
    Held(KeyedLocks* owner, std::string key) : owner_(owner), key_(std::move(key)) {}
    KeyedLocks* owner_;
    std::string key_;
  };

  // Waits until no other holder has `key`, then holds it until the result
  // goes out of scope.
  [[nodiscard]] Held lock(const std::string& key) {
    Entry* entry = nullptr;
    {
      std::lock_guard table(table_lock_);
      entry = &entries_[key];  // std::map nodes stay where they are
      ++entry->users;
    }
    entry->mutex.lock();
    return Held(this, key);
  }

  // Keys held or waited for now (for tests).
  size_t size() const {
    std::lock_guard table(table_lock_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::mutex mutex;
    int users = 0;
  };

  void release(const std::string& key) {
    std::lock_guard table(table_lock_);
    auto it = entries_.find(key);
    it->second.mutex.unlock();
    if (--it->second.users == 0) entries_.erase(it);
  }

  mutable std::mutex table_lock_;
  std::map<std::string, Entry> entries_;
};
