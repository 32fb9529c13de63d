// While a launch waits for its data folder (the copy before it is ending,
// or is not answering a hand-over), a small window says so in the learner's
// language and offers to stop waiting. The wait runs the main loop, so the
// window stays drawn and the running copy's answer can arrive; the window
// appears only once the wait has lasted a moment, so a launch that waits a
// blink shows nothing.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/startup_messages.h"

class LaunchWait {
 public:
  LaunchWait(StartupWaitMessage message, std::string data_dir);
  ~LaunchWait();
  LaunchWait(const LaunchWait&) = delete;
  LaunchWait& operator=(const LaunchWait&) = delete;

  // Runs the main loop for `step`, or less when `done()` turns true or the
  // learner stops waiting. Answers whether to wait on.
  bool sleep(std::chrono::milliseconds step, const std::function<bool()>& done = nullptr);

  std::chrono::milliseconds waited() const { return waited_; }
  bool shown() const { return window_ != nullptr; }
  bool stopped_by_learner() const { return stopped_; }

  // Takes the window away (before a dialog, or when the wait is over).
  void close();

 private:
  void show();

  StartupWaitMessage message_;
  std::string data_dir_;
  GtkWidget* window_ = nullptr;
  std::chrono::milliseconds waited_{0};
  bool stopped_ = false;
};
