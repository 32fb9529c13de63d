// sample_server: serves the sample content folder on 127.0.0.1.
//
//   sample_server --root DIR [--port N] [--feedback-dir DIR]
//
// Without --feedback-dir, submissions go to a new temporary folder, named
// on standard error; the feedback folder may not lie inside the root.
// The first line on standard output is the origin it listens on (with
// --port 0, the default, the port the system picked); then one line per
// request. SIGINT or SIGTERM stops it.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sample_server.h"

namespace {

int usage(const std::string& why) {
  std::fprintf(stderr,
               "sample_server: %s\n"
               "usage: sample_server --root DIR [--port N] [--feedback-dir DIR]\n",
               why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SampleServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--root") {
      options.root = value;
    } else if (arg == "--feedback-dir") {
      options.feedback_dir = value;
    } else if (arg == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (!end || *end || port < 0 || port > 65535) return usage("--port needs a number from 0 to 65535");
      options.port = static_cast<int>(port);
    } else {
      return usage("unknown option " + arg);
    }
  }
  if (options.root.empty()) return usage("--root is required");

  // The signals are taken by a thread of our own, which stops the server;
  // every other thread inherits the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // Waiting connections hold a descriptor each: take all the process may.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  auto server = SampleServer::bind(options);
  if (!server.ok()) {
    std::fprintf(stderr, "sample_server: %s\n", server.error().c_str());
    return 1;
  }
  std::printf("%s\n", (*server)->origin().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "sample_server: feedback is stored in %s\n", (*server)->feedback_dir().c_str());

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    (*server)->stop();
  });
  stopper.detach();
  (*server)->run();
  return 0;
}
