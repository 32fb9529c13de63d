// Who the application is: the values that name its data directory, its
// windows and its titles. The version comes from the build (project()).
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view PRODUCT_NAME = "ZORVIK";
inline constexpr std::string_view APP_VERSION = ZORVIK_VERSION;
inline constexpr std::string_view APP_IDENTIFIER = "com.zorvik.desktop";
inline constexpr std::string_view APP_DESCRIPTION = "Specified Skilled Worker CBT exam simulator";

// The page's origin. Local storage is keyed by it: changing it would lose
// every learner's progress, so it stays as it is.
inline constexpr std::string_view APP_SCHEME = "zorvik";
inline constexpr std::string_view APP_ORIGIN = "zorvik://localhost";
inline constexpr std::string_view BANK_SCHEME = "zorvik-bank";

inline constexpr std::string_view MAIN_WINDOW = "main";
inline constexpr std::string_view TEXTBOOK_WINDOW = "textbook-reader";

// "岚途 ZORVIK" before the setup hook titles the window.
inline constexpr std::string_view CONFIGURED_TITLE = "岚途 ZORVIK";

inline std::string main_window_title() {
  return "岚途 ZORVIK v" + std::string(APP_VERSION);
}

inline std::string default_textbook_title() {
  return "岚途 ZORVIK v" + std::string(APP_VERSION) + " · 教材阅读";
}
