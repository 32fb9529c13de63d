/*
 * Turns page text into a normalised http or https URL and starts programs whose exit is collected
 * by a waiter thread. open_external_url_command sends the text through normalize_external_url,
 * where parse_absolute_url splits and rebuilds it, and the launcher runs only once that has
 * succeeded. The detached and the timed start both go through spawn_watched. There the order is
 * fixed: waiter first, child second, pid handed over last. Waiter and caller share a ChildEnd,
 * whose status is written and read under its lock.
 */
#include "core/external_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

#include "base/text.h"
#include "base/thread_pool.h"

extern char** environ;

namespace {

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return "";
}

// Folds ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// sequences pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Part { Userinfo, Path, Query, Fragment };

// The percent sign is in none of the sets, so an escape already present stays as written: "%20"
// does not become "%2520". Bytes from 0x7F up are escaped in every part, which turns a two-byte
// character such as C3 A9 into "%C3%A9".
bool needs_escape(unsigned char c, Part part) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (part) {
    case Part::Fragment: return c == '"' || c == '<' || c == '>' || c == '`';
    case Part::Query: return c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case Part::Path:
      return c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' ||
             c == '}';
    case Part::Userinfo:
      return std::strchr("\"#<>?`{}/:;=@[\\]^|", c) != nullptr;
  }
  return false;
}

void append_escaped(std::string& out, std::string_view text, Part part) {
  static const char* HEX = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (needs_escape(c, part)) {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }

// An escaped dot counts as a dot, so "%2e." climbs a level just as ".." does. The longest
// spelling, "%2e%2e", has six characters, hence the upper bound.
bool is_double_dot(std::string_view s) {
  if (s.size() < 2 || s.size() > 6) return false;
  std::string t;
  for (char c : s) t += lower(c);
  return t == ".." || t == ".%2e" || t == "%2e." || t == "%2e%2e";
}

// Splits the path on "/", resolving "." and ".." segments.
std::string normalize_path(std::string_view path) {
  // The segments are views into path, which must outlive them. A ".." at the root pops nothing, so
  // the path cannot climb above it. A final dot segment leaves an empty one behind to keep the
  // trailing slash: "/a/b/.." becomes "/a/", while "/a/../b" becomes "/b". Empty segments in the
  // middle are kept, so "/a//b" is unchanged.
  std::vector<std::string_view> out;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') pos = 1;
  while (true) {
    size_t next = path.find('/', pos);
    std::string_view seg = path.substr(pos, next == std::string_view::npos ? path.npos : next - pos);
    const bool last = next == std::string_view::npos;
    if (is_double_dot(seg)) {
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back("");
    } else if (is_single_dot(seg)) {
      if (last) out.emplace_back("");
    } else {
      out.push_back(seg);
    }
    if (last) break;
    pos = next + 1;
  }
  std::string result;
  for (auto seg : out) {
    result += '/';
    append_escaped(result, seg, Part::Path);
  }
  return result.empty() ? "/" : result;
}

// Bracketed hosts are checked for their characters only, not for a well-formed address. Other
// hosts are refused on a forbidden byte rather than escaped, and a percent sign is among those, so
// an escaped host name fails too. Bytes above 0x7F are copied as they are.
Result<std::string> normalize_host(std::string_view host) {
  if (host.empty()) return fail("empty host");
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return fail("invalid IPv6 address");
    for (char c : host.substr(1, host.size() - 2)) {
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
        return fail("invalid IPv6 address");
    }
    std::string out;
    for (char c : host) out += lower(c);
    return out;
  }
  std::string out;
  for (unsigned char c : host) {
    if (c <= 0x20 || c == 0x7F || std::strchr("#%/:<>?@[\\]^|", c) != nullptr)
      return fail("invalid domain character");
    out += lower(static_cast<char>(c));
  }
  return out;
}

}  // namespace

