// What a command body receives besides its arguments: the shared state and
// the few platform services it may use. Command bodies never include GTK;
// the platform layer implements these interfaces, tests supply fakes.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/runtime_state.h"

// Sends an event to the pages of every window. Safe from any thread: the
// platform hands the emission to the main thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit_to_all(const std::string& event, const nlohmann::json& payload) = 0;
};

class FileDialogs;  // backup/file_dialogs.h
class WindowHost;   // core/window_host.h

struct CommandEnv {
  std::shared_ptr<const RuntimeState> runtime;
  EventSink* events = nullptr;
  FileDialogs* dialogs = nullptr;
  // The windows, and the label of the window whose page made the call. Only
  // the main-thread window commands use them.
  WindowHost* windows = nullptr;
  std::string caller_window;
};
