// cpp-httplib behind LoopbackServer. Every method is routed to one dispatch
// function that finds the scripted reply by exact path and plays its fault.
#include "loopback_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

// Leaves the status and the fault at the defaults of Reply, so a test sets only what it wants to
// differ.
Reply Reply::bytes(std::string body, std::string content_type) {
  Reply r;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

Reply Reply::code(int status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = "text/plain";
  return r;
}

Reply Reply::redirect(std::string location, int status) {
  Reply r;
  r.status = status;
  r.content_type = "text/plain";
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

std::optional<std::string> SeenRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    // The sizes are compared first because std::equal gets no end for `name` and would read past a
    // shorter one. The casts are needed since std::tolower is undefined for negative char values.
    // With a repeated header the first match wins.
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return value;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- TLS material

namespace {

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // The context starts uninitialised. This call clears its configuration database, which
  // X509V3_set_ctx leaves alone, before the extension builder reads it.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("cannot build a certificate extension");
  // X509_add_ext stores a copy, so the extension is still owned here and freed below; -1 appends
  // it after those already present.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Builds and signs one certificate. With a null `issuer` and `issuer_key` it is self-signed: its
// own subject becomes the issuer and its own key signs. The order matters, because the issuer name
// copies the subject, the key identifier hashes the public key, and the signature covers
// everything set before it.
X509Ptr make_cert(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                  long serial, bool is_ca) {
  X509Ptr cert(X509_new(), &X509_free);
  // The field counts from zero, so 2 means an X.509 v3 certificate, the version that may carry
  // extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starts an hour in the past so that a small clock difference does not make a fresh certificate
  // "not yet valid".
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (is_ca) {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // "keyid" copies the subject key identifier of the issuer, so the CA certificate must already
    // carry that extension when a leaf is made.
    add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid");
  }
  if (!X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()))
    throw std::runtime_error("cannot sign a test certificate");
  return cert;
}

void write_pem(const fs::path& path, const std::function<int(FILE*)>& writer) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) throw std::runtime_error("cannot write " + path.string());
  // The PEM writers return 0 on failure. The result is kept until the file is closed, so that the
  // throw does not leak the handle.
  int ok = writer(f);
  std::fclose(f);
  if (!ok) throw std::runtime_error("cannot encode " + path.string());
}