Result<ParsedUrl> parse_absolute_url(std::string_view input) {
  // Tabs and newlines anywhere are dropped, as browsers do.
  std::string text;
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  // Measures the scheme: a letter first, then letters, digits, "+", "-" or ".". The scan must stop
  // exactly on a colon, so "/tmp/x" stops at index 0 and "example.com/a" stops at the slash; both
  // count as relative.
  size_t colon = 0;
  while (colon < text.size()) {
    const char c = text[colon];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (colon == 0 ? !alpha : !(alpha || other)) break;
    ++colon;
  }
  if (colon == 0 || colon >= text.size() || text[colon] != ':')
    return fail("relative URL without a base");

  ParsedUrl url;
  for (size_t i = 0; i < colon; ++i) url.scheme += lower(text[i]);
  std::string_view rest = std::string_view(text).substr(colon + 1);
  // Other schemes keep their remainder verbatim, without host or path checks. That is enough for
  // normalize_external_url to report "mailto:a@b" as an unsupported scheme rather than an invalid
  // URL.
  if (!is_special(url.scheme)) {
    url.serialized = url.scheme + ":" + std::string(rest);
    return url;
  }

  // Special schemes ignore any run of slashes after the colon.
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  const size_t auth_end = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, auth_end);
  std::string_view tail = auth_end == std::string_view::npos ? "" : rest.substr(auth_end);

  std::string userinfo;
  // The last "@" ends the credentials, so an earlier one belongs to them and is escaped:
  // "a@b@host" gives the user "a%40b" and the host "host".
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view credentials = authority.substr(0, at);
    const size_t split = credentials.find(':');
    append_escaped(userinfo, credentials.substr(0, split), Part::Userinfo);
    if (split != std::string_view::npos) {
      userinfo += ':';
      append_escaped(userinfo, credentials.substr(split + 1), Part::Userinfo);
    }
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // A colon inside brackets belongs to the address. In "[::1]" the last colon comes before the
  // "]", so there is no port; in "[::1]:8080" it comes after, and the port is "8080".
  const size_t port_colon = authority.rfind(':');
  if (port_colon != std::string_view::npos &&
      (authority.front() != '[' || authority.find(']') < port_colon)) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }
  if (url.scheme == "file" && host.empty()) {
    // file:///path has no host; fine.
  } else {
    auto normalized = normalize_host(host);
    if (!normalized) return normalized.failure();
    host = "";
    url.serialized = *normalized;  // temporarily holds the host
  }
  std::string host_text = url.serialized;
  url.serialized.clear();

  std::string port_text;
  if (!port.empty()) {
    // At most five digits reach stol, so the conversion can neither throw nor overflow. Going
    // through a number also drops leading zeros: "00080" becomes "80", which http then omits as
    // its default.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return fail("invalid port number");
    const long value = std::stol(std::string(port));
    if (value > 65535) return fail("invalid port number");
    port_text = std::to_string(value);
    if (port_text == default_port(url.scheme)) port_text.clear();
  }

  std::string_view path = tail;
  std::string_view query;
  std::string_view fragment;
  bool has_query = false;
  bool has_fragment = false;
  // The fragment is cut off before the query is looked for, because a "?" after the "#" is plain
  // fragment text: "/a#b?c" has no query.
  const size_t hash = path.find('#');
  if (hash != std::string_view::npos) {
    fragment = path.substr(hash + 1);
    has_fragment = true;
    path = path.substr(0, hash);
  }
  const size_t question = path.find('?');
  if (question != std::string_view::npos) {
    query = path.substr(question + 1);
    has_query = true;
    path = path.substr(0, question);
  }
  // Backslashes count as slashes in the path alone; query and fragment were split off above and
  // keep theirs. The replacement must come before normalize_path, which splits on "/" only.
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');

  std::string& out = url.serialized;
  out = url.scheme + "://";
  if (!userinfo.empty()) out += userinfo + "@";
  out += host_text;
  if (!port_text.empty()) out += ":" + port_text;
  out += normalize_path(slashed);
  if (has_query) {
    out += '?';
    append_escaped(out, query, Part::Query);
  }
  if (has_fragment) {
    out += '#';
    append_escaped(out, fragment, Part::Fragment);
  }
  return url;
}

Result<std::string> normalize_external_url(std::string_view text) {
  auto parsed = parse_absolute_url(trim_white_space(text));
  if (!parsed) return fail("invalid url: " + parsed.error());
  // The scheme was lowered by the parser, so "HTTPS" matches here. Schemes such as ftp and file
  // parse successfully and are turned away only at this point.
  if (parsed->scheme != "http" && parsed->scheme != "https")
    return fail("unsupported url scheme: " + clip_for_message(parsed->scheme));
  return parsed->serialized;
}

