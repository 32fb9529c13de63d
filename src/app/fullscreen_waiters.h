// The fullscreen requests of one window that wait for the window manager to
// confirm the new state. Each request is answered exactly once: when the
// window reaches the state it asked for, when its own time limit passes
// (with the state as it then is), or when the window goes away. Every
// request has an id of its own, unique in the process, so a time limit
// reaches only its own request, never a later one or one of another window
// that came to carry the same label.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"

class FullscreenWaiters {
 public:
  using Done = std::function<void(Result<bool>)>;

  // Registers a request for `target`; answers its id.
  uint64_t add(bool target, Done done);

  // The window's fullscreen state is now `state`: answers the requests that
  // asked for it; the others go on waiting.
  void answer_matching(bool state);

  // The time limit of request `id`: answers it alone with `state`. False
  // when it is not here (already answered, or another window's).
  bool answer_one(uint64_t id, bool state);

  // The window is gone: answers every request with the failure.
  void fail_all(const std::string& why);

  bool empty() const { return waiting_.empty(); }

 private:
  struct Waiter {
    uint64_t id;
    bool target;
    Done done;
  };
  std::vector<Waiter> waiting_;
};
