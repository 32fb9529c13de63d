/*
 * Serves stored files and manifests over loopback HTTP and writes contact submissions to a
 * feedback folder. SampleServer::bind() resolves both folders, registers the routes and takes the
 * port, in that order, so run() has only to answer requests until stop() ends it. Each route
 * lambda passes its request to a serve or store method of Impl, which reads below the root through
 * read_served_file() or builds a submission folder. Workers run these handlers at the same time:
 * they only read the options and the port, which are set before listening, and share the log under
 * a mutex.
 */
#include "sample_server.h"

#include <httplib.h>

#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/atomic_write.h"
#include "base/utf8.h"
#include "base/uuid.h"
#include "guarded_http_server.h"
#include "net/asset_origin.h"
#include "served_files.h"

namespace fs = std::filesystem;

namespace {

// Counts the body alone. The connection cap of 9 MiB also counts head and framing, so a body of
// exactly 8 MiB still has 1 MiB to spare for those.
constexpr size_t MAX_REQUEST_BODY = size_t{8} << 20;

// Request text goes to a terminal: control characters are shown as "?".
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    // Without the cast, a signed char would make the bytes of non-ASCII letters negative and so
    // less than 0x20: 0xC3 would be -61 instead of 195 and turn into "?". A newline (0x0A) is
    // replaced, which keeps each logged request on one line.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) ch = '?';
  }
  return out;
}

void answer_json(httplib::Response& res, const std::string& body) {
  res.status = 200;
  res.set_content(body, "application/json");
}

void answer_not_found(httplib::Response& res) {
  res.status = 404;
  res.set_content("not found\n", "text/plain");
}

// The error texts are built from literals and the fixed field names. Keep submitted bytes out of
// them: dump() throws on text that is not UTF-8.
void answer_feedback_error(httplib::Response& res, int status, std::string_view error) {
  res.status = status;
  res.set_content(nlohmann::json{{"ok", false}, {"error", error}}.dump(), "application/json");
}

// The form fields the contact form sends; each is text.
constexpr const char* FEEDBACK_FIELDS[] = {"name", "email", "topic", "message", "locale"};

// Why a submission cannot be stored as it is, or nothing when it can: every
// text that goes into the record must be UTF-8.
std::optional<std::string> check_feedback_form(const httplib::Request& req) {
  for (const char* field : FEEDBACK_FIELDS) {
    // The record is written with dump(), which throws on invalid UTF-8, so such text has to be
    // refused before anything is on disk. A missing field passes and is later recorded as an empty
    // string.
    if (req.has_file(field) && !is_valid_utf8(req.get_file_value(field).content)) {
      return std::string("the field ") + field + " is not UTF-8 text";
    }
  }
  // Several attachments may arrive under the same field name, hence the range. Their contents may
  // be any bytes, since only their size goes into the record.
  const auto [first, last] = req.files.equal_range("attachments");
  for (auto it = first; it != last; ++it) {
    if (!is_valid_utf8(it->second.filename) || !is_valid_utf8(it->second.content_type)) {
      return std::string("an attachment's name or type is not UTF-8 text");
    }
  }
  return std::nullopt;
}

// Compares whole path components, so "/srv/data-old" is not within "/srv/data" although the text
// starts alike. Equal paths count as within. Nothing is looked up on disk: both paths must already
// be absolute and resolved.
bool is_within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

// The route handlers capture this, so the object must stay at one address; bind() makes it on the
// heap and moves only the pointer.
struct SampleServer::Impl {
  SampleServerOptions options;
  GuardedHttpServer http;
  int port = 0;
  std::mutex log_lock;

  void log_line(const std::string& line) {
    if (!options.log) return;
    std::lock_guard lock(log_lock);
    std::fprintf(options.log, "%s\n", line.c_str());
    std::fflush(options.log);
  }

