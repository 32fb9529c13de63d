/*
 * Tests how a command call travels from its name and JSON arguments to exactly one answer.
 * dispatch_command looks the name up in the command table, while run_command takes a spec
 * directly, which lets tests use made-up commands. Bodies run inline or on a pool, depending on
 * the spec's lane, and pool answers come back through the main queue. The test thread plays the
 * main thread, so it must keep draining that queue or no pool answer arrives. Bodies that block
 * share global gates and counters, which each test sets before starting its calls.
 */
#include "app/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <optional>
#include <set>
#include <thread>

#include "base/main_thread.h"
#include "base/thread_pool.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Dispatches a call and runs the main queue until its answer arrives.
struct Answer {
  bool handled = false;
  // Stays empty until the callback runs, which tells a missing answer from a failed one.
  std::optional<Result<json>> result;
  std::thread::id answered_on;
};

// Goes through the command table, so only real command names are handled.
Answer call(const std::string& name, const std::string& args_json, CommandEnv env = {}) {
  Answer answer;
  CommandCall c{name, args_json, std::move(env), [&](Result<json> r) {
                  answer.result = std::move(r);
                  answer.answered_on = std::this_thread::get_id();
                }};
  answer.handled = dispatch_command(c);
  // An unhandled call never gets an answer, so the loop is skipped for it. Otherwise it sleeps
  // only when the queue was empty, and gives up after 60000 rounds, about a minute when idle, so
  // that a lost answer fails the test instead of hanging it.
  for (int i = 0; i < 60000 && answer.handled && !answer.result; ++i) {
    if (drain_main_queue() == 0) std::this_thread::sleep_for(1ms);
  }
  return answer;
}

// Skips the name lookup and runs the given spec, with an empty environment. As there is no lookup
// to fail, handled is simply set to true.
Answer run(const CommandSpec& spec, const std::string& args_json) {
  Answer answer;
  CommandCall c{std::string(spec.name), args_json, {}, [&](Result<json> r) {
                  answer.result = std::move(r);
                  answer.answered_on = std::this_thread::get_id();
                }};
  run_command(spec, c);
  answer.handled = true;
  for (int i = 0; i < 60000 && !answer.result; ++i) {
    if (drain_main_queue() == 0) std::this_thread::sleep_for(1ms);
  }
  return answer;
}

// Turns every outcome into text, so that a failed comparison prints what really happened, be it
// silence, a success value or another error.
std::string failure_of(const Answer& a) {
  if (!a.result) return "<no answer>";
  if (a.result->ok()) return "<success " + a.result->value().dump() + ">";
  return a.result->error();
}

}  // namespace

TEST(CommandTable, HoldsEveryCommandOnceWithItsThread) {
  const std::set<std::string> main_thread = {"get_window_fullscreen", "set_window_fullscreen",
                                             "open_textbook_window", "close_textbook_window",
                                             "open_external_url", "hash_question_source"};
  std::set<std::string> names;
  for (const auto& spec : command_table()) {
    SCOPED_TRACE(std::string(spec.name));
    // insert reports false for a name already present, which catches duplicates.
    EXPECT_TRUE(names.insert(std::string(spec.name)).second);
    // Compares both ways: a listed command that leaves the main thread fails, and so does an
    // unlisted one that moves onto it.
    EXPECT_EQ(spec.runs == RunsOn::MainThread, main_thread.count(std::string(spec.name)) == 1);
  }
  // Adding or removing a command means changing this count as well.
  EXPECT_EQ(names.size(), 22u);
  EXPECT_TRUE(names.count("get_pack_state"));
}

TEST(Dispatcher, LeavesUnknownNamesAndCaseVariantsToTheCaller) {
  // Names must match exactly: other case, surrounding spaces, the empty name and a name one letter
  // short are all refused.
  for (const char* name : {"no_such_command", "Hash_Question_Source", "HASH_QUESTION_SOURCE",
                           " hash_question_source", "hash_question_source ", "", "get_pack_stat"}) {
    SCOPED_TRACE(name);
    const Answer a = call(name, R"({"canonical":"x"})");
    EXPECT_FALSE(a.handled);
    EXPECT_FALSE(a.result.has_value());
  }
  EXPECT_EQ(command_not_found_text("foo"), "command foo not found");
  // The name comes from the caller, so the message must stay short even for a name of 100000
  // characters.
  EXPECT_LT(command_not_found_text(std::string(100000, 'x')).size(), 200u);
}