LoopbackTls make_tls() {
  LoopbackTls tls;
  std::random_device rd;
  // The process id and a random number keep test processes that run side by side out of each
  // other's directory.
  tls.dir = fs::temp_directory_path() /
            ("zorvik-test-tls-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(tls.dir);
  PkeyPtr ca_key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  PkeyPtr leaf_key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  if (!ca_key || !leaf_key) throw std::runtime_error("cannot generate test keys");
  // The CA comes first because the leaf takes its issuer name, key identifier and signature from
  // it. Serials 1 and 2 differ, as certificates of one issuer must.
  X509Ptr ca = make_cert(ca_key.get(), "zorvik loopback test CA", nullptr, nullptr, 1, true);
  X509Ptr leaf = make_cert(leaf_key.get(), "127.0.0.1", ca.get(), ca_key.get(), 2, false);
  tls.ca_file = tls.dir / "ca.pem";
  tls.cert_file = tls.dir / "server.pem";
  tls.key_file = tls.dir / "server.key";
  write_pem(tls.ca_file, [&](FILE* f) { return PEM_write_X509(f, ca.get()); });
  write_pem(tls.cert_file, [&](FILE* f) { return PEM_write_X509(f, leaf.get()); });
  // The null cipher writes the key unencrypted, so the server can load it without a passphrase.
  // Only the leaf key reaches the disk; the CA key is gone once make_tls returns.
  write_pem(tls.key_file, [&](FILE* f) {
    return PEM_write_PrivateKey(f, leaf_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return tls;
}

// Keeps its own copy of the path, so it does not depend on the LoopbackTls it cleans up after. The
// error_code overload keeps the destructor from throwing.
struct TlsCleanup {
  fs::path dir;
  ~TlsCleanup() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

}  // namespace

const LoopbackTls& LoopbackTls::shared() {
  // Made on first use and then shared by the whole process; initialising a local static is
  // thread-safe. If make_tls throws, the next call tries again.
  static const LoopbackTls tls = make_tls();
  static const TlsCleanup cleanup{tls.dir};
  return tls;
}

// ---------------------------------------------------------------- the server

struct LoopbackServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;

  // Also guards `dirs`. It is separate from `stall_mutex`, and no code here holds both, so a
  // waiting reply never blocks routing or the counters.
  mutable std::mutex mutex;  // routes, counters, log
  std::map<std::string, Handler> routes;
  std::vector<std::pair<std::string, fs::path>> dirs;
  std::map<std::string, int> hits;
  int total = 0;
  std::vector<SeenRequest> log;

  // Stalled replies wait on this until released or the server stops.
  std::mutex stall_mutex;
  std::condition_variable stall_cv;
  // Nothing sets this back to false: after one release, later Stall replies no longer wait.
  bool stalls_released = false;
  std::atomic<bool> stopping{false};

  // Records the request, then looks for an answer: first the exact route, then the served
  // directories in the order they were added. nullopt makes dispatch answer 404.
  std::optional<Reply> reply_for(const SeenRequest& seen) {
    Handler handler;
    std::vector<std::pair<std::string, fs::path>> served_dirs;
    {
      std::lock_guard lock(mutex);
      // Counted before the lookup, so requests that end in a 404 appear in the counters and the
      // log too.
      hits[seen.path]++;
      total++;
      log.push_back(seen);
      if (auto it = routes.find(seen.path); it != routes.end()) handler = it->second;
      if (!handler) served_dirs = dirs;
    }
    // Runs on a copy and without the lock, so a handler may itself call serve() or hits() without
    // deadlock, and remove() cannot destroy it while it runs.
    if (handler) return handler(seen);
    // Files are read outside the lock, so parallel downloads are not served
    // one after another.
    for (const auto& [prefix, dir] : served_dirs) {
      // Adding the slash makes the prefix match whole segments: "/files" serves "/files/a.bin" but
      // not "/filesystem/a.bin".
      if (seen.path.rfind(prefix + "/", 0) != 0) continue;
      fs::path file = dir / seen.path.substr(prefix.size() + 1);
      if (seen.path.find("..") != std::string::npos || !fs::is_regular_file(file)) continue;
      if (auto data = read_file(file)) return Reply::bytes(std::move(*data));
    }
    return std::nullopt;
  }

  // The whole file in one read of its size; nullopt when it cannot be read.
  static std::optional<std::string> read_file(const fs::path& file) {
    // Opening at the end makes tellg the file size. An empty file gives an empty text, which is
    // still a value and not nullopt.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string data(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size)) return std::nullopt;
    return data;
  }

  // Waits until stalls are released or the server stops; false when stopping.
  void wait_stall() {
    std::unique_lock lock(stall_mutex);
    // The predicate is tested before the first wait and after each wake-up, so an earlier release
    // returns at once and a spurious wake-up does not end the stall.
    stall_cv.wait(lock, [&] { return stalls_released || stopping.load(); });
  }

  // Runs on a worker thread of the server's pool, once per request. It records what arrived, asks
  // reply_for for the scripted reply and plays that reply's fault. The faults that send piecemeal
  // only install a provider here; httplib calls it after this method has returned.
  void dispatch(const httplib::Request& req, httplib::Response& res) {
    SeenRequest seen{req.method, req.path, {req.headers.begin(), req.headers.end()}, req.body, {}};
    for (const auto& [name, part] : req.files) {
      seen.parts.push_back({part.name, part.filename, part.content_type, part.content});
    }
    // The query is cut from the raw target and so stays undecoded: "/a?x=%20" gives "x=%20".
    // Routes and counters use `path`, which does not include it.
    if (auto q = req.target.find('?'); q != std::string::npos) seen.query = req.target.substr(q + 1);
    std::optional<Reply> found = reply_for(seen);
    if (!found) {
      res.status = 404;
      res.set_content("no route", "text/plain");
      return;
    }
    // Shared ownership keeps the body alive for the content providers, which capture the pointer
    // and outlive this call.
    auto reply = std::make_shared<Reply>(std::move(*found));
    res.status = reply->status;
    for (const auto& [name, value] : reply->headers) res.set_header(name, value);

    if (reply->fault == Fault::WrongBytes) {
      // Inverting the bits changes every byte (0x41 becomes 0xBE) but not the length, so only a
      // check of the content can notice.
      for (char& c : reply->body) c = static_cast<char>(~c);
    }
    switch (reply->fault) {
      case Fault::None:
      case Fault::WrongBytes:
        // An announced length above the body size, say 10 for 4 bytes, sends the 4 and then closes
        // the connection.
        if (reply->announced_length && *reply->announced_length != reply->body.size()) {
          play_sized(res, reply, *reply->announced_length, reply->body.size(), false);
        } else {
          res.set_content(reply->body, reply->content_type);
        }
        return;
      case Fault::Truncate:
        // For a body of 100 bytes and truncate_at 40, the header says 100, 40 bytes follow and the
        // connection closes. The cut is limited to the body size, so the provider does not read
        // past the end.
        play_sized(res, reply, reply->announced_length.value_or(reply->body.size()),
                   std::min(reply->truncate_at, reply->body.size()), false);
        return;
      case Fault::Stall:
        // As with Truncate, but the worker waits after the first `stall_after` bytes. A release
        // does not complete the reply: the provider then returns false and the connection closes
        // short.
        play_sized(res, reply, reply->announced_length.value_or(reply->body.size()),
                   std::min(reply->stall_after, reply->body.size()), true);
        return;
      case Fault::Trickle:
        play_trickle(res, reply);
        return;
      case Fault::NoContentLength:
        res.set_chunked_content_provider(
            reply->content_type, [reply](size_t offset, httplib::DataSink& sink) {
              constexpr size_t PIECE = 16384;
              // `offset` counts the bytes already sent. A body of 40000 goes out as 16384, 16384
              // and 7232, and done() is called in the third round. An empty body writes nothing
              // and is done in the first.
              if (offset < reply->body.size()) {
                size_t n = std::min(PIECE, reply->body.size() - offset);
                if (!sink.write(reply->body.data() + offset, n)) return false;
              }
              if (offset + PIECE >= reply->body.size()) sink.done();
              return true;
            });
        return;
    }
  }

  // Announces `announced` bytes, sends the first `send` bytes of the body,
  // then (stall) waits, and closes the connection if short.
  void play_sized(httplib::Response& res, std::shared_ptr<Reply> reply, uint64_t announced,
                  size_t send, bool stall) {
    res.set_content_provider(
        static_cast<size_t>(announced), reply->content_type,
        [this, reply, send, stall](size_t offset, size_t, httplib::DataSink& sink) {
          // httplib calls the provider again with a larger offset until the announced length is
          // reached. The first call writes the whole prefix; the next one finds `offset` equal to
          // `send` and moves on to the wait or the close.
          if (offset < send) {
            if (!sink.write(reply->body.data() + offset, send - offset)) return false;
            return true;
          }
          if (stall) wait_stall();
          return false;  // short of the announced length: close the connection
        });
  }

  void play_trickle(httplib::Response& res, std::shared_ptr<Reply> reply) {
    res.set_content_provider(
        reply->body.size(), reply->content_type,
        [this, reply](size_t offset, size_t, httplib::DataSink& sink) {
          // The first piece goes out at once and the pause comes before each later one. The lock
          // ends with this block, so a slow write does not hold up other waiting replies.
          if (offset > 0) {
            std::unique_lock lock(stall_mutex);
            // The predicate looks only at `stopping`, so release_stalls does not shorten a pause;
            // true means the server is stopping and the reply is abandoned.
            if (stall_cv.wait_for(lock, reply->trickle_interval, [&] { return stopping.load(); }))
              return false;
          }
          // At least one byte per call, because a piece of 0 would never advance the offset. A
          // body of 10 with pieces of 4 goes out as 4, 4 and 2.
          size_t n = std::min(std::max<size_t>(reply->trickle_piece, 1), reply->body.size() - offset);
          return sink.write(reply->body.data() + offset, n);
        });
  }

  // Brings the server up in a fixed order: handlers and limits first, then the port, then the
  // thread. On return the port is known and connections are accepted, so a test can send a request
  // straight after construction.
  void start(LoopbackServer& owner) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      dispatch(req, res);
    };
    const std::string any = ".*";
    server->Get(any, handler);
    server->Post(any, handler);
    server->Put(any, handler);
    server->Patch(any, handler);
    server->Delete(any, handler);
    server->Options(any, handler);
    // One request per connection: counters stay exact and nothing lingers
    // in a keep-alive wait when the server stops.
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(1);
    server->set_payload_max_length(size_t{256} << 20);
    // A stalled or trickling reply occupies its worker for as long as it lasts, so 32 can be in
    // progress before further connections have to wait. httplib takes ownership of the returned
    // pool.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("loopback server cannot bind 127.0.0.1");
    // Set before the thread starts; the system picks a free port, so servers in parallel tests do
    // not collide.
    owner.port_ = port;
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it here.
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Wakes the waiting replies before joining: the listening thread ends only when its workers have
  // ended, and a worker still in a stall would keep the join waiting forever.
  void stop() {
    stopping = true;
    {
      // Taking the lock once closes a gap: a waiter that has just seen `stopping` as false holds
      // this mutex until it really sleeps. Without it the notification could fall in between and
      // be lost.
      std::lock_guard lock(stall_mutex);
    }
    stall_cv.notify_all();
    server->stop();
    if (thread.joinable()) thread.join();
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::Server>();
  impl_->start(*this);
}

LoopbackServer::LoopbackServer(const LoopbackTls& tls) : impl_(std::make_unique<Impl>()), https_(true) {
  impl_->server =
      std::make_unique<httplib::SSLServer>(tls.cert_file.c_str(), tls.key_file.c_str());
  // SSLServer reports an unreadable or mismatched certificate and key only through is_valid, so
  // this is tested before anything is bound.
  if (!impl_->server->is_valid()) throw std::runtime_error("loopback TLS server is not valid");
  impl_->start(*this);
}

// The listening thread and its workers use Impl through a plain pointer, so they must have ended
// before `impl_` is destroyed.
LoopbackServer::~LoopbackServer() { impl_->stop(); }

std::string LoopbackServer::origin() const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::url(const std::string& path) const { return origin() + path; }

void LoopbackServer::serve(const std::string& path, Reply reply) {
  // Returns a fresh copy for each request, since dispatch moves the reply out and WrongBytes
  // alters its body; the scripted original stays as given.
  serve(path, Handler([reply = std::move(reply)](const SeenRequest&) { return reply; }));
}

void LoopbackServer::serve(const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  // Replaces an earlier route for the same path. A request already being answered finishes with
  // the handler it copied.
  impl_->routes[path] = std::move(handler);
}

void LoopbackServer::serve_dir(const std::string& prefix, const fs::path& dir) {
  std::lock_guard lock(impl_->mutex);
  // The prefix is given without a final slash, as the lookup adds one. Entries accumulate, and the
  // first directory that has the file answers.
  impl_->dirs.emplace_back(prefix, dir);
}

void LoopbackServer::remove(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  // Later requests for the path fall through to the served directories or to 404. Its hit count
  // and log entries remain.
  impl_->routes.erase(path);
}

int LoopbackServer::hits(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  // Looked up with find, because operator[] would insert an entry for a path that was never
  // requested.
  auto it = impl_->hits.find(path);
  return it == impl_->hits.end() ? 0 : it->second;
}

int LoopbackServer::total_hits() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->total;
}

std::vector<SeenRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy made under the lock, so the caller can walk it while further requests are being
  // logged.
  return impl_->log;
}

void LoopbackServer::release_stalls() {
  {
    std::lock_guard lock(impl_->stall_mutex);
    // Set under the mutex the waiters use, so none can miss the change between its test and its
    // sleep; the notification can then follow without the lock.
    impl_->stalls_released = true;
  }
  impl_->stall_cv.notify_all();
}
