// The window operations the window commands need, by window label. The
// platform layer implements them over GTK; tests use a recording fake. All
// calls happen on the main thread.
#pragma once

#include <functional>
#include <string>

#include "base/result.h"

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  virtual bool has_window(const std::string& label) = 0;
  virtual Result<bool> is_fullscreen(const std::string& label) = 0;
  // Requests the state and calls done (on the main thread) once the window
  // reports it, or after a time limit with whatever state it then has.
  virtual void set_fullscreen(const std::string& label, bool on,
                              std::function<void(Result<bool>)> done) = 0;

  // Leaves the minimized state, switches fullscreen on, shows the window and
  // gives it the focus; every failure is ignored.
  virtual void present_fullscreen(const std::string& label) = 0;
  // Leaves the minimized state and gives the focus; failures ignored.
  virtual void unminimize_and_focus(const std::string& label) = 0;
  // Switches fullscreen off and closes the window as the user would.
  virtual void close_window(const std::string& label) = 0;

  // Builds the textbook window on the page "index.html?<query>", placed on
  // the main window's monitor, then presents it fullscreen. The failure text
  // is the platform's description of what went wrong.
  virtual Result<void> create_textbook_window(const std::string& query,
                                              const std::string& title) = 0;
};
