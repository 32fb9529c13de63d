// The window commands: fullscreen of the calling window, and the textbook
// window (opened on a query of the page, re-targeted through the
// "textbook-window-navigate" event while it is open, closed on request).
// All run on the main thread through CommandEnv::windows.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/command_table.h"
#include "base/result.h"
#include "core/command_env.h"

inline constexpr std::string_view TEXTBOOK_NAVIGATE_EVENT = "textbook-window-navigate";

// The query without every leading "?"; nothing else changes.
std::string strip_leading_question_marks(std::string_view query);

// The trimmed title when it has any text, else the default textbook title.
std::string textbook_window_title(const nlohmann::json& title);

Result<nlohmann::json> get_window_fullscreen_command(const nlohmann::json& args, const CommandEnv& env);
void set_window_fullscreen_command(const nlohmann::json& args, const CommandEnv& env, CommandReply reply);
Result<nlohmann::json> open_textbook_window_command(const nlohmann::json& args, const CommandEnv& env);
Result<nlohmann::json> close_textbook_window_command(const nlohmann::json& args, const CommandEnv& env);
