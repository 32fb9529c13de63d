// The one table of the page's named commands. Each entry says where the
// command runs, which arguments the page must send (checked before the body
// runs, so bodies may read them without further checks) and the body.
//
// An area fills in its command by putting its body in the entry: a command
// whose body is still null answers "command {name} is not available yet".
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

// The lanes of the commands. Commands that may wait (on a server, a lock, a
// download) and commands that answer at once never share a lane, so however
// many waits pile up, a short command never queues behind them.
enum class RunsOn {
  MainThread,  // short window, parse or hash work inside the dispatcher
  Task,        // a worker of task_pool() (queued when all are busy); may block for minutes
  Quick,       // a worker of quick_pool(): local reads only, never the network or
               // a lock that is held across a download
};

enum class ArgType { String, Bool, Object, OptionalString };

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

// Answers a call; called exactly once, on the main thread.
using CommandReply = std::function<void(Result<nlohmann::json>)>;

// A command that answers when it returns. Task bodies run off the main
// thread and may block; main-thread bodies must stay short.
using CommandBody = Result<nlohmann::json> (*)(const nlohmann::json& args, const CommandEnv& env);
// A main-thread command that answers later (still on the main thread), for
// window state that changes asynchronously.
using DeferredBody = void (*)(const nlohmann::json& args, const CommandEnv& env, CommandReply reply);

struct CommandSpec {
  std::string_view name;
  RunsOn runs;
  std::vector<ArgSpec> args;
  CommandBody body = nullptr;
  DeferredBody deferred = nullptr;
};

const std::vector<CommandSpec>& command_table();

// Exact, byte-for-byte match; nullptr when the name is not a command.
const CommandSpec* find_command(std::string_view name);