  // The origin the client used when it is one of our loopback names, so
  // download bases stay on the host it was configured with.
  std::string origin_for(const httplib::Request& req) const {
    const std::string port_text = ":" + std::to_string(port);
    const std::string host = req.get_header_value("Host");
    for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) {
      if (host == name + port_text) return "http://" + host;
    }
    return "http://127.0.0.1" + port_text;
  }

  // A stored manifest, with this server's own folder of the pack as its
  // download base when it names none.
  void serve_manifest(const httplib::Request& req, httplib::Response& res,
                      const std::vector<std::string>& dir) {
    // The route patterns keep "/" out of a captured name but let ".." or a backslash through;
    // these get the same 404 as a missing pack.
    for (const auto& segment : dir) {
      if (!is_served_segment(segment)) return answer_not_found(res);
    }
    std::vector<std::string> file = dir;
    file.emplace_back("manifest.json");
    auto bytes = read_served_file(options.root, file);
    if (!bytes.ok()) return answer_not_found(res);
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
    // ends in the 500 below.
    auto manifest = nlohmann::ordered_json::parse(*bytes, nullptr, false);
    if (!manifest.is_object()) {
      res.status = 500;
      res.set_content("stored manifest is not a JSON object\n", "text/plain");
      return;
    }
    // Either spelling counts, but a key holding null or an empty array names no base. contains()
    // comes first because operator[] would add a missing key.
    const bool has_bases = (manifest.contains("cdn_base_urls") && !manifest["cdn_base_urls"].empty()) ||
                           (manifest.contains("cdnBaseUrls") && !manifest["cdnBaseUrls"].empty());
    if (!has_bases) {
      std::string base = origin_for(req) + "/cdn";
      for (const auto& segment : dir) base += "/" + percent_encode_path_segment(segment);
      // An empty list under the other spelling must not remain beside the new one.
      manifest.erase("cdnBaseUrls");
      manifest["cdn_base_urls"] = nlohmann::ordered_json::array({base});
    }
    answer_json(res, manifest.dump());
  }

  // The folder levels in below go between the root and the part of the path after the mount:
  // "/public-assets/img/a.png" with {"public-assets"} reads <root>/public-assets/img/a.png, while
  // "/cdn/x/y" with {} reads <root>/x/y.
  void serve_tree(const httplib::Request& req, httplib::Response& res, std::string_view mount,
                  std::vector<std::string> below) {
    auto segments = served_segments(req.path, mount);
    if (!segments) return answer_not_found(res);
    below.insert(below.end(), segments->begin(), segments->end());
    auto bytes = read_served_file(options.root, below);
    if (!bytes.ok()) return answer_not_found(res);
    res.status = 200;
    res.set_content(std::move(*bytes), served_content_type(below.back()));
  }

  // Any read failure selects the fallback, so the answer is 200 either way. A stored file goes out
  // byte for byte, without being parsed.
  void serve_optional(httplib::Response& res, const std::string& name, const std::string& fallback) {
    auto bytes = read_served_file(options.root, {name});
    answer_json(res, bytes.ok() ? *bytes : fallback);
  }

  // A submission is checked whole first, then written into a folder of its
  // own beside the others under a name that starts with a dot, and renamed
  // to its id once complete: the feedback folder holds whole submissions
  // only.
  void store_feedback(const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > MAX_REQUEST_BODY) {
      return answer_feedback_error(res, 413, "the submission is larger than 8 MiB");
    }
    if (!req.is_multipart_form_data()) {
      return answer_feedback_error(res, 400, "multipart/form-data expected");
    }
    if (auto why = check_feedback_form(req)) return answer_feedback_error(res, 400, *why);

    const std::string id = random_uuid_v4();
    const fs::path dir = options.feedback_dir / id;
    // Being in the same folder as the final name keeps the rename within one file system, where it
    // is a single step; a rename across file systems fails.
    const fs::path partial = options.feedback_dir / ("." + id + ".partial");
    nlohmann::ordered_json record;
    record["id"] = id;
    for (const char* field : FEEDBACK_FIELDS) {
      record[field] = req.has_file(field) ? req.get_file_value(field).content : "";
    }
    record["attachments"] = nlohmann::ordered_json::array();
    int count = 0;
    std::error_code ec;
    fs::create_directories(partial, ec);
    // Once this turns false, the remaining writes and the rename are skipped and control falls to
    // the clean-up.
    bool stored = !ec;
    // Attachments are stored under names of our own; the sender's file
    // name is only recorded.
    const auto [first, last] = req.files.equal_range("attachments");
    for (auto it = first; it != last && stored; ++it) {
      const std::string name = "attachment-" + std::to_string(++count);
      stored = atomic_write(partial / name, it->second.content).ok();
      record["attachments"].push_back({{"file", name},
                                       {"filename", it->second.filename},
                                       {"contentType", it->second.content_type},
                                       {"bytes", it->second.content.size()}});
    }
    // Written after the attachments, because the record lists the names and sizes gathered in the
    // loop.
    stored = stored && atomic_write(partial / "submission.json", record.dump(2) + "\n").ok();
    if (stored) {
      fs::rename(partial, dir, ec);
      stored = !ec;
    }
    if (!stored) {
      // A failure to remove is ignored; the client gets the 500 in either case.
      fs::remove_all(partial, ec);
      return answer_feedback_error(res, 500, "cannot store the submission");
    }
    // get<std::string>() would throw on another type, but the field loop has set both entries to
    // strings, empty when the form lacked them.
    log_line("feedback " + id + ": \"" + printable(record["topic"].get<std::string>()) + "\" from " +
             printable(record["email"].get<std::string>()) + ", " + std::to_string(count) +
             " attachment(s), stored in " + dir.string());
    answer_json(res, nlohmann::ordered_json{{"ok", true}, {"id", id}}.dump());
  }

  // Must run before listening starts. A pattern has to match the whole path, and "[^/]+" cannot
  // cross a slash, so the two manifest routes do not overlap. The query, such as from_version,
  // plays no part in the match.
  void add_routes() {
    http.Get(R"(/v1/packages/([^/]+)/manifest)",
             [this](const httplib::Request& req, httplib::Response& res) {
               serve_manifest(req, res, {"packages", req.matches[1].str()});
             });
    http.Get(R"(/v1/packages/([^/]+)/locales/([^/]+)/manifest)",
             [this](const httplib::Request& req, httplib::Response& res) {
               serve_manifest(req, res, {"locale-packages", req.matches[1].str(), req.matches[2].str()});
             });
    http.Get(R"(/v1/locales/catalog)", [this](const httplib::Request&, httplib::Response& res) {
      serve_optional(res, "locale-catalog.json", "[]");
    });
    http.Get(R"(/v1/public/site-config)", [this](const httplib::Request&, httplib::Response& res) {
      serve_optional(res, "site-config.json", R"({"settings":{}})");
    });
    http.Get(R"(/cdn/.+)", [this](const httplib::Request& req, httplib::Response& res) {
      serve_tree(req, res, "/cdn", {});
    });
    http.Get(R"(/public-assets/.+)", [this](const httplib::Request& req, httplib::Response& res) {
      serve_tree(req, res, "/public-assets", {"public-assets"});
    });
    http.Post(R"(/api/contact)", [this](const httplib::Request& req, httplib::Response& res) {
      store_feedback(req, res);
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      log_line(printable(req.method) + " " + printable(req.target) + " " + std::to_string(res.status) +
               " " + std::to_string(res.body.size()));
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // A request cut off at the byte cap is answered as too large,
      // whatever the library made of the part it read.
      if (GuardedHttpServer::request_over_limit()) {
        res.status = 413;
        res.set_content("request larger than 8 MiB\n", "text/plain");
      }
      // The library also calls this for error statuses set by the handlers above; the test for an
      // empty body keeps their own texts.
      if (res.body.empty()) res.set_content("HTTP " + std::to_string(res.status) + "\n", "text/plain");
    });
    http.set_payload_max_length(MAX_REQUEST_BODY);
  }
};