Result<nlohmann::json> open_external_url(std::string_view url, const UrlLauncher& launch) {
  auto normalized = normalize_external_url(url);
  if (!normalized) return normalized.failure();
  auto launched = launch(*normalized);
  if (!launched) return fail("failed to open external url: " + launched.error());
  return nlohmann::json(nullptr);
}

namespace {

// The argument pointers borrow from program and args, which outlive the call. The const_casts only
// satisfy the argv type.
Result<pid_t> spawn_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno, so rc is what strerror
  // describes.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return fail(std::strerror(rc));
  return pid;
}

// How a watched child ended: the wait status, once waitpid has reaped it.
struct ChildEnd {
  std::mutex lock;
  std::condition_variable ended;
  std::optional<int> status;
};

// Starts program with its waiter already running. The waiter thread starts
// first and is handed the pid once the child exists: if no thread can be
// started, nothing is spawned, so no child is ever left unreaped. xdg-open
// may live as long as the browser it starts; the waiter reaps it whenever
// it ends.
Result<std::pair<pid_t, std::shared_ptr<ChildEnd>>> spawn_watched(const std::string& program,
                                                                   const std::vector<std::string>& args,
                                                                   const ChildThreadStarter& start_thread) {
  auto pid_handover = std::make_shared<std::promise<pid_t>>();
  // The waiter is passed as a std::function, which must be copyable; a future is not, so it is
  // held through a shared_ptr.
  auto pid_future = std::make_shared<std::future<pid_t>>(pid_handover->get_future());
  auto end = std::make_shared<ChildEnd>();
  auto started = start_thread([pid_future, end] {
    const pid_t pid = pid_future->get();
    if (pid <= 0) return;  // the spawn failed; nothing to wait for
    int status = 0;
    // A signal can interrupt waitpid before the child has ended, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(end->lock);
    end->status = status;
    end->ended.notify_all();
  });
  if (!started) return started.failure();
  auto pid = spawn_program(program, args);
  // The value is set on failure too: the waiter is already blocked in get(), and -1 lets it return
  // without calling waitpid.
  pid_handover->set_value(pid ? *pid : -1);
  if (!pid) return pid.failure();
  return std::make_pair(*pid, end);
}

}  // namespace

Result<int> spawn_detached(const std::string& program, const std::vector<std::string>& args,
                           const ChildThreadStarter& start_thread) {
  auto watched = spawn_watched(program, args, start_thread);
  // Dropping the returned ChildEnd here is harmless to the waiter, which holds its own reference
  // until the child has ended.
  if (!watched) return watched.failure();
  return static_cast<int>(watched->first);
}

Result<int> spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  return spawn_detached(program, args, &start_detached_thread);
}

Result<void> run_program(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit) {
  auto watched = spawn_watched(program, args, &start_detached_thread);
  if (!watched) return watched.failure();
  ChildEnd& end = *watched->second;
  // The wait releases this lock while it sleeps, so the waiter can store the status. The predicate
  // is tested before sleeping as well, so a child that ended earlier is not missed.
  std::unique_lock lock(end.lock);
  // Still running at the limit: it took the file, and its waiter reaps it.
  if (!end.ended.wait_for(lock, limit, [&] { return end.status.has_value(); })) return success();
  const int status = *end.status;
  if (WIFEXITED(status)) {
    // An exit status exists only after WIFEXITED and a signal number only after WIFSIGNALED, so
    // each is read inside its own test.
    if (WEXITSTATUS(status) == 0) return success();
    return fail("exited with status " + std::to_string(WEXITSTATUS(status)));
  }
  if (WIFSIGNALED(status)) return fail("ended by signal " + std::to_string(WTERMSIG(status)));
  return fail("ended abnormally");
}

Result<nlohmann::json> open_external_url_command(const nlohmann::json& args, const CommandEnv&) {
  // A missing "url" or one that is not a string throws a JSON exception here, before anything is
  // parsed or started. The address is passed as one argument, without a shell to split it.
  return open_external_url(args.at("url").get_ref<const std::string&>(), [](const std::string& url) -> Result<void> {
    auto pid = spawn_detached("xdg-open", {url});
    if (!pid) return pid.failure();
    return success();
  });
}
