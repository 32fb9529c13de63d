/*
 * Drives the window commands through dispatch_command against in-memory windows, so no real window
 * is opened. A test seeds the map of window labels, calls a command by name with JSON arguments,
 * then checks the log of window calls, the emitted events and the stored answer. Setting
 * fullscreen takes two steps: its callback is parked in the fake until the test runs it, so the
 * fixture that the callback writes into has to stay alive until then.
 */
#include "app/window_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "app/dispatcher.h"
#include "core/app_identity.h"
#include "core/window_host.h"

using nlohmann::json;

namespace {

// A window exists exactly when its label has an entry in the map. The calls that act on a window
// append one line to the log before anything else, while the two queries append nothing, so
// comparing the whole log proves both which actions ran and in what order.
class FakeWindows : public WindowHost {
 public:
  std::map<std::string, bool> windows;  // label -> fullscreen
  std::vector<std::string> log;
  std::optional<std::string> create_failure;
  std::function<void(Result<bool>)> pending;

  bool has_window(const std::string& label) override { return windows.count(label) != 0; }
  Result<bool> is_fullscreen(const std::string& label) override {
    if (!has_window(label)) return fail("window not found");
    // Indexing a map inserts a missing key, so without the check above a mere query would bring
    // the window into existence.
    return windows[label];
  }
  // The state changes at once, but the callback is kept and not run. There is one slot, so a
  // second request replaces a callback that has not run yet.
  void set_fullscreen(const std::string& label, bool on, std::function<void(Result<bool>)> done) override {
    log.push_back("fullscreen " + label + (on ? " on" : " off"));
    windows[label] = on;
    pending = std::move(done);  // answered when the test says the state arrived
  }
  void present_fullscreen(const std::string& label) override { log.push_back("present " + label); }
  void unminimize_and_focus(const std::string& label) override { log.push_back("focus " + label); }
  void close_window(const std::string& label) override {
    log.push_back("close " + label);
    windows.erase(label);
  }
  Result<void> create_textbook_window(const std::string& query, const std::string& title) override {
    log.push_back("create ?" + query + " | " + title);
    // The attempt is logged before this check, so a failed creation leaves its log line but no map
    // entry.
    if (create_failure) return fail(*create_failure);
    windows[std::string(TEXTBOOK_WINDOW)] = true;
    return success();
  }
};

class Events : public EventSink {
 public:
  std::vector<std::pair<std::string, json>> sent;
  void emit_to_all(const std::string& event, const json& payload) override { sent.emplace_back(event, payload); }
};

struct Fixture {
  FakeWindows windows;
  Events events;
  std::optional<Result<json>> answer;

  bool call(const std::string& name, const json& args, const std::string& caller = "main") {
    // Clears the previous answer, so that one left by an earlier call cannot pass for this call's.
    answer.reset();
    CommandEnv env;
    env.windows = &windows;
    env.events = &events;
    env.caller_window = caller;
    CommandCall c{name, args.dump(), env, [this](Result<json> r) { answer = std::move(r); }};
    return dispatch_command(c);
  }
};

}  // namespace