Result<std::unique_ptr<SampleServer>> SampleServer::bind(const SampleServerOptions& options) {
  std::error_code ec;
  if (!fs::is_directory(options.root, ec)) {
    return fail("the served folder " + options.root.string() + " does not exist");
  }
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // The root may be given through a link; below it, none is followed.
  impl->options.root = fs::canonical(options.root, ec);
  if (ec) return fail(options.root.string() + ": " + ec.message());
  // Submissions are never stored where they could be served back.
  fs::path& feedback = impl->options.feedback_dir;
  if (feedback.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp() replaces the X's in place, so pattern holds the real folder name afterwards. An
    // empty TMPDIR is treated like an unset one.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorvik-sample-feedback.XXXXXX";
    if (!::mkdtemp(pattern.data())) return fail("cannot make a folder for feedback under " + pattern);
    feedback = pattern;
  }
  // Resolves links in the part of the path that exists and keeps the rest, so a folder not yet
  // made can be compared with the root. The comparison precedes create_directories(), so a refused
  // folder is not created.
  const fs::path feedback_real = fs::weakly_canonical(fs::absolute(feedback, ec), ec);
  if (ec) return fail(feedback.string() + ": " + ec.message());
  if (is_within(feedback_real, impl->options.root)) {
    return fail("the feedback folder " + feedback.string() + " lies inside the served folder");
  }
  fs::create_directories(feedback_real, ec);
  if (ec) return fail(feedback.string() + ": " + ec.message());
  // feedback refers into impl->options, so the handlers store under the very path that was
  // checked.
  feedback = feedback_real;
  impl->add_routes();
  if (options.port == 0) {
    // Returns the port the system picked, or -1 on failure, which the test below treats like a
    // failed fixed port.
    impl->port = impl->http.bind_to_any_port("127.0.0.1");
  } else if (impl->http.bind_to_port("127.0.0.1", options.port)) {
    impl->port = options.port;
  } else {
    impl->port = -1;
  }
  if (impl->port <= 0) return fail("cannot listen on 127.0.0.1:" + std::to_string(options.port));
  impl->http.widen_backlog();
  return std::unique_ptr<SampleServer>(new SampleServer(std::move(impl)));
}

SampleServer::SampleServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A run() on another thread works on impl_, so it must have returned before the object is
// destroyed.
SampleServer::~SampleServer() { stop(); }

int SampleServer::port() const { return impl_->port; }
const std::filesystem::path& SampleServer::feedback_dir() const { return impl_->options.feedback_dir; }
std::string SampleServer::origin() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }
void SampleServer::run() { impl_->http.listen_after_bind(); }
void SampleServer::stop() { impl_->http.stop(); }
