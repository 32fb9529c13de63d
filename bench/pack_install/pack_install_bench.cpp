// Exam-pack install benchmark. Builds a pack of N MiB in 4 MiB chunks with
// the pack builder, serves it from a loopback server, and times:
// - the baseline: one curl process fetching every chunk object (four at
//   once, as the installer does, each transfer started at once rather than
//   after the first has settled on its connection: --parallel-immediate),
//   followed by sha256sum over the files on every hardware thread at once
//   (the fastest digest the machine gives, not one process in turn);
// - the install: ensure_exam_pack's routine in a child process of its own,
//   which reports its peak resident memory as the kernel counted it.
// Each is run several times; the best time of each is compared.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/bank_registry.h"
#include "core/runtime_state.h"
#include "loopback_server.h"
#include "net/http_client.h"
#include "pack_builder.h"
#include "packs/exam_pack_installer.h"
#include "test_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* EXAM_ID = "ssw1-agriculture-crop";
constexpr uint64_t CHUNK_BYTES = uint64_t{4} << 20;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Incompressible bytes, quickly.
std::string noise(size_t size, uint64_t seed) {
  std::string out(size, '\0');
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (size_t i = 0; i + 8 <= size; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(out.data() + i, &x, 8);
  }
  return out;
}

// The kernel's high-water mark of this process's resident memory, in KiB.
// Read in the child itself: the rusage of a spawned child can carry the
// parent's figure across the exec.
long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The child: one install into data_dir from the API at api_origin; writes
// its peak resident memory to the report file.
int run_install(const fs::path& data_dir, const std::string& api_origin, const fs::path& report) {
  auto runtime = std::make_shared<RuntimeState>();
  runtime->data_dir = data_dir;
  runtime->vault_dir = data_dir / "vault";
  fs::create_directories(data_dir / "packs");
  fs::create_directories(runtime->vault_dir);
  runtime->registry = new_bank_registry();
  runtime->http_client = HttpClient::create().value();
  InstallContext context;
  context.runtime = runtime.get();
  context.api_base = api_origin;
  auto result = install_exam_pack(context, "crop", InstallMode::ReuseInstalled);
  if (!result.ok()) {
    std::fprintf(stderr, "install failed: %s\n", result.error().c_str());
    return 1;
  }
  std::ofstream(report) << peak_rss_kib();
  return 0;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0;
};

ChildRun spawn_and_wait(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds_since(start)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--install") {
    return run_install(argv[2], argv[3], argv[4]);
  }

  const uint64_t pack_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  TestDir work;
  LoopbackServer server;

  // The pack: a small bundle and media files making up the size.
  {
    PackFileList files = {{"bundle.json", R"({"questions":[]})"}};
    const uint64_t media_files = std::max<uint64_t>(1, pack_mib / 64);
    for (uint64_t i = 0; i < media_files; ++i) {
      files.emplace_back("media/" + std::to_string(i) + ".bin",
                         noise(static_cast<size_t>((pack_mib << 20) / media_files), i + 1));
    }
    PackBuildOptions options;
    options.exam_id = EXAM_ID;
    options.version = "1.0.0";
    options.chunk_size = CHUNK_BYTES;
    auto pack = build_pack(files, options);
    if (!pack) {
      std::fprintf(stderr, "build_pack: %s\n", pack.error().c_str());
      return 1;
    }
    const std::string base = server.url("/cdn");
    if (auto written = write_server_pack(*pack, work / "server", {base}); !written) {
      std::fprintf(stderr, "write_server_pack: %s\n", written.error().c_str());
      return 1;
    }
    server.serve_dir("/cdn", work / "server");
    server.serve("/v1/packages/" + std::string(EXAM_ID) + "/manifest",
                 Reply::json(TestDir::read(work / "server" / "manifest.json")));

    // The baseline's curl configuration: every chunk to its own file.
    std::ofstream config(work / "curl.cfg");
    for (const auto& chunk : pack->meta.chunks) {
      config << "url = \"" << base << "/" << chunk.r2_key << "\"\n"
             << "output = \"" << (work / "curl" / chunk_file_name(chunk.index)).string() << "\"\n";
    }
    std::printf("pack: %llu MiB in %zu chunks of %llu MiB\n",
                static_cast<unsigned long long>(pack->meta.total_bytes >> 20),
                pack->meta.chunks.size(), static_cast<unsigned long long>(CHUNK_BYTES >> 20));
  }

  double best_baseline = 1e9, best_install = 1e9;
  long peak_kib = 0;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (int run = 0; run < runs; ++run) {
    fs::remove_all(work / "curl");
    fs::create_directories(work / "curl");
    const auto start = Clock::now();
    const std::string curl =
        "curl -sS --no-progress-meter --fail --parallel --parallel-immediate --parallel-max 4 -K '" +
        (work / "curl.cfg").string() + "' && find '" + (work / "curl").string() +
        "' -name '*.chk' -print0 | xargs -0 -n 2 -P \"$(nproc)\" sha256sum > /dev/null";
    if (std::system(curl.c_str()) != 0) {
      std::fprintf(stderr, "baseline failed\n");
      return 1;
    }
    const double baseline = seconds_since(start);
    best_baseline = std::min(best_baseline, baseline);

    const fs::path data = work / ("data-" + std::to_string(run));
    const fs::path report = work / "peak.txt";
    auto install =
        spawn_and_wait({self, "--install", data.string(), server.origin(), report.string()});
    if (!install.ok) {
      std::fprintf(stderr, "install failed\n");
      return 1;
    }
    const long install_peak_kib = std::strtol(TestDir::read(report).c_str(), nullptr, 10);
    best_install = std::min(best_install, install.seconds);
    peak_kib = std::max(peak_kib, install_peak_kib);
    fs::remove_all(data);
    std::printf("run %d: curl + parallel sha256sum %.2f s, install %.2f s, install peak RSS %.1f MiB\n",
                run + 1, baseline, install.seconds,
                install_peak_kib / 1024.0);
  }
  const double ratio = best_install / best_baseline;
  std::printf("best: curl + parallel sha256sum %.2f s, install %.2f s, ratio %.2f (target <= 1.10): %s\n",
              best_baseline, best_install, ratio, ratio <= 1.10 ? "met" : "MISSED");
  std::printf("install peak RSS %.1f MiB (target < 64 MiB): %s\n", peak_kib / 1024.0,
              peak_kib < 64 * 1024 ? "met" : "MISSED");
  return 0;
}