TEST(TextbookWindow, OpensWithTheQueryStrippedOfLeadingQuestionMarks) {
  struct Case {
    const char* name;
    json args;
    std::string want;
  };
  const std::string default_title = default_textbook_title();
  // A title that is null, missing or blank gives the default title; U+3000, the wide space, counts
  // as blank too. Question marks are stripped from the front of the query alone, so "a=?1" keeps
  // its own.
  const Case cases[] = {
      {"two question marks", {{"query", "??standalone=textbook&page=2"}, {"title", "Book"}},
       "create ?standalone=textbook&page=2 | Book"},
      {"empty query", {{"query", ""}, {"title", nullptr}}, "create ? | " + default_title},
      {"title missing", {{"query", "a=1"}}, "create ?a=1 | " + default_title},
      {"title only spaces", {{"query", "a=1"}, {"title", " \u3000 "}}, "create ?a=1 | " + default_title},
      {"title trimmed", {{"query", "a=?1"}, {"title", "  教材  "}}, "create ?a=?1 | 教材"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.windows.windows["main"] = false;
    ASSERT_TRUE(f.call("open_textbook_window", c.args));
    ASSERT_TRUE(f.answer && f.answer->ok()) << f.answer->error();
    EXPECT_TRUE(f.answer->value().is_null());
    ASSERT_EQ(f.windows.log.size(), 1u);
    EXPECT_EQ(f.windows.log[0], c.want);
    EXPECT_TRUE(f.events.sent.empty());
  }
  EXPECT_EQ(default_title, "岚途 ZORVIK v1.0.3 · 教材阅读");
}

TEST(TextbookWindow, RetargetsAnOpenWindowThroughTheEvent) {
  Fixture f;
  f.windows.windows["main"] = false;
  f.windows.windows["textbook-reader"] = false;
  ASSERT_TRUE(f.call("open_textbook_window", {{"query", "??docId=x"}, {"title", "ignored"}}));
  ASSERT_TRUE(f.answer && f.answer->ok());
  ASSERT_EQ(f.events.sent.size(), 1u);
  EXPECT_EQ(f.events.sent[0].first, "textbook-window-navigate");
  // The payload is the stripped query as a bare JSON string, not an object.
  EXPECT_EQ(f.events.sent[0].second, "docId=x");
  EXPECT_EQ(f.windows.log, (std::vector<std::string>{"present textbook-reader"}));
}

TEST(TextbookWindow, ReportsAWindowThatCannotBeBuilt) {
  Fixture f;
  f.windows.create_failure = "no display";
  ASSERT_TRUE(f.call("open_textbook_window", {{"query", "x"}}));
  ASSERT_TRUE(f.answer && !f.answer->ok());
  EXPECT_EQ(f.answer->error(), "创建教材独立窗口失败：no display");
}

TEST(TextbookWindow, CloseFocusesTheMainWindowEvenWithoutATextbookWindow) {
  Fixture f;
  f.windows.windows["main"] = false;
  ASSERT_TRUE(f.call("close_textbook_window", json::object()));
  EXPECT_EQ(f.windows.log, (std::vector<std::string>{"focus main"}));
  ASSERT_TRUE(f.answer && f.answer->ok());

  f.windows.windows["textbook-reader"] = true;
  f.windows.log.clear();
  // JSON null is accepted as the arguments just as the empty object is. The textbook window must
  // close before the main one takes the focus.
  ASSERT_TRUE(f.call("close_textbook_window", nullptr));
  EXPECT_EQ(f.windows.log, (std::vector<std::string>{"close textbook-reader", "focus main"}));
}

TEST(Fullscreen, AnswersOnlyOnceTheWindowReportsTheState) {
  Fixture f;
  f.windows.windows["main"] = false;
  f.windows.windows["textbook-reader"] = false;
  ASSERT_TRUE(f.call("set_window_fullscreen", {{"fullscreen", true}}, "textbook-reader"));
  EXPECT_FALSE(f.answer.has_value());
  EXPECT_EQ(f.windows.log, (std::vector<std::string>{"fullscreen textbook-reader on"}));
  // Plays the part of the window system reporting the new state, which releases the parked answer.
  f.windows.pending(true);
  ASSERT_TRUE(f.answer && f.answer->ok());
  EXPECT_EQ(f.answer->value(), true);

  ASSERT_TRUE(f.call("get_window_fullscreen", json::object(), "textbook-reader"));
  EXPECT_EQ(f.answer->value(), true);
  ASSERT_TRUE(f.call("get_window_fullscreen", json::object(), "main"));
  EXPECT_EQ(f.answer->value(), false);
  ASSERT_TRUE(f.call("get_window_fullscreen", json::object(), "gone"));
  ASSERT_FALSE(f.answer->ok());
  EXPECT_EQ(f.answer->error(), "window not found");
}
