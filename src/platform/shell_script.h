// The script placed in every app page before its own scripts run: it defines
// window.__ZORVIK_SHELL__ (invoke, listen, unlisten) over WebKit's script
// message handler "zorvik". The token ties messages to pages that got this
// script, so a frame of another origin cannot call commands.
#pragma once

#include <string>

inline constexpr const char* SHELL_MESSAGE_HANDLER = "zorvik";
inline constexpr const char* SHELL_DELIVER_FUNCTION = "__ZORVIK_SHELL_DELIVER__";

std::string shell_script(const std::string& token);
