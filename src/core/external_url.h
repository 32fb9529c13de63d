// open_external_url: hands an http or https address to the desktop's
// default browser through xdg-open. The page's text is parsed and
// re-serialised first, so what reaches xdg-open is a normalised URL (scheme
// and host in lower case, spaces and other unsafe bytes percent-encoded),
// never a path, an option or another scheme.
//
// The parser follows the browser's rules for the special schemes. libcurl's
// URL API was tried in its place: it rejects "mailto:" and the like as
// malformed (so the page would hear "invalid url" for an unsupported
// scheme), keeps the host's case and refuses spaces in fragments.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

struct ParsedUrl {
  std::string scheme;      // lower case
  std::string serialized;  // the normalised form
};

// Parses an absolute URL of a special scheme (http, https, ws, wss, ftp,
// file) or any other scheme far enough to name it. Failures carry the
// parser's description, e.g. "empty host".
Result<ParsedUrl> parse_absolute_url(std::string_view text);

// Trims, parses and checks the address; the normalised http(s) URL or
// "invalid url: {}" / "unsupported url scheme: {}".
Result<std::string> normalize_external_url(std::string_view text);

using UrlLauncher = std::function<Result<void>(const std::string& url)>;

// The whole command with an injectable launcher; answers null.
Result<nlohmann::json> open_external_url(std::string_view url, const UrlLauncher& launch);

// Starts program with args (no shell, searched on PATH) and reaps it in the
// background so no zombie is left. The failure text is the system's
// description of why it could not be started.
Result<int> spawn_detached(const std::string& program, const std::vector<std::string>& args);

// The same with the thread starter that runs the waiter (tests put in one
// that fails: then nothing is started and the failure says why).
using ChildThreadStarter = std::function<Result<void>(std::function<void()> loop)>;
Result<int> spawn_detached(const std::string& program, const std::vector<std::string>& args,
                           const ChildThreadStarter& start_thread);

// Starts program with args like spawn_detached and waits for it to end, at
// most `limit`: a desktop opener such as xdg-open answers at once with
// whether it found something to hand the file to. Success: it exited with
// status 0, or is still running when the limit is reached (it is then
// reaped in the background). Failure: why it could not start, "exited with
// status {n}" or "ended by signal {n}".
Result<void> run_program(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit);

Result<nlohmann::json> open_external_url_command(const nlohmann::json& args, const CommandEnv& env);