TEST(Dispatcher, RejectsMalformedArgumentsNamingKeyAndCommand) {
  struct Case {
    const char* command;
    const char* args;
    const char* want;
  };
  // A message names a key only when the argument object itself could be read; broken JSON or an
  // array is reported for the command as a whole. A required string given as null counts as the
  // wrong type, not as missing, whereas an optional one accepts null and says so in its message.
  const Case cases[] = {
      {"hash_question_source", R"({})",
       "invalid args `canonical` for command `hash_question_source`: missing required key"},
      {"hash_question_source", R"({"canonical":5})",
       "invalid args `canonical` for command `hash_question_source`: expected a string, got a number"},
      {"hash_question_source", R"({"canonical":null})",
       "invalid args `canonical` for command `hash_question_source`: expected a string, got null"},
      {"hash_question_source", R"([1,2])",
       "invalid args for command `hash_question_source`: expected an object, got an array"},
      {"hash_question_source", R"({"canonical":)",
       "invalid args for command `hash_question_source`: the argument object is not valid JSON"},
      // A lone surrogate, as JSON.stringify writes one, is not a text.
      {"hash_question_source", R"({"canonical":"\ud800"})",
       "invalid args for command `hash_question_source`: the argument object is not valid JSON"},
      {"set_window_fullscreen", R"({"fullscreen":"true"})",
       "invalid args `fullscreen` for command `set_window_fullscreen`: expected a boolean, got a string"},
      {"open_textbook_window", R"({"query":"a","title":3})",
       "invalid args `title` for command `open_textbook_window`: expected a string or null, got a number"},
      {"open_textbook_window", R"({"title":"t"})",
       "invalid args `query` for command `open_textbook_window`: missing required key"},
      {"ensure_exam_pack", R"({"categoryId":1})",
       "invalid args `categoryId` for command `ensure_exam_pack`: expected a string, got a number"},
      {"ensure_official_pdf", R"({"examId":"a","locale":"zh"})",
       "invalid args `filename` for command `ensure_official_pdf`: missing required key"},
      {"submit_feedback", R"({"input":"x"})",
       "invalid args `input` for command `submit_feedback`: expected an object, got a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    const Answer a = call(c.command, c.args);
    // Bad arguments still count as handled: the caller gets a failure through the callback, not
    // the false that an unknown name gives.
    ASSERT_TRUE(a.handled);
    EXPECT_EQ(failure_of(a), c.want);
  }
}

TEST(Dispatcher, RunsMainThreadCommandsBeforeReturning) {
  Answer answer;
  // The undeclared key "extra" must not cause a refusal.
  CommandCall c{"hash_question_source", R"({"canonical":"abc","extra":[1]})", {},
                [&](Result<json> r) { answer.result = std::move(r); }};
  ASSERT_TRUE(dispatch_command(c));
  ASSERT_TRUE(answer.result.has_value());  // no queue drained: answered inline
  EXPECT_EQ(answer.result->value(), "ba7816bf");
}


TEST(Dispatcher, AnswersNotAvailableForCommandsWithoutABody) {
  // Without a body there is nothing to run, yet the call still has to be answered.
  const CommandSpec spec{"future_command", RunsOn::Task, {}, nullptr};
  EXPECT_EQ(failure_of(run(spec, "{}")), "command future_command is not available yet");
}

Result<json> throwing_body(const json&, const CommandEnv&) {
  return json::parse("{not json");  // throws json::parse_error
}

// Throws when "v" is absent, so the specs that use it declare "v" as an argument and have it
// checked first.
Result<json> echo_body(const json& args, const CommandEnv&) { return args.at("v"); }

TEST(Dispatcher, TurnsExceptionsIntoFailureTexts) {
  // Both lanes are tried because an exception would escape to different places: out of a pool
  // thread's work, or into the caller of run_command.
  for (RunsOn runs : {RunsOn::Task, RunsOn::MainThread}) {
    const CommandSpec spec{"throws", runs, {}, &throwing_body};
    const std::string text = failure_of(run(spec, "{}"));
    EXPECT_NE(text.find("parse error"), std::string::npos) << text;
  }
}

TEST(Dispatcher, RunsTasksOffTheMainThreadAndAnswersOnIt) {
  // Static, so that the lambda can write it without a capture and still convert to a plain
  // function pointer.
  static std::thread::id body_thread;
  const CommandSpec spec{"where", RunsOn::Task, {{"v", ArgType::String}},
                         [](const json& args, const CommandEnv&) -> Result<json> {
                           body_thread = std::this_thread::get_id();
                           return args.at("v");
                         }};
  const Answer a = run(spec, R"({"v":"ok"})");
  ASSERT_TRUE(a.result && a.result->ok());
  EXPECT_EQ(a.result->value(), "ok");
  // Reading body_thread here is sound because the answer has already arrived, so the body has
  // finished writing it.
  EXPECT_NE(body_thread, std::this_thread::get_id());
  EXPECT_EQ(a.answered_on, std::this_thread::get_id());
}

// Two calls whose bodies each wait for the other to start: they only finish
// when the dispatcher runs them at the same time.
std::latch* g_both_started = nullptr;
// Blocks until both calls have arrived. Run one after the other, the first would wait for a second
// that never starts.
Result<json> waits_for_partner(const json& args, const CommandEnv&) {
  g_both_started->arrive_and_wait();
  return args.at("v");
}

TEST(Dispatcher, RunsTwoTasksAtTheSameTime) {
  std::latch both(2);
  g_both_started = &both;
  const CommandSpec spec{"pair", RunsOn::Task, {{"v", ArgType::String}}, &waits_for_partner};
  // Each call has its own result, so the test does not depend on which one finishes first.
  std::optional<Result<json>> first, second;
  CommandCall a{"pair", R"({"v":"a"})", {}, [&](Result<json> r) { first = std::move(r); }};
  CommandCall b{"pair", R"({"v":"b"})", {}, [&](Result<json> r) { second = std::move(r); }};
  run_command(spec, a);
  run_command(spec, b);
  for (int i = 0; i < 60000 && !(first && second); ++i) {
    if (drain_main_queue() == 0) std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->value(), "a");
  EXPECT_EQ(second->value(), "b");
}

// Drops its reply unused, which the dispatcher must notice when the reply is destroyed.
void forgets_to_answer(const json&, const CommandEnv&, CommandReply) {}
void answers_twice(const json&, const CommandEnv&, CommandReply reply) {
  reply(json(1));
  reply(json(2));
}

TEST(Dispatcher, AnswersEveryCallExactlyOnce) {
  int calls = 0;
  std::optional<Result<json>> got;
  {
    // The call sits in a scope of its own, so nothing in it can still hold the reply when the
    // count is read.
    const CommandSpec spec{"silent", RunsOn::MainThread, {}, nullptr, &forgets_to_answer};
    CommandCall c{"silent", "{}", {}, [&](Result<json> r) { ++calls; got = std::move(r); }};
    run_command(spec, c);
  }
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(got && !got->ok());
  EXPECT_EQ(got->error(), "command silent ended without an answer");

  calls = 0;
  const CommandSpec twice{"twice", RunsOn::MainThread, {}, nullptr, &answers_twice};
  CommandCall c{"twice", "{}", {}, [&](Result<json> r) { ++calls; got = std::move(r); }};
  run_command(twice, c);
  EXPECT_EQ(calls, 1);
  // The first answer, 1, is kept and the later 2 is ignored.
  EXPECT_EQ(got->value(), 1);
}

// Bodies that block until the test opens the gate, as commands waiting on a
// server that never answers do.
std::shared_future<void> g_gate;
// Atomic because pool threads raise it while the test thread reads it.
std::atomic<int> g_waiting{0};
Result<json> waits_at_gate(const json&, const CommandEnv&) {
  // Counted before the wait, so the number tells how many bodies have started, not how many are
  // done.
  ++g_waiting;
  g_gate.wait();
  return json(true);
}

TEST(Dispatcher, QueuesWaitingTasksWithinThePool) {
  constexpr size_t THREADS = 3;
  constexpr int CALLS = 300;
  ThreadPool pool(THREADS);
  std::promise<void> gate;
  g_gate = gate.get_future().share();
  // Other tests use the same counter, so it has to start from zero again.
  g_waiting = 0;
  const CommandSpec spec{"wait", RunsOn::Task, {}, &waits_at_gate};
  // A plain int is enough, since the callbacks run on the test thread while it drains the queue.
  int answered = 0;
  for (int i = 0; i < CALLS; ++i) {
    CommandCall c{"wait", "{}", {}, [&](Result<json> r) {
                    EXPECT_TRUE(r.ok());
                    ++answered;
                  }};
    run_command(spec, c, pool);
  }
  // Three calls get threads and wait; the rest are queued behind them.
  EXPECT_EQ(pool.thread_count(), THREADS);
  for (int i = 0; i < 60000 && g_waiting < static_cast<int>(THREADS); ++i) {
    std::this_thread::sleep_for(1ms);
  }
  // With 3 threads and 300 calls, 3 bodies have started and 297 are still queued. More than 3
  // would mean that the pool had grown past its limit.
  EXPECT_EQ(g_waiting.load(), static_cast<int>(THREADS));
  EXPECT_EQ(answered, 0);
  // Opening the gate lets the first bodies return, and the freed threads then work through the
  // queue without blocking, as the gate stays open.
  gate.set_value();
  for (int i = 0; i < 60000 && answered < CALLS; ++i) {
    if (drain_main_queue() == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(answered, CALLS);
  EXPECT_LE(pool.thread_count(), THREADS);
}

// Every thread of the command pool waits (on a silent server, a lock), and
// more waiting commands are queued behind them: a short command still runs
// and answers, because it has a lane of its own.
TEST(Dispatcher, ShortCommandsNeverQueueBehindWaitingOnes) {
  std::promise<void> gate;
  g_gate = gate.get_future().share();
  g_waiting = 0;
  const CommandSpec waiting{"wait", RunsOn::Task, {}, &waits_at_gate};
  // 70 more than the pool has threads, so that many calls stay queued once every thread is
  // blocked.
  const int WAITING_CALLS = static_cast<int>(TASK_POOL_THREADS) + 70;
  int waits_answered = 0;
  for (int i = 0; i < WAITING_CALLS; ++i) {
    CommandCall c{"wait", "{}", {}, [&](Result<json>) { ++waits_answered; }};
    run_command(waiting, c);
  }
  for (int i = 0; i < 60000 && g_waiting < static_cast<int>(TASK_POOL_THREADS); ++i) {
    std::this_thread::sleep_for(1ms);
  }
  // The pool has to be full before the short commands start, or their success would prove nothing.
  ASSERT_EQ(g_waiting.load(), static_cast<int>(TASK_POOL_THREADS));

  const CommandSpec quick{"quick", RunsOn::Quick, {{"v", ArgType::String}}, &echo_body};
  // The rounds run one after another and outnumber the lane's threads, so the lane must also keep
  // working when its threads are used again.
  for (int round = 0; round < 3 * static_cast<int>(QUICK_POOL_THREADS); ++round) {
    const Answer a = run(quick, R"({"v":"now"})");
    ASSERT_TRUE(a.result && a.result->ok()) << failure_of(a);
    EXPECT_EQ(a.result->value(), "now");
  }
  // run drains the same main queue, so a wait that had finished by now would have been counted.
  EXPECT_EQ(waits_answered, 0);  // every wait is still waiting
  EXPECT_LE(task_pool().thread_count(), TASK_POOL_THREADS);
  EXPECT_LE(quick_pool().thread_count(), QUICK_POOL_THREADS);

  gate.set_value();
  for (int i = 0; i < 60000 && waits_answered < WAITING_CALLS; ++i) {
    if (drain_main_queue() == 0) std::this_thread::sleep_for(1ms);
  }
  // The pool is shared by the whole process, so the blocked calls must all end here, before later
  // tests need its threads and while the counter they write to still exists.
  EXPECT_EQ(waits_answered, WAITING_CALLS);
}

// The lanes of the table: what answers from local state at once never
// shares a pool with what may wait on the network or a lock.
TEST(CommandTable, PutsShortCommandsInALaneOfTheirOwn) {
  const std::set<std::string_view> quick = {"get_storage_space", "get_pack_state", "fetch_bank_file"};
  const std::set<std::string_view> waiting = {
      "ensure_exam_pack",  "apply_exam_pack_update", "get_locale_catalog", "ensure_locale_pack",
      "ensure_locale_font", "ensure_official_pdf",   "check_app_update",   "download_and_install_app_update",
      "submit_feedback",   "save_backup_file",       "pick_backup_file"};
  for (const auto& spec : command_table()) {
    SCOPED_TRACE(std::string(spec.name));
    if (quick.count(spec.name)) EXPECT_EQ(spec.runs, RunsOn::Quick);
    if (waiting.count(spec.name)) EXPECT_EQ(spec.runs, RunsOn::Task);
  }
  // The loop above checks only names it meets in the table, so a renamed quick command would slip
  // through without this lookup.
  for (const auto name : quick) EXPECT_NE(find_command(name), nullptr) << name;
}

TEST(Dispatcher, AnswersATaskThePoolCannotStartWithTheReason) {
  // The last argument replaces the way the pool starts a thread with one that fails each time, so
  // no task can ever run.
  ThreadPool broken(4, std::chrono::seconds(30), [](std::function<void()>) -> Result<void> {
    return fail("could not start a thread: Resource temporarily unavailable");
  });
  const CommandSpec spec{"echo", RunsOn::Task, {{"v", ArgType::String}}, &echo_body};
  std::optional<Result<json>> got;
  CommandCall c{"echo", R"({"v":"x"})", {}, [&](Result<json> r) { got = std::move(r); }};
  run_command(spec, c, broken);
  ASSERT_TRUE(got.has_value());  // answered at once, on the calling thread
  ASSERT_FALSE(got->ok());
  EXPECT_EQ(got->error(),
            "command echo could not run: could not start a thread: Resource temporarily unavailable");
}

TEST(Dispatcher, ToleratesHugeAndOddArguments) {
  const CommandSpec spec{"echo", RunsOn::Task, {{"v", ArgType::String}}, &echo_body};
  const std::string big(8 * 1024 * 1024, 'x');
  // The nested braces build the object {"v": big}, and 8 MiB must come back without being cut.
  const Answer a = run(spec, json{{"v", big}}.dump());
  ASSERT_TRUE(a.result && a.result->ok());
  EXPECT_EQ(a.result->value().get<std::string>().size(), big.size());
  // No-argument commands read nothing, so any argument value is accepted.
  const CommandSpec none{"none", RunsOn::MainThread, {}, [](const json&, const CommandEnv&) -> Result<json> {
                           return json(true);
                         }};
  // The empty text is not even JSON, and a command with declared arguments refuses an array, so
  // this shows that parsing is skipped when none are declared.
  for (const char* args : {"null", "[]", "7", ""}) {
    SCOPED_TRACE(args);
    const Answer n = run(none, args);
    ASSERT_TRUE(n.result && n.result->ok()) << failure_of(n);
  }
}

TEST(ToPageJson, ReplacesInvalidUtf8InsteadOfThrowing) {
  // The byte 0xff cannot occur in UTF-8, and json's dump throws on it by default. It must become
  // U+FFFD, the three bytes EF BF BD, with the "a" before it kept.
  const json v = std::string("a\xff");
  EXPECT_EQ(to_page_json(v), "\"a\xEF\xBF\xBD\"");
}
