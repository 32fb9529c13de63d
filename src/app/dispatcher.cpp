/*
 * Runs a named command from the page and delivers its answer. dispatch_command finds the entry,
 * and run_command wraps the reply so it fires once, then takes one of two roads: main-thread
 * commands run before it returns, while others are queued on a pool and post their result back to
 * the main thread. On both roads the arguments are parsed and checked before the body sees them.
 * Failures and exceptions become error replies.
 */
#include "app/dispatcher.h"

#include <atomic>
#include <exception>
#include <memory>

#include "base/main_thread.h"
#include "base/text.h"
#include "base/thread_pool.h"

namespace {

std::string invalid_args(const CommandSpec& spec, std::string_view key, std::string_view why) {
  std::string text = "invalid args ";
  if (!key.empty()) text += "`" + std::string(key) + "` ";
  text += "for command `" + std::string(spec.name) + "`: " + std::string(why);
  return text;
}

const char* json_type_name(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    default: return "a number";
  }
}

std::string exception_text(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "command failed with an unknown error";
  }
}

Failure not_available(const CommandSpec& spec) {
  return fail("command " + std::string(spec.name) + " is not available yet");
}

// The pool side of a call, run on a worker. Catching everything here turns a throwing body into an
// ordinary failure, so the job still reaches the step that posts the answer. Arguments are checked
// first, so bad ones are reported even for a command without a body. The deferred field is not
// consulted on this road.
Result<nlohmann::json> run_body(const CommandSpec& spec, const std::string& args_json,
                                const CommandEnv& env) {
  try {
    auto args = parse_command_args(spec, args_json);
    if (!args) return args.failure();
    if (!spec.body) return not_available(spec);
    return spec.body(*args, env);
  } catch (...) {
    return fail(exception_text(std::current_exception()));
  }
}

// Guarantees one answer per call even when a deferred body drops or repeats
// its reply.
CommandReply answer_once(CommandReply reply, const std::string& name) {
  struct State {
    CommandReply reply;
    std::atomic<bool> done{false};
    std::string name;
    // Runs when the last copy of the callback is gone. If no answer was given by then, the caller
    // gets this failure instead of waiting forever.
    ~State() {
      if (!done.exchange(true) && reply)
        reply(fail("command " + clip_for_message(name) + " ended without an answer"));
    }
  };
  auto state = std::make_shared<State>();
  state->reply = std::move(reply);
  state->name = name;
  return [state](Result<nlohmann::json> result) {
    // The exchange lets exactly one caller through, even if two threads answer together; later
    // answers are dropped silently.
    if (state->done.exchange(true)) return;
    state->reply(std::move(result));
  };
}

}  // namespace

std::string command_not_found_text(std::string_view name) {
  return "command " + clip_for_message(name) + " not found";
}

Result<void> check_command_args(const CommandSpec& spec, const nlohmann::json& args) {
  if (spec.args.empty()) return success();  // nothing to read; anything goes
  if (!args.is_object()) {
    return fail(invalid_args(spec, "", std::string("expected an object, got ") + json_type_name(args)));
  }
  for (const auto& arg : spec.args) {
    const auto it = args.find(arg.key);
    const bool present = it != args.end();
    switch (arg.type) {
      case ArgType::OptionalString:
        if (present && !it->is_null() && !it->is_string())
          return fail(invalid_args(spec, arg.key,
                                   std::string("expected a string or null, got ") + json_type_name(*it)));
        break;
      case ArgType::String:
      case ArgType::Bool:
      case ArgType::Object: {
        // A required key sent as null passes this test but fails the type check below, with
        // "expected a string, got null" for a String. Keys the entry does not list are ignored.
        if (!present) return fail(invalid_args(spec, arg.key, "missing required key"));
        const bool fits = arg.type == ArgType::String   ? it->is_string()
                          : arg.type == ArgType::Bool   ? it->is_boolean()
                                                        : it->is_object();
        if (!fits) {
          const char* want = arg.type == ArgType::String ? "a string"
                             : arg.type == ArgType::Bool ? "a boolean"
                                                         : "an object";
          return fail(invalid_args(spec, arg.key,
                                   std::string("expected ") + want + ", got " + json_type_name(*it)));
        }
        break;
      }
    }
  }
  return success();
}

Result<nlohmann::json> parse_command_args(const CommandSpec& spec, std::string_view args_json) {
  nlohmann::json args;
  if (args_json.empty()) {
    args = nlohmann::json::object();
  } else {
    // With exceptions off, bad JSON yields a discarded value, which must be caught before the type
    // checks look at it.
    args = nlohmann::json::parse(args_json, nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) return fail(invalid_args(spec, "", "the argument object is not valid JSON"));
  }
  TRY_RESULT(check_command_args(spec, args));
  return args;
}

std::string to_page_json(const nlohmann::json& value) {
  // Compact output with non-ASCII text left as UTF-8. The replace handler puts U+FFFD in place of
  // invalid bytes, where the default handler would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool dispatch_command(CommandCall& call) {
  const CommandSpec* spec = find_command(call.name);
  // On false the call is untouched and its reply unused, so answering remains the caller's job.
  if (!spec) return false;
  run_command(*spec, call);
  return true;
}

void run_command(const CommandSpec& spec_ref, CommandCall& call) {
  run_command(spec_ref, call, spec_ref.runs == RunsOn::Quick ? quick_pool() : task_pool());
}

void run_command(const CommandSpec& spec_ref, CommandCall& call, ThreadPool& pool) {
  const CommandSpec* spec = &spec_ref;
  CommandReply reply = answer_once(std::move(call.reply), call.name);

  if (spec->runs == RunsOn::MainThread) {
    try {
      auto args = parse_command_args(*spec, call.args_json);
      if (!args) {
        reply(args.failure());
      } else if (spec->deferred) {
        // The body gets a copy of the reply, leaving one here for the catch below. The arguments
        // are a local of this block: a body that answers later must copy what it needs before
        // returning.
        spec->deferred(*args, call.env, reply);
      } else if (!spec->body) {
        reply(not_available(*spec));
      } else {
        reply(spec->body(*args, call.env));
      }
    } catch (...) {
      // If the body had already answered before throwing, answer_once discards this second reply.
      reply(fail(exception_text(std::current_exception())));
    }
    return;
  }

  // The reply is shared with the job so that a job the pool could not take
  // is still answered, with the reason.
  auto shared_reply = std::make_shared<CommandReply>(std::move(reply));
  // The job owns copies of the entry, the argument text and the environment, because the caller's
  // objects may be gone by the time a worker picks it up.
  auto queued = pool.submit([spec = spec_ref, args_json = std::move(call.args_json),
                             env = std::move(call.env), shared_reply]() mutable {
    auto result = std::make_shared<Result<nlohmann::json>>(run_body(spec, args_json, env));
    // The result sits behind a shared pointer so that the posted function stays copyable and can
    // still move the value out when it runs.
    post_to_main([shared_reply, result] { (*shared_reply)(std::move(*result)); });
  });
  // Reached when the pool refuses the job; this answer is given directly on the calling thread.
  if (!queued) (*shared_reply)(fail("command " + std::string(spec->name) + " could not run: " + queued.error()));
}
