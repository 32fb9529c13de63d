// Routes the page's named commands: finds the command by its exact name,
// checks the arguments against the table, and runs it on the main thread or
// as a task of its own, whose answer is handed back to the main thread. Any
// exception inside a command becomes its failure text; every call is
// answered exactly once.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/command_table.h"
#include "core/command_env.h"

class ThreadPool;

struct CommandCall {
  std::string name;
  std::string args_json;  // the page's argument object as JSON text
  CommandEnv env;
  CommandReply reply;  // called exactly once, on the main thread
};

// Called on the main thread. False when the name is not a command: the call
// is then untouched and the caller answers command_not_found_text().
bool dispatch_command(CommandCall& call);

std::string command_not_found_text(std::string_view name);

// Runs one command of the table (or a test's own entry) as dispatch does;
// Task commands go to task_pool() and Quick ones to quick_pool(), or either
// to the given pool. A command the pool cannot take is answered at once with
// a failure text that says why.
void run_command(const CommandSpec& spec, CommandCall& call);
void run_command(const CommandSpec& spec, CommandCall& call, ThreadPool& pool);

// Checks args against the command's declared argument types; the failure
// names the key and the command.
Result<void> check_command_args(const CommandSpec& spec, const nlohmann::json& args);

// Parses the argument text; a parse failure is an invalid-arguments failure.
Result<nlohmann::json> parse_command_args(const CommandSpec& spec, std::string_view args_json);

// JSON text for the page, never throwing: invalid UTF-8 inside strings is
// replaced rather than refused.
std::string to_page_json(const nlohmann::json& value);
