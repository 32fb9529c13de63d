// A content server for the sample packs on 127.0.0.1, serving a folder that
// scripts/sample-content.sh builds. It answers exactly the requests the
// application makes of its API, content and site servers:
//
//   GET  /v1/packages/<exam id>/manifest[?from_version=V]
//                                   <root>/packages/<exam id>/manifest.json
//   GET  /v1/packages/<exam id>/locales/<locale>/manifest
//                                   <root>/locale-packages/<exam id>/<locale>/manifest.json
//   GET  /cdn/<path>                <root>/<path> (chunk objects)
//   GET  /v1/locales/catalog        <root>/locale-catalog.json, else []
//   GET  /v1/public/site-config     <root>/site-config.json, else no release
//   GET  /public-assets/<path>      <root>/public-assets/<path>
//   POST /api/contact               stored under the feedback folder
//
// A manifest that names no download base gets this server's own "/cdn/"
// folder of the pack. Every request is logged as one line. Connections are
// bounded the way GuardedHttpServer says, and request bodies to 8 MiB.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/result.h"

struct SampleServerOptions {
  std::filesystem::path root;           // the served folder
  std::filesystem::path feedback_dir;   // where submissions are stored, never inside
                                        // the served folder; empty: a new temporary folder
  int port = 0;                         // 0: any free port
  std::FILE* log = stdout;              // one line per request; null: none
};

class SampleServer {
 public:
  // Binds 127.0.0.1 at the port; fails when the root is not a folder, the
  // feedback folder lies inside it, or the port cannot be bound.
  static Result<std::unique_ptr<SampleServer>> bind(const SampleServerOptions& options);
  ~SampleServer();

  int port() const;
  const std::filesystem::path& feedback_dir() const;
  std::string origin() const;  // http://127.0.0.1:<port>
  // Answers requests until stop() is called (from any thread).
  void run();
  void stop();

  struct Impl;

 private:
  explicit SampleServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
