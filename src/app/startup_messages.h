// What the learner reads when the application cannot start (a heading and
// a line on what to do) or while it waits for its data folder, in the
// system's language when the page has a dictionary for it, else English.
// The technical failure text goes below them unchanged (and to standard
// error).
#pragma once

#include <functional>
#include <optional>
#include <string>

enum class StartupProblem {
  Failed,          // start-up stopped with a failure text
  AlreadyRunning,  // another process uses the data directory
  NoLock,          // the data directory's file system refuses the lock that keeps a second copy out
};

struct StartupMessage {
  std::string heading;
  std::string advice;
};

// The interface language for the system's locale settings, read through
// `env` (LANGUAGE's list first, then LC_ALL, LC_MESSAGES and LANG): one of
// the page's language codes ("zh", "zh-TW", "ja", "en", "id", "vi", "th",
// "lo", "my", "km", "mn"), "en" when none of them is asked for.
std::string startup_language(const std::function<std::optional<std::string>(const char* name)>& env);
std::string startup_language();  // from the process environment

StartupMessage startup_message(const std::string& language, StartupProblem problem);

// The small window a launch shows while it waits for the copy before it to
// let go of the data folder; `stop` labels the button that gives up.
struct StartupWaitMessage {
  std::string heading;
  std::string advice;
  std::string stop;
};

StartupWaitMessage startup_wait_message(const std::string& language);
