// pack_builder: makes a pack from a folder of files.
//
//   pack_builder --source DIR --exam-id ID [--locale L] [--tier full]
//                [--version 1.0.0] [--chunk-size BYTES] [--key-prefix P]
//                [--installed DIR] [--server DIR] [--cdn-base URL]...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pack_builder.h"

namespace {

// Hands back exit code 2 for a wrong command line, so main can report and leave in one statement;
// a failure while collecting, building or writing gives 1.
int usage(const char* why) {
  std::fprintf(stderr,
               "pack_builder: %s\n"
               "usage: pack_builder --source DIR --exam-id ID [--locale L] [--tier T]\n"
               "       [--version V] [--chunk-size BYTES] [--key-prefix P]\n"
               "       [--installed DIR] [--server DIR] [--cdn-base URL]...\n",
               why);
  return 2;
}

}  // namespace

// Reads the options as name and value pairs, collects and builds the pack once in memory, then
// writes that one result in either or both forms.
int main(int argc, char** argv) {
  PackBuildOptions options;
  std::string source, installed, server;
  std::vector<std::string> cdn_bases;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Each option takes a value, so this test comes before the name is looked at: a last word
    // standing alone is reported as missing its value even when it is no known option.
    if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
    std::string value = argv[++i];
    if (arg == "--source") source = value;
    else if (arg == "--exam-id") options.exam_id = value;
    else if (arg == "--locale") options.locale = value;
    else if (arg == "--tier") options.tier = value;
    else if (arg == "--version") options.version = value;
    else if (arg == "--key-prefix") options.key_prefix = value;
    else if (arg == "--installed") installed = value;
    else if (arg == "--server") server = value;
    else if (arg == "--cdn-base") cdn_bases.push_back(value);
    else if (arg == "--chunk-size") {
      char* end = nullptr;
      unsigned long long size = std::strtoull(value.c_str(), &end, 10);
      // The whole value has to be digits up to its end: "64k" leaves end at the "k" and is
      // refused, and an empty value parses as 0 and is refused too.
      if (!end || *end || size == 0) return usage("--chunk-size needs a positive number");
      options.chunk_size = size;
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }
  // An option given with an empty value counts as not given.
  if (source.empty() || options.exam_id.empty()) return usage("--source and --exam-id are required");
  if (installed.empty() && server.empty()) return usage("give --installed and/or --server");

  auto files = collect_pack_files(source);
  // The comma operator prints the message first and then yields 1 as the exit code.
  if (!files) return std::fprintf(stderr, "pack_builder: %s\n", files.error().c_str()), 1;
  // Warnings go to stderr and do not stop the build or change the exit code.
  for (const auto& warning : pack_file_warnings(*files))
    std::fprintf(stderr, "pack_builder: warning: %s\n", warning.c_str());
  auto pack = build_pack(*files, options);
  if (!pack) return std::fprintf(stderr, "pack_builder: %s\n", pack.error().c_str()), 1;
  if (!installed.empty()) {
    auto written = write_installed_pack(*pack, installed);
    if (!written) return std::fprintf(stderr, "pack_builder: %s\n", written.error().c_str()), 1;
  }
  // The installed form is on disk by now, and stays there if this second write fails.
  if (!server.empty()) {
    auto written = write_server_pack(*pack, server, cdn_bases);
    if (!written) return std::fprintf(stderr, "pack_builder: %s\n", written.error().c_str()), 1;
  }
  // The casts match %llu, since uint64_t may be a different type from unsigned long long on some
  // platforms.
  std::printf("%s %s: %zu files, %llu bytes, %zu chunks of %llu bytes\n", options.exam_id.c_str(),
              options.version.c_str(), pack->meta.files.size(),
              static_cast<unsigned long long>(pack->meta.total_bytes), pack->chunks.size(),
              static_cast<unsigned long long>(options.chunk_size));
  return 0;
}
