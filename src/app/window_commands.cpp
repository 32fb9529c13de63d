/*
 * Carries out the page's window commands by taking the window host from CommandEnv, acting through
 * it and turning the outcome into JSON. The fullscreen commands act on the calling window, and
 * setting fullscreen answers through a reply callback instead of a return value. The textbook
 * commands share one fixed window name, so opening again re-targets the existing window instead of
 * creating a second.
 */
#include "app/window_commands.h"

#include "base/text.h"
#include "core/app_identity.h"
#include "core/window_host.h"

namespace {

const std::string MAIN(MAIN_WINDOW);
const std::string TEXTBOOK(TEXTBOOK_WINDOW);

Result<WindowHost*> host_of(const CommandEnv& env) {
  if (!env.windows) return fail("no window host");
  return env.windows;
}

}  // namespace

std::string strip_leading_question_marks(std::string_view query) {
  while (!query.empty() && query.front() == '?') query.remove_prefix(1);
  return std::string(query);
}

std::string textbook_window_title(const nlohmann::json& title) {
  if (title.is_string()) {
    const auto trimmed = trim_white_space(title.get_ref<const std::string&>());
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return default_textbook_title();
}

Result<nlohmann::json> get_window_fullscreen_command(const nlohmann::json&, const CommandEnv& env) {
  auto host = host_of(env);
  if (!host) return host.failure();
  auto state = (*host)->is_fullscreen(env.caller_window);
  if (!state) return state.failure();
  return nlohmann::json(*state);
}

// The callback holds its own copy of reply, so it stays valid if the host reports the resulting
// state after this function has returned.
void set_window_fullscreen_command(const nlohmann::json& args, const CommandEnv& env, CommandReply reply) {
  auto host = host_of(env);
  if (!host) return reply(host.failure());
  const bool wanted = args.at("fullscreen").get<bool>();
  (*host)->set_fullscreen(env.caller_window, wanted, [reply](Result<bool> state) {
    if (!state) return reply(state.failure());
    reply(nlohmann::json(*state));
  });
}

Result<nlohmann::json> open_textbook_window_command(const nlohmann::json& args, const CommandEnv& env) {
  auto host = host_of(env);
  if (!host) return host.failure();
  const std::string query = strip_leading_question_marks(args.at("query").get_ref<const std::string&>());
  if ((*host)->has_window(TEXTBOOK)) {
    // The open page receives the new query as an event. The title argument is not read on this
    // path, and without an event sink the window is just brought forward.
    if (env.events) env.events->emit_to_all(std::string(TEXTBOOK_NAVIGATE_EVENT), query);
    (*host)->present_fullscreen(TEXTBOOK);
    return nlohmann::json(nullptr);
  }
  const auto title_it = args.find("title");
  // A missing title becomes JSON null, which is not a string and so selects the default title.
  const std::string title = textbook_window_title(title_it == args.end() ? nlohmann::json() : *title_it);
  auto created = (*host)->create_textbook_window(query, title);
  if (!created) return fail("创建教材独立窗口失败：" + created.error());
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> close_textbook_window_command(const nlohmann::json&, const CommandEnv& env) {
  // Here a missing host counts as success: there is nothing to close. The same holds when the
  // textbook window is already gone, and the main window is still brought back.
  if (!env.windows) return nlohmann::json(nullptr);
  if (env.windows->has_window(TEXTBOOK)) env.windows->close_window(TEXTBOOK);
  if (env.windows->has_window(MAIN)) env.windows->unminimize_and_focus(MAIN);
  return nlohmann::json(nullptr);
}
